// SQLite: the sample host database as files, its server functions from the sample's loadable
// extension, called by their quoted dotted names.
#include "db/Dialect.h"

#include "db/DriverError.h"
#include "db/HostFunctions.h"
#include "db/SqliteConnection.h"
#include "db/SqliteServer.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>

namespace fin081::db {

namespace {
// SQLite calls a function whose name holds dots only when the name is quoted.
QString sqliteSpellFunction(const QString& hostName) {
    return u'"' + qualifiedFunctionName(hostName) + u'"';
}

QString sqliteMarker(ParamType, bool) {
    return QStringLiteral("?");
}

// Opens the main file, attaches the schemas, loads the server's functions and checks the login
// as the server would, through the stand-in of its logon.
void sqliteLogOn(QSqlDatabase& db, const Login& login) {
    const QString main = sqlite::mainFile(login.serverName);
    if (!QFileInfo::exists(main))
        throw Error::database(QStringLiteral("Sample database not found: %1").arg(main));
    db.setDatabaseName(main);
    if (!db.open())
        throw errorOf(db.lastError());
    sqlite3* handle = SqliteConnection::handleOf(db);
    sqlite::attachSchemas(handle, main);
    sqlite::waitForLocks(handle, db.driver());
    sqlite::loadServerFunctions(handle, login.serverFunctions);
    SqliteConnection(Dialect::sqlite(), db.connectionName())
        .execute(QStringLiteral("select \"KALDO.LOGON\"(?, ?)"),
                 {{ParamType::String, login.user}, {ParamType::String, login.password}});
}

// SQLite divides by zero into NULL; the sample's server function raises as the host's server.
QString sqliteDivision(const QString& dividend, const QString& divisor) {
    return QStringLiteral("%1 / \"KALDO.DIVISOR\"(%2)").arg(dividend, divisor);
}

std::unique_ptr<Connection> sqliteConnect(const Dialect& dialect, const QString& qtConnectionName) {
    return std::make_unique<SqliteConnection>(dialect, qtConnectionName);
}
} // namespace

const Dialect& Dialect::sqlite() {
    static const Dialect d = [] {
        Dialect s = hostSpelling(&sqliteSpellFunction);
        s.driverName = QStringLiteral("SQLITE");
        s.qtDriver = QStringLiteral("QSQLITE");
        // LIKE ignores case here; the prefix must match exactly.
        s.sessionHandOffSelect = QStringLiteral(
            "select * from kaldo.kaldo_session where substr(name, 1, 5) = '*BDE*' order by n_value");
        s.sessionHandOffDelete =
            QStringLiteral("delete from kaldo.kaldo_session where substr(name, 1, 5) = '*BDE*'");
        // The sample's stand-in for SET ROLE, which checks the password.
        s.enableRole = QStringLiteral("select \"KALDO.SET_ROLE\"('KALDO_USER', :senha)");
        s.materializedWith = true;
        s.parameterMarker = &sqliteMarker;
        s.division = &sqliteDivision;
        s.logOn = &sqliteLogOn;
        s.connect = &sqliteConnect;
        return s;
    }();
    return d;
}

} // namespace fin081::db
