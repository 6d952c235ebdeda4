#pragma once

#include "db/Connection.h"

namespace fin081::db {

// Runs statements through QSqlQuery (PostgreSQL through QPSQL, Oracle through QOCI); the
// dialect prepares each query and gives the columns their field types.
class QtSqlConnection final : public Connection {
public:
    QtSqlConnection(const Dialect& dialect, const QString& qtConnectionName);

    std::unique_ptr<Cursor> select(const QString& sql, const QList<BoundValue>& values) override;
    void execute(const QString& sql, const QList<BoundValue>& values) override;
};

} // namespace fin081::db
