/*
 * Rewrites a grid query's SQL lines around the filter and ordering markers, and re-sorts a grid by
 * a column. withFilter and withOrder find their sections through lastLineWith and return edited
 * copies. sortByColumn applies withOrder to the query behind a QueryModel, reopens it, and then
 * lets the caller refresh the grid.
 */
#include "ui/GridQuery.h"

#include "db/Query.h"
#include "db/SqlText.h"
#include "ui/QueryModel.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QTableView>

namespace fin081::ui {

qsizetype lastLineWith(const QStringList& lines, const QString& marker) {
    qsizetype found = 0;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).contains(marker))
            found = i;
    return found;
}

QString orderByLine(const QString& fieldName) {
    return QStringLiteral("ORDER BY ") + db::quotedIdentifier(fieldName);
}

QStringList withFilter(QStringList lines, const QString& filterLine) {
    const qsizetype where = lastLineWith(lines, db::kWhereMarker);
    const qsizetype order = lastLineWith(lines, db::kOrderByMarker);
    // The WHERE marker and the old filter line go; the ordering section below them stays.
    if (order > where)
        lines.remove(where, order - where);
    lines.insert(where, db::kWhereMarker);
    lines.insert(where + 1, filterLine);
    return lines;
}

QStringList withOrder(QStringList lines, const QString& fieldName) {
    const qsizetype order = lastLineWith(lines, db::kOrderByMarker);
    // A marker on the first line counts as none.
    if (order > 0)
        lines.erase(lines.begin() + order, lines.end());
    else
        lines << db::kWhereMarker;
    lines << db::kOrderByMarker << orderByLine(fieldName);
    return lines;
}

QueryModel* queryModelOf(const QTableView* grid) {
    auto* model = qobject_cast<QueryModel*>(grid->model());
    return model && model->query() ? model : nullptr;
}

void sortByColumn(QTableView* grid, int column, const std::function<void(QueryModel&)>& refresh) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every way out, the early return and a thrown error included.
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    QueryModel* model = queryModelOf(grid);
    if (!model)
        return;
    db::Query& query = *model->query();
    const QStringList lines = withOrder(query.lines(), model->fieldName(column));
    // Set up before open, so refresh still runs when open throws.
    const auto follow = qScopeGuard([&] {
        refresh(*model);
        if (model->rowCount() > 0)
            grid->setCurrentIndex(model->index(0, column));
    });
    query.setLines(lines);
    query.open();
}

} // namespace fin081::ui
