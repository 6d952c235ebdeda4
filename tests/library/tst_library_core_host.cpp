// A host whose application object is a QCoreApplication: the plug-in loads without creating
// anything, and every entry point says why it cannot work instead of aborting the process.
#include "fin081.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <exception>
#include <functional>

namespace {
// Totals for the final summary; failures also decides the exit status.
int checks = 0;
int failures = 0;

// Passes only when the call throws a std::exception whose text names QApplication. A call that
// returns is a failure, and other thrown types are not caught here.
void expectRefusal(const char* what, const std::function<void()>& call) {
    ++checks;
    try {
        call();
        std::printf("FAIL: %s worked\n", what);
        ++failures;
    } catch (const std::exception& e) {
        const bool clear = std::strstr(e.what(), "QApplication") != nullptr;
        std::printf("%s: %s: %s\n", clear ? "ok" : "FAIL", what, e.what());
        failures += clear ? 0 : 1;
    }
}
} // namespace

int main(int argc, char** argv) {
    // A QCoreApplication, not a QApplication: this is what each entry point must refuse.
    QCoreApplication host(argc, argv);
    void* handle = dlopen(FIN081_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "dlopen: %s\n", dlerror());
        return 1;
    }
    auto dbSync = reinterpret_cast<FIN081_DBSync>(dlsym(handle, "DBSync"));
    auto report = reinterpret_cast<FIN081_Ex_F_RelAcompanhamentoAdiantFornec>(
        dlsym(handle, "Ex_F_RelAcompanhamentoAdiantFornec"));
    auto libExit = reinterpret_cast<FIN081_LibExit>(dlsym(handle, "LibExit"));
    // "host" is only a connection name; the refusal has to come before any use of it.
    expectRefusal("DBSync", [&] { dbSync(nullptr, "host", nullptr); });
    expectRefusal("Ex_F_RelAcompanhamentoAdiantFornec", [&] { report(nullptr, 1); });
    expectRefusal("LibExit", [&] { libExit(); });
    dlclose(handle);
    ++checks;
    // The library must not have replaced the host's application object.
    if (QCoreApplication::instance() != &host) {
        std::printf("FAIL: the host's application object was replaced\n");
        ++failures;
    }
    std::printf("%d passed, %d failed\n", checks - failures, failures);
    return failures == 0 ? 0 : 1;
}
