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
// The grid shows the whole result: its scroll bar and Ctrl+End know the list's length, and
// no row is read while Qt paints or scrolls, where a failure could not reach the user.
class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryModel(db::Query* query, QObject* parent = nullptr);

    db::Query* query() const { return query_; }
    QString fieldName(int column) const { return fields_.value(column); }
    // The title of a column; the field name unless set.
    void setColumnTitle(int column, const QString& title);

    // Takes over the query's fields and reads its whole result. A failure to read closes the
    // query (the grid then shows no rows) and is thrown.
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // Display: the field's text; Qt::UserRole: its value; alignment: numbers to the right.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // The query's fields and rows as they are now.
    void takeOver();

    db::Query* query_;
    QStringList fields_;
    QHash<int, QString> titles_;
    int rows_ = 0;
};

} // namespace fin081::ui
