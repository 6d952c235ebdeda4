#pragma once

#include "db/Login.h"
#include "frame/Application.h"
#include "host/sample/SampleDatabase.h"

#include <memory>

namespace fin081 {
class TDataModule_Library;
}

namespace fin081::test {

class ScratchDatabase;

// What a test of the library's windows and reports starts from: a sample in scratch (the tiny
// one unless told), the library's application, and its data module attached to a host
// connection.
struct LibrarySession {
    db::Login login;
    QString hostConnection; // the host's connection the data module is attached to
    std::unique_ptr<TApplication> app;
    TDataModule_Library* dm = nullptr; // owned by app
};

// After FIN081_SCRATCH_OR_SKIP gave scratch its database.
LibrarySession openLibrarySession(ScratchDatabase& scratch, sample::Scale scale = sample::Scale::Tiny);

} // namespace fin081::test
