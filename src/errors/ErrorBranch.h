#pragma once

#include <QString>

namespace fin081 {

// Whether an error comes from the online accounting posting, so that the error dialog lists
// the posting's inconsistencies instead of showing it: its message holds "CTB_ONLINE",
// case-sensitive.
bool isAccountingPostingError(const QString& message);

} // namespace fin081
