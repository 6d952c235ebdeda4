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

struct ResultSet {
    QList<Column> columns;
    std::vector<QVariantList> rows; // values already in the canonical type of their column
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

    virtual ResultSet select(const QString& sql, const QList<BoundValue>& values) = 0;
    // Runs a statement without rows; a text without values may hold several statements.
    virtual void execute(const QString& sql, const QList<BoundValue>& values) = 0;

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
