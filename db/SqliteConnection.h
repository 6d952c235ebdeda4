#pragma once

#include "db/Connection.h"

struct sqlite3;

namespace fin081::db {

// Runs statements through the SQLite API on the handle of a QSQLITE connection, so that
// columns keep the types their tables declare (DATE, NUMBER, ...).
class SqliteConnection final : public Connection {
public:
    SqliteConnection(const Dialect& dialect, const QString& qtConnectionName);

    std::unique_ptr<Cursor> select(const QString& sql, const QList<BoundValue>& values) override;
    void execute(const QString& sql, const QList<BoundValue>& values) override;

    static sqlite3* handleOf(const QSqlDatabase& db);

private:
    sqlite3* handle_;
};

} // namespace fin081::db
