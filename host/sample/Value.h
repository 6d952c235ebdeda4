#pragma once

#include "db/Error.h"
#include "host/sample/Schema.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <cstddef>
#include <initializer_list>
#include <variant>

namespace fin081::sample {

// One cell of a generated row. The column's declared type decides how a target stores it:
// a date may come as a QDate or as ISO text, an amount as a double or an integer.
class V {
public:
    V() = default;
    V(std::nullptr_t) {}
    V(int v)
        : value_(qint64(v)) {}
    V(qint64 v)
        : value_(v) {}
    V(double v)
        : value_(v) {}
    V(const char* v)
        : value_(QString::fromUtf8(v)) {}
    V(QString v)
        : value_(std::move(v)) {}
    V(QDate v)
        : value_(v) {}
    V(QByteArray v)
        : value_(std::move(v)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
    const auto& value() const { return value_; }

private:
    std::variant<std::monostate, qint64, double, QString, QDate, QByteArray> value_;
};

// Receives generated rows, one table row at a time, values in the table's column order.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void row(const Table& table, const V* values, std::size_t count) = 0;

    // Rows are written positionally, so a row of the wrong width is a bug of its writer.
    void row(const Table& table, std::initializer_list<V> values) {
        if (values.size() != table.columns.size())
            throw Error(QStringLiteral("%1 values for the %2 columns of %3")
                            .arg(values.size())
                            .arg(table.columns.size())
                            .arg(table.qualifiedName()));
        row(table, values.begin(), values.size());
    }
};

} // namespace fin081::sample
