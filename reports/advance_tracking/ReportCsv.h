#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace fin081::db {
class Query;
}

namespace fin081::advance_tracking {

class AdvanceReportQueries;
struct ReportParameters;

// Plain CSV of a query's rows, for programs that check the figures: UTF-8, a header of the
// column names in upper case, one line per row in query order, ISO dates, numbers with a dot
// and no thousands separator (15 significant digits, the precision a double holds, and at most
// 8 decimals, those of the host's rates), empty for NULL; a text is quoted when it holds a
// comma, a quote or a line break. This is how a number is written:
QString csvNumber(double value);

// The report's two CSV files as the report runs: the main query's rows, and each title's
// documents as their query opens (the header before the first title's). Each file is written
// beside its target and appears only on commit(), both complete before either appears; gone
// with this object, an uncommitted file leaves nothing behind.
class ReportCsvFiles {
public:
    ReportCsvFiles(const QString& csvPath, const QString& documentsPath); // documentsPath may be empty
    ~ReportCsvFiles();
    ReportCsvFiles(const ReportCsvFiles&) = delete;
    ReportCsvFiles& operator=(const ReportCsvFiles&) = delete;

    bool wantsDocuments() const;
    void writeMain(db::Query& main);           // every row from the first
    void writeDocuments(db::Query& documents); // the rows of one title, from the first
    // Writes the documents' header if no title gave it (queries: for the columns), then commits.
    void commit(AdvanceReportQueries& queries);

private:
    struct Files;
    std::unique_ptr<Files> files_;
};

// Runs the report as the window would and writes its rows: the main query's to csvPath, and
// (when documentsPath is not empty) the documents of every title of the main query, in the
// order the report prints them. Each file is written beside its target and renamed when
// complete; on any failure nothing is left. progress, when given, hears of every title whose
// documents were read (done, of all). Throws Error.
void exportReportCsv(AdvanceReportQueries& queries, const ReportParameters& parameters,
                     const QString& csvPath, const QString& documentsPath,
                     const std::function<void(int, int)>& progress = {});

} // namespace fin081::advance_tracking
