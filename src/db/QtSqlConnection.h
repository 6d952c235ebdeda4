#pragma once

#include "db/Connection.h"

#include <QPointer>
#include <QSqlDriver>
#include <QSqlQuery>
#include <memory>
#include <optional>
#include <vector>

namespace fin081::db {

// Runs statements through QSqlQuery (PostgreSQL through QPSQL, Oracle through QOCI); the
// dialect prepares each query and gives the columns their field types.
class QtSqlConnection final : public Connection {
public:
    QtSqlConnection(const Dialect& dialect, const QString& qtConnectionName);
    ~QtSqlConnection() override;

    std::unique_ptr<Cursor> select(const QString& sql, const QList<BoundValue>& values) override;
    void execute(const QString& sql, const QList<BoundValue>& values) override;
    void releaseStatements() override { forgetPrepared(); }

    // Queries kept prepared for their text, as on the server: a report runs one text once per
    // title, and preparing (planning) a long text costs far more than running it. A query in
    // use by a cursor is not shared; it comes back when the cursor goes.
    class PreparedQueries {
    public:
        // Prepared for sql, with no values bound; nullopt when none is kept.
        std::optional<QSqlQuery> take(const QString& sql);
        void give(const QString& sql, QSqlQuery query);

    private:
        struct Entry {
            QString sql;
            QSqlQuery query;
        };
        std::vector<Entry> entries_; // least recently used first
    };

private:
    // The kept queries, made anew when the connection behind the name is not the one they were
    // prepared on (the host connected again: another driver, or another session of the same
    // one) or after a failure (the session may be gone with its prepared statements).
    PreparedQueries& preparedOn(const QSqlDatabase& db);
    void forgetPrepared();
    // Fails at once, saying so, when the server has closed the session.
    void requireSession(const QSqlDatabase& db) const;
    // A failure on the connection: the kept queries go, and a lost session is named as such.
    [[noreturn]] void failed(const QSqlDatabase& db);

    std::shared_ptr<PreparedQueries> prepared_ = std::make_shared<PreparedQueries>();
    QPointer<QSqlDriver> preparedDriver_; // null once that driver is gone
    QVariant preparedSession_;
};

} // namespace fin081::db
