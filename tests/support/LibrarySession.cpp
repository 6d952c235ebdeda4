/*
 * Builds a LibrarySession in dependency order: the sample comes first because its login opens the
 * host connection, and the data module, parented to the application, is attached to that
 * connection last.
 */
#include "support/LibrarySession.h"

#include "connection/U_Datamodule_Library.h"
#include "support/TestBackend.h"

namespace fin081::test {

LibrarySession openLibrarySession(ScratchDatabase& scratch, sample::Scale scale) {
    LibrarySession session;
    session.login = scratch.createSample(scale);
    session.app = std::make_unique<TApplication>();
    session.dm = new TDataModule_Library(session.app.get());
    session.hostConnection = scratch.openHostConnection(session.login);
    session.dm->Database1.attach(session.hostConnection);
    return session;
}

} // namespace fin081::test
