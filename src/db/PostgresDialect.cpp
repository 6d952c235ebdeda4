// PostgreSQL: schemas as on the host, packages flattened to schema.package__function.
#include "db/Dialect.h"

#include "db/ConnectionString.h"
#include "db/DriverError.h"
#include "db/HostFunctions.h"
#include "db/QtSqlConnection.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QStringList>
#include <libpq-fe.h>

namespace fin081::db {

namespace {
// Unquoted names are lower case on PostgreSQL; it has schemas but no packages.
QString postgresSpellFunction(const QString& hostName) {
    QStringList parts = qualifiedFunctionName(hostName).toLower().split(u'.');
    if (parts.size() == 3)
        parts = {parts[0], parts[1] + QStringLiteral("__") + parts[2]};
    return parts.join(u'.');
}

// Numbers and dates carry their bound type. A text is left for the server to read in its
// context, as the host's server converts "12" where a number is compared; only a NULL text
// needs a type, since nothing else tells the server one.
QString postgresMarker(ParamType type, bool isNull) {
    switch (type) {
    case ParamType::Float:
        return QStringLiteral("CAST(? AS numeric)");
    case ParamType::Integer:
        return QStringLiteral("CAST(? AS bigint)");
    case ParamType::String:
        return isNull ? QStringLiteral("CAST(? AS varchar)") : QStringLiteral("?");
    case ParamType::Date:
        return QStringLiteral("CAST(? AS date)");
    case ParamType::DateTime:
        return QStringLiteral("CAST(? AS timestamp)");
    case ParamType::Unknown:
        break;
    }
    return QStringLiteral("?");
}

// PostgreSQL has no implicit conversion of numbers and dates to text.
QString postgresAsText(const QString& expression) {
    return QStringLiteral("CAST(%1 AS varchar)").arg(expression);
}

// libpq keyword form: host, port and dbname go to Qt's fields, the rest into the options.
void configure(QSqlDatabase& db, const QString& serverName) {
    QStringList options;
    auto take = [&](const QString& key, const QString& value) {
        if (key == u"host")
            db.setHostName(value);
        else if (key == u"port")
            db.setPort(value.toInt());
        else if (key == u"dbname")
            db.setDatabaseName(value);
        else if (key != u"user" && key != u"password")
            options << key + u'=' + value;
    };
    for (const auto& [key, value] : postgresKeywords(serverName))
        take(key, value);
    db.setConnectOptions(options.join(u';'));
}

void postgresLogOn(QSqlDatabase& db, const Login& login) {
    configure(db, login.serverName);
    db.setUserName(login.user);
    db.setPassword(login.password);
    if (!db.open())
        throw errorOf(db.lastError());
}

std::unique_ptr<Connection> postgresConnect(const Dialect& dialect, const QString& qtConnectionName) {
    return std::make_unique<QtSqlConnection>(dialect, qtConnectionName);
}

// QPSQL reports the column's type oid as the field's type id.
FieldType postgresFieldType(const QSqlField& field) {
    switch (field.typeID()) {
    case 16: // bool
    case 20:
    case 21:
    case 23:
        return FieldType::Integer;
    case 700:
    case 701:
    case 1700:
        return FieldType::Float;
    case 1082:
        return FieldType::Date;
    case 1114:
    case 1184:
        return FieldType::DateTime;
    case 25:
        return FieldType::Memo;
    case 17:
        return FieldType::Blob;
    default:
        return FieldType::String;
    }
}
PGconn* libpqConnection(const QSqlDatabase& db) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // QPSQL names the type by its struct.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    return *static_cast<PGconn* const*>(handle.data());
}

// The server process serving the session: a new session is a new process.
QVariant postgresSession(const QSqlDatabase& db) {
    PGconn* connection = libpqConnection(db);
    return connection ? QVariant(PQbackendPID(connection)) : QVariant();
}

QString postgresKeyList(const QString& column, const QString& parameter) {
    return QStringLiteral("%1 = ANY(CAST(STRING_TO_ARRAY(%2, ',') AS INTEGER[]))").arg(column, parameter);
}

// libpq marks the connection bad once it finds the server gone; it never reconnects by itself.
bool postgresSessionLost(const QSqlDatabase& db) {
    PGconn* connection = libpqConnection(db);
    return connection && PQstatus(connection) == CONNECTION_BAD;
}
} // namespace

const Dialect& Dialect::postgresql() {
    static const Dialect d = [] {
        Dialect p = hostSpelling(&postgresSpellFunction);
        p.driverName = QStringLiteral("POSTGRESQL");
        p.qtDriver = QStringLiteral("QPSQL");
        // The sample's stand-in for SET ROLE, which checks the password.
        p.enableRole = QStringLiteral("select kaldo.set_role('KALDO_USER', :senha)");
        p.materializedWith = true;
        p.parameterMarker = &postgresMarker;
        p.asText = &postgresAsText;
        p.keyList = &postgresKeyList;
        p.logOn = &postgresLogOn;
        p.connect = &postgresConnect;
        p.fieldType = &postgresFieldType;
        p.sessionOf = &postgresSession;
        p.sessionLost = &postgresSessionLost;
        return p;
    }();
    return d;
}

} // namespace fin081::db
