// Oracle through QOCI: the host's own server, which takes the library's statements and
// function names as the host writes them.
#include "db/Dialect.h"

#include "db/DriverError.h"
#include "db/QtSqlConnection.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

namespace fin081::db {

namespace {
// Dates travel as ISO text and are read back with their own mask, whatever the session's
// NLS_DATE_FORMAT says.
QString oracleMarker(ParamType type, bool) {
    switch (type) {
    case ParamType::Date:
        return QStringLiteral("TO_DATE(?, 'YYYY-MM-DD')");
    case ParamType::DateTime:
        return QStringLiteral("TO_DATE(?, 'YYYY-MM-DD HH24:MI:SS')");
    case ParamType::Float:
    case ParamType::Integer:
    case ParamType::String:
    case ParamType::Unknown:
        break;
    }
    return QStringLiteral("?");
}

// The server name is a TNS alias or an Easy Connect string.
void oracleLogOn(QSqlDatabase& db, const Login& login) {
    db.setDatabaseName(login.serverName);
    db.setUserName(login.user);
    db.setPassword(login.password);
    if (!db.open())
        throw errorOf(db.lastError());
}

std::unique_ptr<Connection> oracleConnect(const Dialect& dialect, const QString& qtConnectionName) {
    return std::make_unique<QtSqlConnection>(dialect, qtConnectionName);
}

// NUMBER columns then read as doubles rather than as text.
void oraclePrepareQuery(QSqlQuery& query) {
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
}

// A NUMBER with a precision and no decimals holds whole numbers, as the keys do; DATE holds a
// time of day.
FieldType oracleFieldType(const QSqlField& field) {
    switch (field.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return FieldType::Integer;
    case QMetaType::Double:
        return field.length() > 0 && field.precision() == 0 ? FieldType::Integer : FieldType::Float;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    default:
        return FieldType::String;
    }
}
} // namespace

const Dialect& Dialect::oracle() {
    static const Dialect d = [] {
        Dialect o = hostSpelling(nullptr);
        o.driverName = QStringLiteral("ORACLE");
        o.qtDriver = QStringLiteral("QOCI");
        o.takesPlSql = true;
        o.parameterMarker = &oracleMarker;
        o.logOn = &oracleLogOn;
        o.connect = &oracleConnect;
        o.prepareQuery = &oraclePrepareQuery;
        o.fieldType = &oracleFieldType;
        return o;
    }();
    return d;
}

} // namespace fin081::db
