#include "library/Unattended.h"

#include "library/Lifecycle.h"

namespace fin081::lifecycle {

namespace {
// Unloads whatever was loaded, also when the run fails half-way.
struct Loaded {
    Loaded() { load(); }
    ~Loaded() {
        try {
            libExit();
        } catch (...) {
            // Already released or refused: nothing is left to release.
        }
        unload();
    }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
};
} // namespace

void runUnattendedReport(const QString& hostConnection, const advance_tracking::UnattendedChoices& choices,
                         const std::function<void(const advance_tracking::RunProgress&)>& progress) {
    const Loaded loaded;
    dbSync(hostConnection);
    advance_tracking::runUnattended(choices, progress);
}

} // namespace fin081::lifecycle
