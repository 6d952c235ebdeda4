#pragma once

#include "db/Connection.h"
#include "db/SqlText.h"
#include "db/Types.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace fin081::db {

class Database;
class Query;

// A named parameter of a query text. Unbound until a value (or NULL) is set.
class Param {
public:
    explicit Param(QString name)
        : name_(std::move(name)) {}

    const QString& name() const { return name_; }
    ParamType type() const { return type_; }
    const QVariant& value() const { return value_; }
    bool isBound() const { return bound_; }
    bool isNull() const { return value_.isNull(); }

    void setFloat(double v) { set(ParamType::Float, v); }
    void setInteger(qint64 v) { set(ParamType::Integer, QVariant::fromValue<qlonglong>(v)); }
    void setString(const QString& v) { set(ParamType::String, v); }
    void setDate(const QDate& v) { set(ParamType::Date, v.isValid() ? QVariant(v) : QVariant()); }
    void setDateTime(const QDateTime& v) { set(ParamType::DateTime, v.isValid() ? QVariant(v) : QVariant()); }
    // NULL of the given type (the current one when Unknown).
    void setNull(ParamType type = ParamType::Unknown);
    void clear();

private:
    void set(ParamType type, QVariant value);

    QString name_;
    ParamType type_ = ParamType::Unknown;
    QVariant value_;
    bool bound_ = false;
};

// One column of a query at its current row.
class Field {
public:
    const QString& name() const;
    FieldType dataType() const;
    QVariant value() const;
    bool isNull() const;
    double asFloat() const;
    qint64 asInteger() const;
    QString asString() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    QByteArray asBlob() const;
    // The value as a grid shows it, with the process locale's separators.
    QString displayText() const;
    // Changes the cached value of the current row; nothing is written to the database.
    void setValue(const QVariant& value);

private:
    friend class Query;
    Field(Query* query, int index)
        : query_(query)
        , index_(index) {}
    Query* query_;
    int index_;
};

// A query on a Database: a text of lines with named parameters, opened into a navigable
// result. Rows are read from the database as navigation reaches them and stay cached, so
// moving back, locate and edits of the cache work on what was read; recordCount reads the
// rest. Changing the text re-parses it; parameters whose names remain keep their values.
// Any database failure is thrown as an Error of kind Database. A row that cannot be read, or
// an after-open hook that fails, closes the query: the rows read are not the result.
class Query {
public:
    explicit Query(Database& database);
    // Finds the database by its alias in the default session when it runs.
    explicit Query(QString databaseName = kDataBaseAlias);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // Text
    QStringList lines() const { return lines_; }
    QString text() const { return lines_.join(u'\n'); }
    void setText(const QString& text);
    void setLines(const QStringList& lines);
    void addLine(const QString& line);
    void clearText();

    // Parameters
    QList<Param>& params() { return params_; }
    const QList<Param>& params() const { return params_; }
    Param* findParam(const QString& name);
    Param& param(const QString& name); // throws Error when the text has no such parameter

    // Fields declared with a type, as persistent fields; others take the backend's type.
    void declareField(const QString& name, FieldType type);

    void setBeforeOpen(std::function<void(Query&)> hook) { beforeOpen_ = std::move(hook); }
    void setAfterOpen(std::function<void(Query&)> hook) { afterOpen_ = std::move(hook); }

    void open();
    // Opens over rows read by another query of the same columns, running no statement: the
    // hooks run as for open(). For a result read ahead together with others.
    void openRows(QList<Column> columns, std::vector<QVariantList> rows);
    // Reads the rest of the result and hands every row over, leaving the query closed: what
    // openRows takes.
    std::vector<QVariantList> takeRows();
    void close();
    void exec(); // a statement without rows
    bool isActive() const { return active_; }

    // Navigation over the result
    void first();
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() { return !hasRows(1); }
    int recordCount(); // reads the rest of the result
    // Whether the result has at least count rows, reading no more than count.
    bool hasRows(int count);
    // The rows read so far, and whether they are all of the result.
    int fetchedCount() const { return static_cast<int>(rows_.size()); }
    bool isFetchedAll() const { return !cursor_; }
    int recNo() const { return row_; } // 0-based
    void moveTo(int row);
    // Moves to the first row whose field equals value; false (and no move) when none does.
    bool locate(const QString& fieldName, const QVariant& value);

    int fieldCount() const { return static_cast<int>(columns_.size()); }
    const QList<Column>& columns() const { return columns_; }
    Field field(int index);
    Field field(const QString& name); // throws Error when there is no such field
    std::optional<Field> findField(const QString& name);
    int fieldIndex(const QString& name) const; // -1 when absent
    // A field of any row, read as far as that row but not moved to: null past the last row.
    QVariant valueAt(int row, int field);

    Database& database();
    // The dialect of the database's connection (connects when closed).
    const Dialect& dialect();

private:
    friend class Field;
    void reparse(const QStringList& lines);
    void requireActive(const char* what) const;
    QString renderedSql(QList<BoundValue>& values) const;
    // The last text rendered and its translation for the dialect.
    mutable QString translatedFrom_;
    mutable QString translated_;
    mutable const Dialect* translatedFor_ = nullptr;
    // Reads one more row into the cache; false at the end of the result. A failure closes.
    bool fetchRow();
    // The end of an opening: active on the database, at the first row, hooks run.
    void opened(Database& db);
    // Back to closed, whatever state an opening or a read left.
    void reset();

    Database* database_ = nullptr;
    QString databaseName_;
    QStringList lines_;
    ParsedSql parsed_;
    QList<Param> params_;
    QList<Param> setAside_;              // parameters no longer in the text, with their values
    QHash<QString, FieldType> declared_; // upper-case name -> type
    std::function<void(Query&)> beforeOpen_;
    std::function<void(Query&)> afterOpen_;

    bool active_ = false;
    Database* openOn_ = nullptr;
    QList<Column> columns_;
    std::vector<int> declaredColumns_; // columns whose values take a declared type
    std::unique_ptr<Cursor> cursor_;   // null once every row is read
    std::vector<QVariantList> rows_;
    int row_ = 0;
    bool eof_ = true;
    bool bof_ = true;
};

} // namespace fin081::db
