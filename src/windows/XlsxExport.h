#pragma once

#include <QHash>
#include <QString>

namespace fin081::db {
class Query;
enum class FieldType;
} // namespace fin081::db

namespace fin081 {

class SaveFile;

// How a column's values go into their cells.
enum class XlsxCell {
    Number,   // the float value
    Integer,  // the integer value
    DateTime, // a date (a time of day only when it has one)
    Text,     // the display text (currency amounts among them)
};

// The cell kind of a field type: floats and integers as numbers, dates and date-times as
// dates, any other type as its display text.
XlsxCell cellKindOf(db::FieldType type);

// The spreadsheet writer of the report-parameter windows, free of widgets so that the command
// line writes the same workbooks. Each write adds one more empty worksheet after "Relatório"
// for as long as the writer lives, as the windows' own writer did while their export dialog
// was open.
class XlsxWriter {
public:
    // The query's rows as writeReportRows writes them, with this writer's empty worksheets; the
    // file takes path's place (an existing one is replaced) only when complete; otherwise the
    // error names the file and nothing is left. Throws Error.
    void writeRows(db::Query& query, const QString& path, const QHash<QString, XlsxCell>& kinds = {});

    // The worksheets the next write makes.
    int sheetCount() const { return 2 + writes_; }

private:
    int writes_ = 0;
};

// The query's rows from its first, on worksheet "Relatório": a header row of the field names,
// then one row per record, cells by cellKindOf (or by kinds, by field name). A NULL number is
// 0, a NULL date or text an empty cell. emptySheets empty worksheets follow. The workbook is
// written into file, for its owner to put in place; the query ends on its last record.
// Throws Error.
void writeReportRows(db::Query& query, SaveFile& file, const QHash<QString, XlsxCell>& kinds = {},
                     int emptySheets = 0);

// The rows as the export through a spreadsheet application laid them out, on one worksheet:
// columnCount fields from the first (0: all); the field names as a header written with the
// first record (an empty query gives an empty sheet); a cell is a number when its text reads
// as one in the process locale, else a date when it reads as one, else the text; a column
// widens to its name's length + 3 and to a value's length + 10. Written whole or not at all,
// as writeRows. Throws Error.
void writeRowsAsApplication(db::Query& query, const QString& path, int columnCount);

} // namespace fin081
