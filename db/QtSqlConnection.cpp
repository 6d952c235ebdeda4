#include "db/QtSqlConnection.h"

#include "db/DriverError.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace fin081::db {

namespace {
[[noreturn]] void fail(const QSqlQuery& q) {
    throw errorOf(q.lastError());
}

// PostgreSQL reports its type oid as the field's SQL type.
FieldType typeFromPostgresOid(int oid) {
    switch (oid) {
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

FieldType typeFromMetaType(QMetaType::Type t) {
    switch (t) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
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

// Dates travel as ISO text; the dialect's marker casts them on the server.
QVariant toDriverValue(const BoundValue& v) {
    if (v.value.isNull())
        return QVariant(QMetaType::fromType<QString>());
    switch (v.type) {
    case ParamType::Float:
        return v.value.toDouble();
    case ParamType::Integer:
        return v.value.toLongLong();
    case ParamType::Date:
        return v.value.toDate().toString(Qt::ISODate);
    case ParamType::DateTime:
        return v.value.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss");
    case ParamType::String:
    case ParamType::Unknown:
        break;
    }
    return v.value.toString();
}

void run(QSqlQuery& q, const QString& sql, const QList<BoundValue>& values) {
    q.setForwardOnly(true);
    if (values.isEmpty()) {
        if (!q.exec(sql))
            fail(q);
        return;
    }
    if (!q.prepare(sql))
        fail(q);
    for (const BoundValue& v : values)
        q.addBindValue(toDriverValue(v));
    if (!q.exec())
        fail(q);
}
} // namespace

QtSqlConnection::QtSqlConnection(const Dialect& dialect, const QString& qtConnectionName)
    : Connection(dialect, qtConnectionName) {}

ResultSet QtSqlConnection::select(const QString& sql, const QList<BoundValue>& values) {
    QSqlDatabase db = QSqlDatabase::database(qtConnectionName(), false);
    QSqlQuery q(db);
    run(q, sql, values);
    ResultSet rs;
    const QSqlRecord rec = q.record();
    const bool postgres = db.driverName() == u"QPSQL";
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        rs.columns.append(
            {f.name(), postgres ? typeFromPostgresOid(f.typeID())
                                : typeFromMetaType(static_cast<QMetaType::Type>(f.metaType().id()))});
    }
    while (q.next()) {
        QVariantList row;
        row.reserve(rs.columns.size());
        for (int i = 0; i < rs.columns.size(); ++i)
            row.append(toFieldValue(q.value(i), rs.columns[i].type));
        rs.rows.push_back(std::move(row));
    }
    if (q.lastError().isValid())
        fail(q);
    return rs;
}

void QtSqlConnection::execute(const QString& sql, const QList<BoundValue>& values) {
    QSqlQuery q(QSqlDatabase::database(qtConnectionName(), false));
    run(q, sql, values);
}

} // namespace fin081::db
