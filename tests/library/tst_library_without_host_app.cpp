// A host without a QApplication: the plug-in makes its own at its first call and takes it down
// at unload.
#include "fin081.h"

#include <QCoreApplication>
#include <cstdio>
#include <dlfcn.h>

int main() {
    for (int round = 0; round < 3; ++round) {
        void* handle = dlopen(FIN081_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            std::fprintf(stderr, "dlopen: %s\n", dlerror());
            return 1;
        }
        // The first entry point call loads the library's objects.
        reinterpret_cast<FIN081_LibExit>(dlsym(handle, "LibExit"))();
        if (!QCoreApplication::instance()) {
            std::fprintf(stderr, "no application object after the first call\n");
            return 1;
        }
        dlclose(handle);
        if (QCoreApplication::instance()) {
            std::fprintf(stderr, "application object left behind after unload\n");
            return 1;
        }
    }
    std::printf("loaded and unloaded three times without a host application\n");
    return 0;
}
