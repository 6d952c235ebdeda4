#pragma once

#include "fin081.h"

#include <QtGlobal>
#include <dlfcn.h>

namespace fin081::test {

// One load of the plug-in at `path` as a host loads it, its three entry points found; unloaded
// on destruction.
struct Plugin {
    void* handle = nullptr;
    FIN081_DBSync dbSync = nullptr;
    FIN081_Ex_F_RelAcompanhamentoAdiantFornec report = nullptr;
    FIN081_LibExit libExit = nullptr;

    explicit Plugin(const char* path) {
        handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            qFatal("dlopen: %s", dlerror());
        dbSync = reinterpret_cast<FIN081_DBSync>(dlsym(handle, "DBSync"));
        report = reinterpret_cast<FIN081_Ex_F_RelAcompanhamentoAdiantFornec>(
            dlsym(handle, "Ex_F_RelAcompanhamentoAdiantFornec"));
        libExit = reinterpret_cast<FIN081_LibExit>(dlsym(handle, "LibExit"));
    }
    ~Plugin() {
        if (handle)
            dlclose(handle);
    }
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;
};

} // namespace fin081::test
