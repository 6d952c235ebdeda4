#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>

namespace fin081::db {
class Query;
}

namespace fin081::ui {

// A read-only table over an open query, one column per field, as the data grids show it.
// The model keeps the query's columns while it is closed (the grid keeps its headers and
// widths) and shows no rows then. Whoever reopens the query calls refresh() afterwards.
// Rows come in batches as the grid scrolls to them (canFetchMore/fetchMore), so a large
// result shows its first rows without being read whole.
class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryModel(db::Query* query, QObject* parent = nullptr);

    db::Query* query() const { return query_; }
    QString fieldName(int column) const { return fields_.value(column); }
    // The title of a column; the field name unless set.
    void setColumnTitle(int column, const QString& title);

    // Takes over the query's fields and the rows it has read, at least a first batch.
    void refresh();
    // Shows the rows the query read since (after a recordCount, say) below the ones shown.
    void showFetchedRows();

    // How many rows a batch reads.
    static constexpr int kBatch = 100;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // Display: the field's text; Qt::UserRole: its value; alignment: numbers to the right.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    db::Query* query_;
    QStringList fields_;
    QHash<int, QString> titles_;
    int rows_ = 0;
};

} // namespace fin081::ui
