#pragma once

#include "db/Login.h"
#include "frame/Application.h"
#include "host/sample/SampleDatabase.h"
#include "support/TestBackend.h"

#include <QStringList>
#include <memory>

namespace fin081 {
class TDataModule_Library;
namespace db {
class Database;
}
} // namespace fin081

namespace fin081::test {

// What every test that builds the library's windows starts from: a scratch database on this
// run's backend holding the sample (the tiny one unless told), the library's application with
// its data module attached to a host connection, Brazilian Portuguese as the default locale,
// and the errors that reach the application's handler, in errors.
class WindowFixture {
public:
    WindowFixture() = default;
    ~WindowFixture();
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    // After FIN081_SCRATCH_OR_SKIP gave scratchSlot() its database (FIN081_WINDOWS_OR_SKIP).
    void start(sample::Scale scale = sample::Scale::Tiny);
    // The application (its windows, its data module), then the scratch database.
    void stop();

    std::unique_ptr<ScratchDatabase>& scratchSlot() { return scratch_; }
    ScratchDatabase& scratch() { return *scratch_; }
    TApplication& app() { return *app_; }
    TDataModule_Library& dm() { return *dm_; }
    // The data module's database (alias Data_Base), on the host connection.
    db::Database& database();
    const db::Login& login() const { return login_; }
    const QString& hostConnection() const { return hostConnection_; }

    QStringList errors;

private:
    std::unique_ptr<ScratchDatabase> scratch_;
    db::Login login_;
    QString hostConnection_;
    std::unique_ptr<TApplication> app_;
    TDataModule_Library* dm_ = nullptr; // owned by app_
};

} // namespace fin081::test

// In initTestCase: the fixture started on this run's backend, or the test skipped (failed under
// CI) when the backend cannot be reached. Optionally the sample's scale.
#define FIN081_WINDOWS_OR_SKIP(fixture, ...)                                                                 \
    do {                                                                                                     \
        FIN081_SCRATCH_OR_SKIP((fixture).scratchSlot());                                                     \
        (fixture).start(__VA_ARGS__);                                                                        \
    } while (false)
