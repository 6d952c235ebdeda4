/*
 * Gives each test binary a scratch database on the backend chosen by FIN081_TEST_BACKEND. For
 * SQLite this is a file in a temporary folder. For PostgreSQL, a new database is created through a
 * short-lived bootstrap connection on FIN081_PG_ADMIN's cluster. create also points
 * FIN081_SETTINGS at a private file, which createSample later fills with the sample's login. The
 * database layer and its session are made on first use. Host connections opened later are
 * recorded, and the destructor closes them, closes the admin connection, then drops the PostgreSQL
 * database and role over a fresh connection.
 */
#include "support/TestBackend.h"

#include "db/Dialect.h"
#include "db/DriverError.h"
#include "db/Query.h"
#include "frame/InstallationSettings.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace fin081::test {

namespace {
// Shared by create and openHostConnection, so every connection name and every PostgreSQL database
// name made in this process gets its own number.
int counter = 0;

// Splits on spaces and returns the text after "key=". For "host=h user=u port=5432" and "user" it
// returns "u"; an absent key gives an empty string.
QString conninfoValue(const QString& conninfo, const QString& key) {
    for (const QString& part : conninfo.split(u' ', Qt::SkipEmptyParts))
        if (part.startsWith(key + u'='))
            return part.mid(key.size() + 1);
    return {};
}

// Removes any dbname and appends the given one. "user=u dbname=postgres" with "x" becomes "user=u
// dbname=x".
QString withDatabase(QString conninfo, const QString& dbname) {
    QStringList parts;
    for (const QString& part : conninfo.split(u' ', Qt::SkipEmptyParts))
        if (!part.startsWith(QStringLiteral("dbname=")))
            parts << part;
    parts << QStringLiteral("dbname=") + dbname;
    return parts.join(u' ');
}

// 29 characters, each drawn by the system generator from the 36 letters and digits; bounded(36)
// gives 0 to 35, so the trailing NUL is never picked.
QString randomSecret() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString s;
    for (int i = 0; i < 29; ++i)
        s += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(36)]);
    return s;
}

// A failed statement is thrown as the database layer's error, so create's catch reports it.
void runAdmin(const QString& connection, const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(connection, false));
    if (!q.exec(sql))
        throw db::errorOf(q.lastError());
}
} // namespace

Backend backend() {
    return qEnvironmentVariable("FIN081_TEST_BACKEND") == QLatin1String("postgresql") ? Backend::Postgres
                                                                                      : Backend::Sqlite;
}

QString backendName() {
    return backend() == Backend::Postgres ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
}

std::unique_ptr<ScratchDatabase> ScratchDatabase::create(QString* whyNot) {
    std::unique_ptr<ScratchDatabase> s(new ScratchDatabase);
    s->backend_ = test::backend();
    s->dir_ = std::make_unique<QTemporaryDir>();
    const int n = ++counter;
    s->adminConnection_ = QStringLiteral("test.admin.%1").arg(n);
    // Set before any settings are saved, so createSample writes its settings file inside this
    // object's temporary folder.
    qputenv("FIN081_SETTINGS", s->dir_->filePath(QStringLiteral("installation.ini")).toUtf8());

    if (s->backend_ == Backend::Sqlite) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), s->adminConnection_);
        db.setDatabaseName(s->dir_->filePath(QStringLiteral("scratch.db")));
        if (!db.open()) {
            *whyNot = db.lastError().text();
            // Returning nullptr destroys `s`, and the destructor closes the admin connection if it
            // was registered.
            return nullptr;
        }
        return s;
    }

    s->pgAdmin_ = qEnvironmentVariable("FIN081_PG_ADMIN");
    if (s->pgAdmin_.isEmpty()) {
        *whyNot = QStringLiteral("FIN081_PG_ADMIN is not set: no PostgreSQL server to test on");
        return nullptr;
    }
    // The process id and counter keep parallel runs apart: pid 4321 with n 1 gives fin081_t4321_1.
    s->pgDatabase_ = QStringLiteral("fin081_t%1_%2").arg(QCoreApplication::applicationPid()).arg(n);
    const QString user = conninfoValue(s->pgAdmin_, QStringLiteral("user"));
    // Creating and dropping go through a separate connection on the admin conninfo's own database,
    // because the new database cannot be the one connected to.
    const QString bootstrap = s->adminConnection_ + QStringLiteral(".bootstrap");
    try {
        db::openServerConnection(db::Dialect::postgresql(), bootstrap, {s->pgAdmin_, user, {}, {}});
        // A leftover database of the same name is dropped first; FORCE ends any sessions still on
        // it.
        runAdmin(bootstrap, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(s->pgDatabase_));
        runAdmin(bootstrap, QStringLiteral("CREATE DATABASE %1").arg(s->pgDatabase_));
        db::closeServerConnection(bootstrap);
        // From here on, the admin connection is a superuser connection on the new database.
        db::openServerConnection(db::Dialect::postgresql(), s->adminConnection_,
                                 {withDatabase(s->pgAdmin_, s->pgDatabase_), user, {}, {}});
    } catch (const Error& e) {
        if (QSqlDatabase::contains(bootstrap))
            db::closeServerConnection(bootstrap);
        *whyNot = QStringLiteral("PostgreSQL not reachable: %1").arg(e.message());
        // Clearing the name keeps the destructor from trying to drop a database that may not
        // exist.
        s->pgDatabase_.clear();
        return nullptr;
    }
    return s;
}

ScratchDatabase::~ScratchDatabase() {
    // The database layer goes first so it is gone before the connection it is attached to closes.
    database_.reset();
    for (const QString& name : std::as_const(hostConnections_))
        if (QSqlDatabase::contains(name))
            db::closeServerConnection(name);
    if (QSqlDatabase::contains(adminConnection_))
        db::closeServerConnection(adminConnection_);
    if (backend_ == Backend::Postgres && !pgDatabase_.isEmpty()) {
        // A new connection on the cluster's admin database, because the admin connection to the
        // scratch database is closed by now and a database cannot be dropped from inside itself.
        const QString bootstrap = adminConnection_ + QStringLiteral(".drop");
        try {
            db::openServerConnection(db::Dialect::postgresql(), bootstrap,
                                     {pgAdmin_, conninfoValue(pgAdmin_, QStringLiteral("user")), {}, {}});
            runAdmin(bootstrap, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgDatabase_));
            // kaldo_<database> is the user createSample gives the PostgreSQL sample.
            runAdmin(bootstrap, QStringLiteral("DROP ROLE IF EXISTS kaldo_%1").arg(pgDatabase_));
            db::closeServerConnection(bootstrap);
        } catch (const Error& e) {
            // A failure is only logged, so the destructor never throws.
            qWarning("could not drop %s: %s", qPrintable(pgDatabase_), qPrintable(e.message()));
        }
    }
}

db::Session& ScratchDatabase::session() {
    if (!session_)
        session_ = std::make_unique<db::Session>();
    return *session_;
}

db::Database& ScratchDatabase::database() {
    if (!database_) {
        database_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"), session());
        // Attached to the admin connection, so this layer runs with superuser rights.
        database_->attach(adminConnection_);
    }
    return *database_;
}

QString ScratchDatabase::sampleTarget() const {
    if (backend_ == Backend::Sqlite)
        return QStringLiteral("sqlite:") + dir_->filePath(QStringLiteral("sample"));
    return withDatabase(pgAdmin_, pgDatabase_);
}

QString ScratchDatabase::serverFunctions() {
    return QStringLiteral(FIN081_SAMPLE_FUNCTIONS);
}

QString ScratchDatabase::serverName() const {
    if (backend_ == Backend::Sqlite)
        return dir_->filePath(QStringLiteral("sample"));
    const QString host = qEnvironmentVariable("FIN081_PG_HOST", QStringLiteral("127.0.0.1"));
    const QString port = conninfoValue(pgAdmin_, QStringLiteral("port"));
    return QStringLiteral("host=%1 port=%2 dbname=%3").arg(host, port, pgDatabase_);
}

db::Login ScratchDatabase::createSample(sample::Scale scale) {
    const sample::Credentials credentials{
        backend_ == Backend::Postgres ? QStringLiteral("kaldo_") + pgDatabase_ : QStringLiteral("KALDO"),
        randomSecret(), randomSecret()};
    sample::create(sampleTarget(), scale, credentials);
    fin081::InstallationSettings settings{backend_ == Backend::Postgres ? QStringLiteral("POSTGRESQL")
                                                                        : QStringLiteral("SQLITE"),
                                          serverName(),
                                          credentials.user,
                                          credentials.password,
                                          credentials.rolePassword,
                                          serverFunctions()};
    settings.save();
    // Kept for openHostConnection, which enables the role with it; before createSample it is
    // empty.
    rolePassword_ = credentials.rolePassword;
    const db::Login login{serverName(), credentials.user, credentials.password, serverFunctions()};
    // SQLite knows no grants: a connection with the role may do what its administrator does.
    sampleAdmin_ = backend_ == Backend::Postgres ? adminConnection_ : openHostConnection(login);
    return login;
}

QString ScratchDatabase::openHostConnection(const db::Login& login, bool withRole) {
    // The name is added to hostConnections_ below, so the destructor closes it.
    const QString name = QStringLiteral("test.host.%1").arg(++counter);
    db::openServerConnection(
        backend_ == Backend::Postgres ? db::Dialect::postgresql() : db::Dialect::sqlite(), name, login);
    hostConnections_ << name;
    if (withRole) {
        // A throwaway session and database attach to the new connection only long enough to run
        // the dialect's enableRole statement with the role password as "senha". The connection
        // stays open after they go.
        db::Session session;
        db::Database host(QStringLiteral("Host"), session);
        host.attach(name);
        db::Query q(host);
        q.setText(q.dialect().enableRole);
        q.param(QStringLiteral("senha")).setString(rolePassword_);
        q.exec();
    }
    return name;
}

} // namespace fin081::test
