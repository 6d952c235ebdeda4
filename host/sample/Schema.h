#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The tables of the sample host database, described once; the DDL of every backend is
// generated from this description so that a column reads with the same field type on all.
namespace fin081::sample::schema {

enum class Type { Integer, Number, Date, Timestamp, Varchar, Clob, Blob };

struct Column {
    QString name;
    Type type = Type::Integer;
    int length = 0; // Varchar: characters; Number: precision
    int scale = 0;  // Number: decimals
};

struct Index {
    QString name;
    QStringList columns;
};

struct Table {
    QString schema; // KALDO, KALDO_FIN, ...
    QString name;
    std::vector<Column> columns;
    QStringList primaryKey = {};
    std::vector<Index> indexes = {};

    QString qualifiedName() const { return schema + u'.' + name; }
    int columnIndex(const QString& column) const; // -1 when absent
};

enum class Backend { Sqlite, Postgres };

// Every table, schemas in the order of schemaNames(), tables in creation order.
const std::vector<Table>& tables();
// The table "SCHEMA.NAME"; throws fin081::Error when there is none.
const Table& table(const QString& qualifiedName);

// Column type as the backend's DDL spells it.
QString typeName(const Column& column, Backend backend);
// CREATE TABLE and CREATE INDEX statements of every table, for one backend.
QStringList createTableStatements(Backend backend);
QStringList createIndexStatements(Backend backend);

} // namespace fin081::sample::schema

namespace fin081::sample {
using schema::Table;
}
