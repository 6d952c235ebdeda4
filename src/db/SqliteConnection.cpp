/*
 * Runs statements through the SQLite C API on a QSQLITE connection's handle. select takes a
 * prepared statement from a per-connection StatementCache, binds it and wraps it in a
 * SqliteCursor. The cursor hands the statement back when it finishes. Because the cursor holds
 * only a weak pointer to the cache, a cache dropped by releaseStatements or a handle change makes
 * the cursor finalize the statement itself. execute runs each statement of a text in turn from one
 * shared list of values.
 */
#include "db/SqliteConnection.h"

#include "db/DriverError.h"

#include <QSqlDriver>
#include <deque>
#include <optional>
#include <sqlite3.h>
#include <utility>

namespace fin081::db {

namespace {
// Finalizes on scope exit unless ownership was taken by nulling stmt; finalizing null does nothing
// in SQLite.
struct StatementGuard {
    sqlite3_stmt* stmt = nullptr;
    ~StatementGuard() { sqlite3_finalize(stmt); }
};

[[noreturn]] void fail(sqlite3* h) {
    throw errorOf(h);
}

// For example, "INTEGER" and "BIGINT" contain INT and give Integer, "NUMBER(10,2)" gives Float,
// and "VARCHAR2(40)" falls through to String. A missing declaration, as for an expression, gives
// Unknown.
FieldType typeFromDeclaration(const char* decl) {
    if (!decl)
        return FieldType::Unknown;
    const QString t = QString::fromLatin1(decl).toUpper();
    if (t == u"DATE")
        return FieldType::Date;
    if (t.startsWith(u"TIMESTAMP") || t == u"DATETIME")
        return FieldType::DateTime;
    if (t.contains(u"INT"))
        return FieldType::Integer;
    if (t.startsWith(u"NUMBER") || t.startsWith(u"NUMERIC") || t.startsWith(u"DECIMAL") || t == u"REAL" ||
        t.startsWith(u"FLOAT") || t.startsWith(u"DOUBLE"))
        return FieldType::Float;
    if (t == u"CLOB" || t == u"TEXT")
        return FieldType::Memo;
    if (t == u"BLOB")
        return FieldType::Blob;
    return FieldType::String;
}

// Binds markers 1..count from values starting at next and advances next, so consecutive statements
// of one text draw consecutive values. Values left over are not an error here.
void bindValues(sqlite3* h, sqlite3_stmt* stmt, const QList<BoundValue>& values, qsizetype& next) {
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i, ++next) {
        if (next >= values.size())
            throw Error(QStringLiteral("Statement has more parameter markers than values"));
        const BoundValue& v = values[next];
        int rc = SQLITE_OK;
        if (v.value.isNull()) {
            rc = sqlite3_bind_null(stmt, i);
        } else {
            switch (v.type) {
            case ParamType::Float:
                rc = sqlite3_bind_double(stmt, i, v.value.toDouble());
                break;
            case ParamType::Integer:
                rc = sqlite3_bind_int64(stmt, i, v.value.toLongLong());
                break;
            case ParamType::Date:
            case ParamType::DateTime:
            case ParamType::String:
            // Dates are bound as yyyy-MM-dd text and date-times as yyyy-MM-dd HH:mm:ss.
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 goes out of scope at the
            // end of this block.
            case ParamType::Unknown: {
                QString text = v.type == ParamType::Date ? v.value.toDate().toString(Qt::ISODate)
                               : v.type == ParamType::DateTime
                                   ? v.value.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss")
                                   : v.value.toString();
                const QByteArray utf8 = text.toUtf8();
                rc = sqlite3_bind_text(stmt, i, utf8.constData(), static_cast<int>(utf8.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            fail(h);
    }
}

// Converts by the value's storage class, not the column's declaration; NULL gives an invalid
// QVariant.
QVariant readValue(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                 sqlite3_column_bytes(stmt, i));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                          sqlite3_column_bytes(stmt, i));
    default:
        return {};
    }
}

// Columns without a declared type (expressions) take the type of the values they hold.
FieldType typeFromValues(const std::deque<QVariantList>& rows, int column) {
    // Integer then Float widens to Float, Float then Integer stays Float, and any other mix gives
    // String. All-null values, or no rows at all, give String. For example, 1, 2.5, 3 give Float,
    // and 1, 'a' give String.
    FieldType type = FieldType::Unknown;
    for (const QVariantList& row : rows) {
        const QVariant& v = row[column];
        if (v.isNull())
            continue;
        FieldType t = v.typeId() == QMetaType::LongLong     ? FieldType::Integer
                      : v.typeId() == QMetaType::Double     ? FieldType::Float
                      : v.typeId() == QMetaType::QByteArray ? FieldType::Blob
                                                            : FieldType::String;
        if (type == FieldType::Unknown || (type == FieldType::Integer && t == FieldType::Float))
            type = t;
        else if (type != t && !(type == FieldType::Float && t == FieldType::Integer))
            return FieldType::String;
    }
    return type == FieldType::Unknown ? FieldType::String : type;
}

// Steps through a prepared statement as rows are wanted. A column without a declared type
// takes its type from all its values, so such a result is read whole when it opens.
class SqliteCursor final : public Cursor {
public:
    using Cache = SqliteConnection::StatementCache;

    SqliteCursor(sqlite3* handle, sqlite3_stmt* stmt, const std::shared_ptr<Cache>& cache)
        : handle_(handle)
        , stmt_(stmt)
        , cache_(cache) {
        const int n = sqlite3_column_count(stmt_);
        bool undeclared = false;
        for (int i = 0; i < n; ++i) {
            columns_.append({QString::fromUtf8(sqlite3_column_name(stmt_, i)),
                             typeFromDeclaration(sqlite3_column_decltype(stmt_, i))});
            undeclared = undeclared || columns_.last().type == FieldType::Unknown;
        }
        // When every column is declared, no row is read until fetch asks for one.
        if (!undeclared)
            return;
        QVariantList row;
        while (step(row))
            read_.push_back(std::move(row));
        for (int i = 0; i < n; ++i) {
            Column& c = columns_[i];
            if (c.type == FieldType::Unknown)
                c.type = typeFromValues(read_, i);
        }
    }

    ~SqliteCursor() override { release(); }

    // Rows already read ahead are served first, then the statement is stepped. Either way each
    // value passes through toFieldValue with its column's type.
    bool fetch(QVariantList& row) override {
        if (read_.empty() && !step(row))
            return false;
        if (!read_.empty()) {
            row = std::move(read_.front());
            read_.pop_front();
        }
        for (qsizetype i = 0; i < row.size(); ++i)
            row[i] = toFieldValue(row[i], columns_[i].type);
        return true;
    }

private:
    // The next row as SQLite holds it; the statement is finished at its end or on a failure.
    bool step(QVariantList& row) {
        // Once released, the statement is no longer stepped and later calls keep returning false.
        if (!stmt_)
            return false;
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) {
            const int n = sqlite3_column_count(stmt_);
            row.clear();
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row.append(readValue(stmt_, i));
            return true;
        }
        // The error is captured before release resets or finalizes the statement, and thrown after
        // it.
        std::optional<Error> error;
        if (rc != SQLITE_DONE)
            error = errorOf(handle_);
        release();
        if (error)
            throw *error;
        return false;
    }

    // Back to the connection's cache, reset; finalized when the connection has gone.
    void release() {
        if (!stmt_)
            return;
        // A live cache takes the statement back. When the cache has been dropped, the weak pointer
        // is empty and the statement is finalized here.
        if (const std::shared_ptr<Cache> cache = cache_.lock())
            cache->give(stmt_);
        else
            sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }

    sqlite3* handle_;
    sqlite3_stmt* stmt_;
    std::weak_ptr<Cache> cache_;
    std::deque<QVariantList> read_; // rows read ahead to type the undeclared columns
};
} // namespace

// Reads the handle at construction, so the connection must already be open; handleOf throws
// otherwise.
SqliteConnection::SqliteConnection(const Dialect& dialect, const QString& qtConnectionName)
    : Connection(dialect, qtConnectionName)
    , handle_(handleOf(QSqlDatabase::database(qtConnectionName, false))) {}

sqlite3* SqliteConnection::handleOf(const QSqlDatabase& db) {
    // The driver's handle() wraps a sqlite3* in a QVariant; the type name is checked before the
    // pointer is read out.
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    sqlite3* h = v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0
                     ? *static_cast<sqlite3* const*>(v.data())
                     : nullptr;
    if (!h)
        throw Error(QStringLiteral("The connection has no open SQLite handle"));
    return h;
}

SqliteConnection::~SqliteConnection() = default;

// Statements a cursor still holds are left alone here; their cursor finalizes them when its weak
// pointer no longer locks.
SqliteConnection::StatementCache::~StatementCache() {
    for (const Entry& e : entries_)
        if (!e.inUse)
            sqlite3_finalize(e.stmt);
}

// Reuses an idle statement with the same text and moves it to the back as most recently used.
// Otherwise it prepares one and evicts idle entries from the front while 16 or more are kept.
// Entries in use are never evicted, so the list can grow past 16.
sqlite3_stmt* SqliteConnection::StatementCache::take(const QByteArray& sql) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->inUse || it->sql != sql)
            continue;
        Entry e = *it;
        entries_.erase(it);
        e.inUse = true;
        entries_.push_back(e);
        return e.stmt;
    }
    StatementGuard g;
    if (sqlite3_prepare_v2(handle_, sql.constData(), static_cast<int>(sql.size()), &g.stmt, nullptr) !=
        SQLITE_OK)
        fail(handle_);
    // prepare_v2 succeeds with a null statement when the text holds only white space or comments.
    if (!g.stmt)
        throw Error(QStringLiteral("Empty statement"));
    constexpr std::size_t kCapacity = 16;
    for (auto it = entries_.begin(); entries_.size() >= kCapacity && it != entries_.end();) {
        if (it->inUse) {
            ++it;
            continue;
        }
        sqlite3_finalize(it->stmt);
        it = entries_.erase(it);
    }
    entries_.push_back({sql, g.stmt, true});
    return std::exchange(g.stmt, nullptr);
}

void SqliteConnection::StatementCache::give(sqlite3_stmt* stmt) {
    // The statement is reset and its bindings cleared, so the next take starts unbound. A
    // statement this cache no longer lists is finalized.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (Entry& e : entries_)
        if (e.stmt == stmt) {
            e.inUse = false;
            return;
        }
    sqlite3_finalize(stmt);
}

sqlite3* SqliteConnection::handle() {
    sqlite3* now = handleOf(QSqlDatabase::database(qtConnectionName(), false));
    // A different handle means the connection was opened again. The cache is dropped so no
    // statement prepared on the old handle is reused.
    if (now != handle_) {
        statements_.reset();
        handle_ = now;
    }
    return handle_;
}

void SqliteConnection::releaseStatements() {
    statements_.reset(); // a statement a cursor still holds is finalized when it comes back
}

std::unique_ptr<Cursor> SqliteConnection::select(const QString& sql, const QList<BoundValue>& values) {
    handle();
    if (!statements_)
        statements_ = std::make_shared<StatementCache>(handle_);
    sqlite3_stmt* stmt = statements_->take(sql.toUtf8());
    // On a binding failure, the statement goes back to the cache before the exception is rethrown.
    try {
        qsizetype next = 0;
        bindValues(handle_, stmt, values, next);
    } catch (...) {
        statements_->give(stmt);
        throw;
    }
    // The cursor's constructor may step the whole result for untyped columns, so execution errors
    // can surface here.
    return std::make_unique<SqliteCursor>(handle_, stmt, statements_);
}

void SqliteConnection::execute(const QString& sql, const QList<BoundValue>& values) {
    handle();
    // rest points past each prepared statement, so several statements run in order, each binding
    // the next values.
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = utf8.constData();
    const char* end = tail + utf8.size();
    qsizetype next = 0;
    while (tail < end) {
        StatementGuard g;
        const char* rest = nullptr;
        if (sqlite3_prepare_v2(handle_, tail, static_cast<int>(end - tail), &g.stmt, &rest) != SQLITE_OK)
            fail(handle_);
        tail = rest;
        if (!g.stmt)
            continue; // only white space or a comment left
        bindValues(handle_, g.stmt, values, next);
        int rc;
        while ((rc = sqlite3_step(g.stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            fail(handle_);
    }
}

} // namespace fin081::db
