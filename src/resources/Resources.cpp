#include "resources/Resources.h"

#include <QtGlobal>

// Outside any namespace, as the resource system names it.
static void initEmbeddedResources() {
    Q_INIT_RESOURCE(resources);
}

namespace fin081 {

void initResources() {
    static const bool done = (initEmbeddedResources(), true);
    Q_UNUSED(done);
}

} // namespace fin081
