#include "ui/QueryModel.h"

#include "db/Query.h"

#include <exception>

namespace fin081::ui {

QueryModel::QueryModel(db::Query* query, QObject* parent)
    : QAbstractTableModel(parent)
    , query_(query) {
    refresh();
}

void QueryModel::setColumnTitle(int column, const QString& title) {
    titles_.insert(column, title);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void QueryModel::refresh() {
    std::exception_ptr failure;
    if (query_ && query_->isActive()) {
        try {
            query_->recordCount();
        } catch (...) {
            failure = std::current_exception(); // the query is closed now
        }
    }
    takeOver();
    if (failure)
        std::rethrow_exception(failure);
}

void QueryModel::takeOver() {
    const bool active = query_ && query_->isActive();
    if (active) {
        QStringList fields;
        for (int i = 0; i < query_->fieldCount(); ++i)
            fields << query_->field(i).name();
        if (fields != fields_) {
            beginResetModel();
            fields_ = fields;
            rows_ = query_->fetchedCount();
            endResetModel();
            return;
        }
    }
    // Same columns: the rows go and come back, so the grid keeps its column widths.
    if (rows_ > 0) {
        beginRemoveRows({}, 0, rows_ - 1);
        rows_ = 0;
        endRemoveRows();
    }
    const int rows = active ? query_->fetchedCount() : 0;
    if (rows > 0) {
        beginInsertRows({}, 0, rows - 1);
        rows_ = rows;
        endInsertRows();
    }
}

int QueryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int QueryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

QVariant QueryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !query_ || !query_->isActive() || index.row() >= query_->fetchedCount() ||
        index.column() >= query_->fieldCount())
        return {};
    if (role != Qt::DisplayRole && role != Qt::UserRole && role != Qt::TextAlignmentRole)
        return {};
    db::Field field = query_->field(index.column());
    if (role == Qt::TextAlignmentRole) {
        const bool number =
            field.dataType() == db::FieldType::Float || field.dataType() == db::FieldType::Integer;
        // An int, as Qt's own models give it: a Qt::Alignment would register a meta type
        // described in the plug-in's memory, which Qt's registry keeps after an unload.
        return int(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    // Reading a row moves the query; its current row stays where its owner left it.
    const int current = query_->recNo();
    query_->moveTo(index.row());
    QVariant value = role == Qt::UserRole ? field.value() : QVariant(field.displayText());
    query_->moveTo(current);
    return value;
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return titles_.value(section, fields_.value(section));
}

Qt::ItemFlags QueryModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace fin081::ui
