/*
 * Reads a workbook by running the Python script FIN081_READ_XLSX and parsing the JSON it prints
 * into sheets, rows of cell strings and column widths.
 */
#include "support/Xlsx.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtDebug>

namespace fin081::test {

QList<XlsxSheet> readXlsx(const QString& path) {
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(FIN081_READ_XLSX), path});
    // A run longer than 60 s or a nonzero exit gives an empty list, with the script's stderr in
    // the warning.
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        qWarning() << "reading" << path << "failed:" << reader.readAllStandardError();
        return {};
    }
    QList<XlsxSheet> sheets;
    // Output that is not a JSON array gives an empty list; missing keys give empty names, rows or
    // widths.
    for (const QJsonValue sheet : QJsonDocument::fromJson(reader.readAllStandardOutput()).array()) {
        XlsxSheet s;
        s.name = sheet[QLatin1String("name")].toString();
        for (const QJsonValue row : sheet[QLatin1String("rows")].toArray()) {
            QStringList cells;
            for (const QJsonValue c : row.toArray())
                cells << c.toString();
            s.rows << cells;
        }
        for (const QJsonValue w : sheet[QLatin1String("widths")].toArray())
            s.widths << w.toDouble();
        sheets << s;
    }
    return sheets;
}

} // namespace fin081::test
