#pragma once

#include "db/Dialect.h"
#include "db/Types.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace fin081::db {

struct Column {
    QString name;
    FieldType type = FieldType::Unknown;
};

// A parameter value as sent to the backend; a null value binds NULL of that type.
struct BoundValue {
    ParamType type = ParamType::Unknown;
    QVariant value;
};

// The rows of a running statement, read one at a time as they are wanted. Destroying it
// finishes the statement (SQLite: finalized; its locks go with it).
class Cursor {
public:
    virtual ~Cursor() = default;
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    const QList<Column>& columns() const { return columns_; }
    // The next row, values in the canonical type of their column; false past the last row.
    virtual bool fetch(QVariantList& row) = 0;

protected:
    Cursor() = default;
    QList<Column> columns_;
};

// One open connection of a backend, wrapping a QSqlDatabase connection. Statements use "?"
// markers, one per value, in order.
class Connection {
public:
    virtual ~Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const Dialect& dialect() const { return dialect_; }
    const QString& qtConnectionName() const { return qtConnectionName_; }

    // Runs a query; its rows come through the cursor as they are read.
    virtual std::unique_ptr<Cursor> select(const QString& sql, const QList<BoundValue>& values) = 0;
    // Runs a statement without rows; a text without values may hold several statements.
    virtual void execute(const QString& sql, const QList<BoundValue>& values) = 0;
    // Finishes the statements kept prepared for reuse. Called when no query is open: the
    // connection is its owner's, who must be able to close it (SQLite refuses to close a
    // handle with a statement left, and Qt then drops it with its files still open).
    virtual void releaseStatements() {}

    // A connection on an open QSqlDatabase connection of a supported driver.
    // Throws Error for an unsupported driver.
    static std::unique_ptr<Connection> on(const QString& qtConnectionName);

protected:
    Connection(const Dialect& dialect, QString qtConnectionName)
        : dialect_(dialect)
        , qtConnectionName_(std::move(qtConnectionName)) {}

private:
    const Dialect& dialect_;
    QString qtConnectionName_;
};

} // namespace fin081::db
