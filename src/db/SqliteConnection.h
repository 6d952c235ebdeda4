#pragma once

#include "db/Connection.h"

#include <QByteArray>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace fin081::db {

// Runs statements through the SQLite API on the handle of a QSQLITE connection, so that
// columns keep the types their tables declare (DATE, NUMBER, ...).
class SqliteConnection final : public Connection {
public:
    SqliteConnection(const Dialect& dialect, const QString& qtConnectionName);
    ~SqliteConnection() override;

    std::unique_ptr<Cursor> select(const QString& sql, const QList<BoundValue>& values) override;
    void execute(const QString& sql, const QList<BoundValue>& values) override;
    void releaseStatements() override;

    static sqlite3* handleOf(const QSqlDatabase& db);

    // Prepared statements kept for their text: a report runs one text once per title, and
    // preparing a long text costs far more than running it. A statement in use by a cursor is
    // not shared; it comes back, reset, when the cursor goes.
    class StatementCache {
    public:
        explicit StatementCache(sqlite3* handle)
            : handle_(handle) {}
        ~StatementCache();
        StatementCache(const StatementCache&) = delete;
        StatementCache& operator=(const StatementCache&) = delete;

        sqlite3_stmt* take(const QByteArray& sql); // throws Error
        void give(sqlite3_stmt* stmt);

    private:
        struct Entry {
            QByteArray sql;
            sqlite3_stmt* stmt;
            bool inUse;
        };
        sqlite3* handle_;
        std::vector<Entry> entries_; // least recently used first
    };

private:
    // The handle of the connection behind the name now: the host may have connected again,
    // and then the statements kept were prepared on a handle that is no longer its own.
    sqlite3* handle();

    sqlite3* handle_;
    std::shared_ptr<StatementCache> statements_;
};

} // namespace fin081::db
