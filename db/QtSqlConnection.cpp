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

// A query's rows are not read forward-only: the driver then takes the whole result at once
// (PostgreSQL would otherwise stream it and drop what is unread when the connection runs
// another statement), while our rows are still made as they are read.
void run(const Dialect& dialect, QSqlQuery& q, const QString& sql, const QList<BoundValue>& values,
         bool forwardOnly) {
    q.setForwardOnly(forwardOnly);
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
// The rows of a QSqlQuery, typed by the dialect.
class QtSqlCursor final : public Cursor {
public:
    QtSqlCursor(const Dialect& dialect, QSqlQuery query)
        : query_(std::move(query)) {
        const QSqlRecord rec = query_.record();
        for (int i = 0; i < rec.count(); ++i)
            columns_.append({rec.field(i).name(), dialect.fieldType(rec.field(i))});
    }

    bool fetch(QVariantList& row) override {
        if (done_)
            return false;
        if (!query_.next()) {
            done_ = true;
            const QSqlError error = query_.lastError();
            query_.finish();
            if (error.isValid())
                throw errorOf(error);
            return false;
        }
        row.clear();
        row.reserve(columns_.size());
        for (int i = 0; i < columns_.size(); ++i)
            row.append(toFieldValue(query_.value(i), columns_[i].type));
        return true;
    }

private:
    QSqlQuery query_;
    bool done_ = false;
};
} // namespace

QtSqlConnection::QtSqlConnection(const Dialect& dialect, const QString& qtConnectionName)
    : Connection(dialect, qtConnectionName) {}

std::unique_ptr<Cursor> QtSqlConnection::select(const QString& sql, const QList<BoundValue>& values) {
    QSqlQuery q(QSqlDatabase::database(qtConnectionName(), false));
    run(dialect(), q, sql, values, false);
    return std::make_unique<QtSqlCursor>(dialect(), std::move(q));
}

void QtSqlConnection::execute(const QString& sql, const QList<BoundValue>& values) {
    QSqlQuery q(QSqlDatabase::database(qtConnectionName(), false));
    run(dialect(), q, sql, values, true);
}

} // namespace fin081::db
