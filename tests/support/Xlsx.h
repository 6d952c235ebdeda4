#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace fin081::test {

// A worksheet as a spreadsheet reader (Debian's openpyxl, under /usr/bin/python3) reads it: cells
// "number:1234.5", "text:abc", "date:2024-02-29T00:00:00" or "empty", row by row.
struct XlsxSheet {
    QString name;
    QList<QStringList> rows;
    QList<double> widths; // by column, in characters
};

// The worksheets of a workbook; empty, with a warning, when the reader cannot read it.
QList<XlsxSheet> readXlsx(const QString& path);

} // namespace fin081::test
