#pragma once

#include "reports/advance_tracking/UnattendedReport.h"

#include <QString>
#include <functional>

namespace fin081::lifecycle {

// The report's files without its window, on a connection the host has opened and handed its
// session parameters over on: the sequence of a host (load, DBSync, the run, LibExit, unload),
// the library's state released whatever happens. Throws Error.
void runUnattendedReport(const QString& hostConnection, const advance_tracking::UnattendedChoices& choices,
                         const std::function<void(const advance_tracking::RunProgress&)>& progress = {});

} // namespace fin081::lifecycle
