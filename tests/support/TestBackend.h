#pragma once

#include "db/Database.h"
#include "db/ServerConnection.h"
#include "db/Session.h"
#include "host/sample/SampleDatabase.h"
#include "support/Execute.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace fin081::test {

enum class Backend { Sqlite, Postgres };

// The backend this run tests, from FIN081_TEST_BACKEND (sqlite when unset).
Backend backend();
QString backendName();
inline bool postgres() {
    return backend() == Backend::Postgres;
}

// A fresh, empty database for one test binary, dropped at the end.
// SQLite: a temporary folder; PostgreSQL: a new database in the cluster that
// FIN081_PG_ADMIN names.
class ScratchDatabase {
public:
    // nullptr with a reason when the backend is not available here.
    static std::unique_ptr<ScratchDatabase> create(QString* whyNot);
    ~ScratchDatabase();

    Backend backend() const { return backend_; }
    // An open superuser QSqlDatabase connection to it (SQLite: to main.db).
    const QString& adminConnection() const { return adminConnection_; }
    // Runs sql on it; a failure fails the test function.
    void adminExec(const QString& sql) const { test::adminExec(adminConnection_, sql); }
    // Our database layer on it: "Data_Base" of a session of its own, attached to the
    // administrator connection; made on first use, gone before the connection closes.
    db::Database& database();
    db::Session& session();
    // What sample::create takes.
    QString sampleTarget() const;
    // The server name an application login uses.
    QString serverName() const;
    // The sample's SQLite extension in the build tree.
    static QString serverFunctions();

    // Creates the tiny sample in it and returns the application login; the login also
    // goes into a private settings file that FIN081_SETTINGS points at.
    db::Login createSample(sample::Scale scale = sample::Scale::Tiny);
    // A superuser connection to the sample: what the server's administrator may change
    // (the server clock, pending inconsistencies). Valid after createSample.
    const QString& sampleAdminConnection() const { return sampleAdmin_; }
    void sampleAdminExec(const QString& sql) const { test::adminExec(sampleAdmin_, sql); }
    // Opens an application connection under a new name and, as the host does, enables the
    // role KALDO_USER on it (withRole false: a connection that skips that step).
    QString openHostConnection(const db::Login& login, bool withRole = true);

private:
    ScratchDatabase() = default;
    Backend backend_ = Backend::Sqlite;
    std::unique_ptr<QTemporaryDir> dir_;
    QString pgDatabase_;
    QString pgAdmin_;
    QString adminConnection_;
    QString sampleAdmin_;
    QString rolePassword_;
    QStringList hostConnections_;
    std::unique_ptr<db::Session> session_;
    std::unique_ptr<db::Database> database_;
};

} // namespace fin081::test

// Gives `scratch` a database or ends the test function: in CI a missing backend fails.
#define FIN081_SCRATCH_OR_SKIP(scratch)                                                                      \
    do {                                                                                                     \
        QString whyNot_;                                                                                     \
        scratch = ::fin081::test::ScratchDatabase::create(&whyNot_);                                         \
        if (!scratch) {                                                                                      \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                                         \
                QFAIL(qPrintable(whyNot_));                                                                  \
            QSKIP(qPrintable(whyNot_));                                                                      \
        }                                                                                                    \
    } while (false)
