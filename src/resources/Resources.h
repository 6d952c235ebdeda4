#pragma once

namespace fin081 {

// Makes the embedded layouts (":/reports/...") available; cheap to call again.
void initResources();

} // namespace fin081
