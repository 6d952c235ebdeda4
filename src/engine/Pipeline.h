#pragma once

#include "db/Types.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace fin081::db {
class Query;
}

namespace fin081::engine {

// The rows a report reads: opened when the report starts, then read by row number. The
// current row is what the report's bands show and what others reading the same data see (a
// query's cursor); any other row is read without moving it (the next row's group keys).
class Pipeline {
public:
    virtual ~Pipeline() = default;

    // Opens the data afresh (a query runs again with its current parameters).
    virtual void open() = 0;
    virtual bool isOpen() const = 0;
    virtual int rowCount() const = 0;
    virtual void moveTo(int row) = 0;
    virtual int row() const = 0;                           // the current row
    virtual int fieldIndex(const QString& name) const = 0; // -1 when absent
    // A field of any row; the current row stays where it is.
    virtual QVariant valueAt(int row, int field) const = 0;
    virtual db::FieldType fieldType(int field) const = 0;

    QVariant value(int field) const { return valueAt(row(), field); }
};

// One row of a pipeline, as a band's event sees it: read by field, whatever the pipeline's
// current row is meanwhile. An empty row (row -1) stands for a pipeline without rows: its
// fields read as null, as an empty query's do.
class Row {
public:
    Row() = default; // of no pipeline: it has no fields
    Row(const Pipeline& pipeline, int row)
        : pipeline_(&pipeline)
        , row_(row) {}

    bool isEmpty() const { return row_ < 0; }
    int number() const { return row_; } // from 0
    QVariant value(int field) const;
    // Throws a report Error naming the field when the pipeline has none of that name.
    QVariant value(const QString& field) const;

private:
    const Pipeline* pipeline_ = nullptr;
    int row_ = -1;
};

// Our database query as a pipeline: its cursor is the current row. The query's before-open
// hook runs on every open.
class QueryPipeline : public Pipeline {
public:
    explicit QueryPipeline(db::Query& query)
        : query_(query) {}

    db::Query& query() const { return query_; }

    void open() override;
    bool isOpen() const override;
    int rowCount() const override;
    void moveTo(int row) override;
    int row() const override;
    int fieldIndex(const QString& name) const override;
    QVariant valueAt(int row, int field) const override;
    db::FieldType fieldType(int field) const override;

private:
    db::Query& query_;
};

// Rows held in memory: for reports over computed data and for measuring the engine alone.
class MemoryPipeline : public Pipeline {
public:
    MemoryPipeline(QStringList fields, std::vector<db::FieldType> types);

    void addRow(QVariantList row) { rows_.push_back(std::move(row)); }
    void clearRows() { rows_.clear(); }

    void open() override { open_ = true; }
    bool isOpen() const override { return open_; }
    int rowCount() const override { return int(rows_.size()); }
    void moveTo(int row) override { row_ = row; }
    int row() const override { return row_; }
    int fieldIndex(const QString& name) const override;
    QVariant valueAt(int row, int field) const override;
    db::FieldType fieldType(int field) const override { return types_[size_t(field)]; }

private:
    QStringList fields_;
    std::vector<db::FieldType> types_;
    std::vector<QVariantList> rows_;
    int row_ = 0;
    bool open_ = false;
};

} // namespace fin081::engine
