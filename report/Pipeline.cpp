/*
 * Two Pipeline implementations. QueryPipeline forwards each call to a db::Query and answers an
 * inactive query with no rows and no fields. MemoryPipeline keeps rows in vectors, reads values
 * from the row last chosen by moveTo, and matches field names without regard to case.
 */
#include "report/Pipeline.h"

#include "db/Query.h"

namespace fin081::report {

void QueryPipeline::open() {
    // Closing first makes an open query run again with its current parameters.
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
    // The query is not moved when it already stands on that row.
    if (query_.isActive() && row != query_.recNo())
        query_.moveTo(row);
}

int QueryPipeline::fieldIndex(const QString& name) const {
    return query_.isActive() ? query_.fieldIndex(name) : -1;
}

QVariant QueryPipeline::value(int field) const {
    return query_.field(field).value();
}

db::FieldType QueryPipeline::fieldType(int field) const {
    return query_.field(field).dataType();
}

MemoryPipeline::MemoryPipeline(QStringList fields, std::vector<db::FieldType> types)
    : fields_(std::move(fields))
    , types_(std::move(types)) {
    // resize gives each field a type: missing ones become String and extra ones are dropped.
    types_.resize(size_t(fields_.size()), db::FieldType::String);
}

int MemoryPipeline::fieldIndex(const QString& name) const {
    for (qsizetype i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QVariant MemoryPipeline::value(int field) const {
    // A current row outside the stored rows, such as row 0 with no rows, reads as null.
    if (row_ < 0 || row_ >= int(rows_.size()))
        return {};
    const QVariantList& row = rows_[size_t(row_)];
    // A row shorter than the field list reads null for its missing fields.
    return field < row.size() ? row[field] : QVariant();
}

} // namespace fin081::report
