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

void bindAndRun(QSqlQuery& q, const QList<BoundValue>& values);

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
    bindAndRun(q, values);
}

void bindAndRun(QSqlQuery& q, const QList<BoundValue>& values) {
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, toDriverValue(values[i]));
    if (!q.exec())
        fail(q);
}
// The rows of a QSqlQuery, typed by the dialect.
class QtSqlCursor final : public Cursor {
public:
    using Prepared = QtSqlConnection::PreparedQueries;

    QtSqlCursor(const Dialect& dialect, QSqlQuery query, QString sql,
                const std::shared_ptr<Prepared>& prepared)
        : query_(std::move(query))
        , sql_(std::move(sql))
        , prepared_(prepared) {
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

    ~QtSqlCursor() override {
        query_.finish();
        if (const std::shared_ptr<Prepared> prepared = prepared_.lock(); prepared && !sql_.isEmpty())
            prepared->give(sql_, std::move(query_));
    }

private:
    QSqlQuery query_;
    QString sql_; // empty: not to be kept
    std::weak_ptr<Prepared> prepared_;
    bool done_ = false;
};
} // namespace

QtSqlConnection::QtSqlConnection(const Dialect& dialect, const QString& qtConnectionName)
    : Connection(dialect, qtConnectionName) {}

QtSqlConnection::~QtSqlConnection() = default;

std::optional<QSqlQuery> QtSqlConnection::PreparedQueries::take(const QString& sql) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->sql == sql) {
            QSqlQuery q = std::move(it->query);
            entries_.erase(it);
            return q;
        }
    return std::nullopt;
}

void QtSqlConnection::PreparedQueries::give(const QString& sql, QSqlQuery query) {
    constexpr std::size_t kCapacity = 16;
    if (entries_.size() >= kCapacity)
        entries_.erase(entries_.begin());
    entries_.push_back({sql, std::move(query)});
}

QtSqlConnection::PreparedQueries& QtSqlConnection::preparedOn(const QSqlDatabase& db) {
    const QVariant session = dialect().sessionOf ? dialect().sessionOf(db) : QVariant();
    if (preparedDriver_.isNull() || preparedDriver_ != db.driver() || session != preparedSession_) {
        forgetPrepared();
        preparedDriver_ = db.driver();
        preparedSession_ = session;
    }
    return *prepared_;
}

void QtSqlConnection::forgetPrepared() {
    prepared_ = std::make_shared<PreparedQueries>(); // cursors still open keep theirs to themselves
}

void QtSqlConnection::requireSession(const QSqlDatabase& db) const {
    // The driver's own failure on a closed session says little or nothing.
    if (dialect().sessionLost && dialect().sessionLost(db))
        throw Error::database(
            QStringLiteral("The database session is lost: the server closed the connection, "
                           "and only its owner can connect again"))
            .withConnectionLost();
}

void QtSqlConnection::failed(const QSqlDatabase& db) {
    forgetPrepared();
    try {
        throw;
    } catch (const Error& e) {
        if (dialect().sessionLost && dialect().sessionLost(db))
            throw e.withConnectionLost(); // the server's own words for it, marked
        throw;
    }
}

std::unique_ptr<Cursor> QtSqlConnection::select(const QString& sql, const QList<BoundValue>& values) {
    const QSqlDatabase db = QSqlDatabase::database(qtConnectionName(), false);
    requireSession(db);
    PreparedQueries& prepared = preparedOn(db);
    try {
        // Only statements with parameters are prepared; the others run as plain texts.
        if (!values.isEmpty())
            if (std::optional<QSqlQuery> kept = prepared.take(sql)) {
                bindAndRun(*kept, values);
                return std::make_unique<QtSqlCursor>(dialect(), std::move(*kept), sql, prepared_);
            }
        QSqlQuery q(db);
        run(dialect(), q, sql, values, false);
        return std::make_unique<QtSqlCursor>(dialect(), std::move(q), values.isEmpty() ? QString() : sql,
                                             prepared_);
    } catch (...) {
        failed(db);
    }
}

void QtSqlConnection::execute(const QString& sql, const QList<BoundValue>& values) {
    const QSqlDatabase db = QSqlDatabase::database(qtConnectionName(), false);
    requireSession(db);
    preparedOn(db);
    QSqlQuery q(db);
    try {
        run(dialect(), q, sql, values, true);
    } catch (...) {
        failed(db);
    }
}

} // namespace fin081::db
