/*
 * Opens the installation's sample through a server connection named "bench", then builds an
 * application and the library's data module on that connection and sets the session up as the host
 * does. The destructor closes the data module's database, drops the application and only then
 * closes the server connection. benchParameters gives the one report choice the benchmarks run.
 */
#include "support/SampleSession.h"

#include "db/Dialect.h"
#include "db/Error.h"
#include "db/ServerConnection.h"
#include "db/SessionSetup.h"
#include "frame/InstallationSettings.h"

namespace fin081::bench {

namespace {
const QString kConnection = QStringLiteral("bench");
}

SampleSession::SampleSession() {
    const InstallationSettings settings = InstallationSettings::load();
    const db::Dialect* dialect = db::Dialect::forDriverName(settings.driverName);
    // A driver name that no backend knows is taken to mean that no sample has been made yet.
    if (!dialect)
        throw Error(QStringLiteral("No sample configured in %1: run 'fin081 sample --scale bench' first")
                        .arg(InstallationSettings::defaultPath()));
    driverName_ = dialect->driverName;
    db::openServerConnection(
        *dialect, kConnection,
        {settings.serverName, settings.userName, settings.password, settings.serverFunctions});
    app_ = std::make_unique<TApplication>();
    dm_ = new TDataModule_Library(app_.get());
    dm_->Database1.attach(kConnection);
    db::setUpSession(dm_->Database1, settings.rolePassword, 1);
}

SampleSession::~SampleSession() {
    dm_->Database1.close();
    app_.reset();
    db::closeServerConnection(kConnection);
}

advance_tracking::ReportParameters benchParameters() {
    advance_tracking::ReportParameters p;
    p.from = QDate(2023, 1, 1);
    p.to = QDate(2024, 12, 31);
    p.base = QDate(2024, 12, 31);
    p.pending = true;
    p.compensated = true;
    return p;
}

} // namespace fin081::bench
