#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QTableView;

// A grid's query text and its sections: the lookups' searches and the grids' title sort rewrite
// only the lines after the last line holding db::kWhereMarker (the filter) and
// db::kOrderByMarker (the ordering).
namespace fin081::ui {

class QueryModel;

// The 0-based index of the last line holding the text anywhere; 0 when none does.
qsizetype lastLineWith(const QStringList& lines, const QString& marker);

// The ORDER BY line for a field: its name as a double-quoted identifier.
QString orderByLine(const QString& fieldName);

// The lines with the filter section replaced by the WHERE marker and the filter line; the
// ordering section stays.
QStringList withFilter(QStringList lines, const QString& filterLine);

// The lines with the ordering section replaced by the ORDER BY marker and the field's ordering
// line. A text without the marker past its first line keeps every line and gets the WHERE
// marker before the ordering.
QStringList withOrder(QStringList lines, const QString& fieldName);

// The grid's model when it is a QueryModel over a query; null otherwise.
QueryModel* queryModelOf(const QTableView* grid);

// Re-sorts the query behind the grid by the field of that column (withOrder) and reopens it,
// the wait cursor shown meanwhile. refresh brings the grid up to the query whether the reopen
// works or not; then the first row, if any, is current in that column. Errors of the reopen
// are not caught. A grid without a query is left alone.
void sortByColumn(QTableView* grid, int column, const std::function<void(QueryModel&)>& refresh);

} // namespace fin081::ui
