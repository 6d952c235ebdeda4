/*
 * Gives Row its field lookup and implements Pipeline over a db::Query and over rows held in
 * memory. QueryPipeline forwards to the query, and an inactive query answers 0 rows and field −1.
 * MemoryPipeline keeps names, types and rows in vectors and reads a missing row or field as a null
 * QVariant.
 */
#include "engine/Pipeline.h"

#include "db/Error.h"
#include "db/Query.h"

namespace fin081::engine {

QVariant Row::value(int field) const {
    // An empty row reads null without touching pipeline_, which a default Row leaves null.
    return isEmpty() ? QVariant() : pipeline_->valueAt(row_, field);
}

QVariant Row::value(const QString& field) const {
    // A Row without a pipeline finds no field and throws like a misspelt name.
    const int index = pipeline_ ? pipeline_->fieldIndex(field) : -1;
    if (index < 0)
        throw Error::report(
            QStringLiteral("A band's event reads the field \"%1\", which its row lacks.").arg(field));
    return value(index);
}

void QueryPipeline::open() {
    // Closing first makes the query run again even when it is already open.
    query_.close();
    query_.open();
}

bool QueryPipeline::isOpen() const {
    return query_.isActive();
}

int QueryPipeline::rowCount() const {
    return query_.isActive() ? query_.recordCount() : 0;
}

void QueryPipeline::moveTo(int row) {
    // Moving only when the row differs leaves an already placed cursor alone.
    if (query_.isActive() && row != query_.recNo())
        query_.moveTo(row);
}

int QueryPipeline::row() const {
    return query_.recNo();
}

int QueryPipeline::fieldIndex(const QString& name) const {
    return query_.isActive() ? query_.fieldIndex(name) : -1;
}

QVariant QueryPipeline::valueAt(int row, int field) const {
    return query_.valueAt(row, field);
}

db::FieldType QueryPipeline::fieldType(int field) const {
    return query_.field(field).dataType();
}

MemoryPipeline::MemoryPipeline(QStringList fields, std::vector<db::FieldType> types)
    : fields_(std::move(fields))
    , types_(std::move(types)) {
    // Missing types default to String, and extra types are cut: 3 fields with 1 type give String
    // for fields 2 and 3.
    types_.resize(size_t(fields_.size()), db::FieldType::String);
}

int MemoryPipeline::fieldIndex(const QString& name) const {
    // Case-insensitive; the first matching name wins.
    for (qsizetype i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QVariant MemoryPipeline::valueAt(int row, int field) const {
    // A row out of range, or a field past the end of a short row, reads as null.
    if (row < 0 || row >= int(rows_.size()))
        return {};
    const QVariantList& values = rows_[size_t(row)];
    return field < values.size() ? values[field] : QVariant();
}

} // namespace fin081::engine
