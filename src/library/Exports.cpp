// The three entry points and the load and unload of the library.
#include "fin081.h"
#include "library/Lifecycle.h"

namespace {
// No constructor: a load function would run among the library's own static initialisers, in
// link order; the first entry point call loads instead (lifecycle::load).
__attribute__((destructor)) void onUnload() {
    fin081::lifecycle::unload();
}
} // namespace

extern "C" {

void DBSync(void*, const char* hostConnection, void*) {
    fin081::lifecycle::dbSync(QString::fromUtf8(hostConnection));
}

void Ex_F_RelAcompanhamentoAdiantFornec(void*, unsigned char modal) {
    fin081::lifecycle::showReport(modal != 0);
}

void LibExit(void) {
    fin081::lifecycle::libExit();
}
}
