#pragma once

#include "db/Types.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace fin081::db {
class Query;
}

namespace fin081::report {

// The rows a report reads: opened when the report starts, then read by row number (the
// generator moves back when a group that keeps together starts again on a new page).
class Pipeline {
public:
    virtual ~Pipeline() = default;

    // Opens the data afresh (a query runs again with its current parameters).
    virtual void open() = 0;
    virtual bool isOpen() const = 0;
    virtual int rowCount() const = 0;
    // The current row; reads below come from it.
    virtual void moveTo(int row) = 0;
    virtual int fieldIndex(const QString& name) const = 0; // -1 when absent
    virtual QVariant value(int field) const = 0;
    virtual db::FieldType fieldType(int field) const = 0;
};

// Our database query as a pipeline. The query's before-open hook runs on every open.
class QueryPipeline : public Pipeline {
public:
    explicit QueryPipeline(db::Query& query)
        : query_(query) {}

    db::Query& query() const { return query_; }

    void open() override;
    bool isOpen() const override;
    int rowCount() const override;
    void moveTo(int row) override;
    int fieldIndex(const QString& name) const override;
    QVariant value(int field) const override;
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
    int fieldIndex(const QString& name) const override;
    QVariant value(int field) const override;
    db::FieldType fieldType(int field) const override { return types_[size_t(field)]; }

private:
    QStringList fields_;
    std::vector<db::FieldType> types_;
    std::vector<QVariantList> rows_;
    int row_ = 0;
    bool open_ = false;
};

} // namespace fin081::report
