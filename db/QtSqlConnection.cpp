#include "db/QtSqlConnection.h"

#include "db/DriverError.h"
#include "db/SqlText.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace fin081::db {

namespace {
[[noreturn]] void fail(const QSqlQuery& q) {
    throw errorOf(q.lastError());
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

void run(const Dialect& dialect, QSqlQuery& q, const QString& sql, const QList<BoundValue>& values) {
    q.setForwardOnly(true);
    if (dialect.prepareQuery)
        dialect.prepareQuery(q);
    if (values.isEmpty()) {
        // The driver runs several statements in one go but reports only the first one's
        // failure: run them one by one, so that none fails unseen.
        for (const QString& statement : splitStatements(sql))
            if (!q.exec(statement))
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
    run(dialect(), q, sql, values);
    ResultSet rs;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        rs.columns.append({rec.field(i).name(), dialect().fieldType(rec.field(i))});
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
    run(dialect(), q, sql, values);
}

} // namespace fin081::db
