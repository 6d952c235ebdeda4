/*
 * Writes query rows as CSV through SaveFile: each field by its type (floats through csvNumber, ISO
 * dates and times, base64 blobs, quoted text, empty for NULL), one line per row, failing writes
 * thrown. ReportCsvFiles writes the main query's rows once and appends each title's documents,
 * writing the documents' header only before the first title or, in finish(), from a documents
 * query with key 0 when no title came. exportReportCsv refuses a bad period or documents outside
 * the analytic form, binds and opens the main query, writes it, then walks it opening each title's
 * documents in print order; the path overload commits both files only after all of that succeeds.
 */
#include "reports/advance_tracking/ReportCsv.h"

#include "db/Error.h"
#include "db/Query.h"
#include "frame/SaveFile.h"
#include "reports/advance_tracking/AdvanceReportQueries.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace fin081::advance_tracking {

namespace {
// The host's rates carry 8 decimals; beyond them only the floating-point sums of a backend
// without exact decimals would speak.
constexpr int kMaxDecimals = 8;

// A text with a comma, quote or line break is wrapped in quotes with inner quotes doubled: a"b,c
// becomes "a""b,c".
QString quoted(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString out = text;
    out.replace(u'"', QLatin1String("\"\""));
    return u'"' + out + u'"';
}

QString csvValue(const db::Field& field) {
    if (field.isNull())
        return {};
    switch (field.dataType()) {
    case db::FieldType::Float:
        return csvNumber(field.asFloat());
    case db::FieldType::Integer:
        return QString::number(field.asInteger());
    case db::FieldType::Date:
        return field.asDate().toString(Qt::ISODate);
    case db::FieldType::DateTime:
        return field.asDateTime().toString(Qt::ISODate);
    case db::FieldType::Blob:
        return QString::fromLatin1(field.asBlob().toBase64());
    default:
        return quoted(field.asString());
    }
}

void writeLine(SaveFile& out, const QStringList& values) {
    // A failed write throws the file's failure with the device's error text.
    if (out.device().write((values.join(u',') + u'\n').toUtf8()) < 0)
        throw out.failure(out.device().errorString());
}

void writeCsvHeader(db::Query& query, SaveFile& out) {
    QStringList names;
    for (int i = 0; i < query.fieldCount(); ++i)
        names << quoted(query.field(i).name().toUpper());
    writeLine(out, names);
}

// From the first row; leaves the query at its end.
void writeCsvRows(db::Query& query, SaveFile& out) {
    QStringList values;
    // Starts at the first row whatever the cursor's position and leaves it at the end.
    for (query.first(); !query.eof(); query.next()) {
        values.clear();
        for (int i = 0; i < query.fieldCount(); ++i)
            values << csvValue(query.field(i));
        writeLine(out, values);
    }
}

} // namespace

QString csvNumber(double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0)
        return QStringLiteral("0");
    // before counts the integer digits, at least 1; decimals fill up to 15 digits, capped at 8:
    // 1234.5 gives 4 digits, 8 decimals, "1234.50000000", trimmed to "1234.5"; 0.000123 gives 1
    // digit and "0.000123".
    const int before = std::max(1, static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1);
    QString text = QString::number(value, 'f', std::clamp(15 - before, 0, kMaxDecimals));
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // A tiny negative value such as -0.000000001 rounds to "-0.00000000", trims to "-0" and is
    // written as "0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

ReportCsvFiles::ReportCsvFiles(SaveFile& main, SaveFile* documents)
    : main_(main)
    , documents_(documents) {}

void ReportCsvFiles::writeMain(db::Query& main) {
    writeCsvHeader(main, main_);
    writeCsvRows(main, main_);
}

void ReportCsvFiles::writeDocuments(db::Query& documents) {
    if (!documents_)
        return;
    if (!documentsHeader_) {
        writeCsvHeader(documents, *documents_);
        documentsHeader_ = true;
    }
    writeCsvRows(documents, *documents_);
}

void ReportCsvFiles::finish(AdvanceReportQueries& queries) {
    // A key of 0 binds the documents query only so that its columns give the header.
    if (documents_ && !documentsHeader_) {
        // No title: the header still names the columns.
        db::Query& docs = queries.bindDocuments(0);
        docs.open();
        writeDocuments(docs);
        docs.close();
    }
}

void exportReportCsv(AdvanceReportQueries& queries, const ReportParameters& parameters, SaveFile& csv,
                     SaveFile* documents, const std::function<void(int, int)>& progress) {
    if (const auto refusal = AdvanceReportQueries::checkPeriod(parameters.from, parameters.to))
        throw Error(refusal->message);
    // Documents are only exported with the analytic form.
    if (documents && parameters.form != ReportForm::Analytic)
        throw Error(QStringLiteral("The documents of each title belong to the analytic form"));
    db::Query& main = queries.bind(parameters);
    main.open();
    ReportCsvFiles files(csv, documents);
    files.writeMain(main);
    if (files.wantsDocuments()) {
        // The row count is asked for only when someone listens for progress.
        const int titles = progress ? main.recordCount() : 0;
        int done = 0;
        for (main.first(); !main.eof(); main.next()) {
            // The main query's current row number is the row whose CHAVE selects the documents.
            db::Query& docs = queries.openDocuments(main.recNo());
            files.writeDocuments(docs);
            docs.close();
            if (progress)
                progress(++done, titles);
        }
    }
    files.finish(queries);
}

void exportReportCsv(AdvanceReportQueries& queries, const ReportParameters& parameters,
                     const QString& csvPath, const QString& documentsPath,
                     const std::function<void(int, int)>& progress) {
    SaveFiles files;
    SaveFile& csv = files.add(std::make_unique<SaveFile>(csvPath));
    SaveFile* documents =
        documentsPath.isEmpty() ? nullptr : &files.add(std::make_unique<SaveFile>(documentsPath));
    exportReportCsv(queries, parameters, csv, documents, progress);
    // Only reached when the export did not throw, so the files are put in place together.
    files.commit();
}

} // namespace fin081::advance_tracking
