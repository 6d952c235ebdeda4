#pragma once

#include <QString>
#include <functional>

namespace fin081 {
class SaveFile;
}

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
// documents as their query opens (the header before the first title's). The files are their
// owner's to put in place once finish() has completed them.
class ReportCsvFiles {
public:
    ReportCsvFiles(SaveFile& main, SaveFile* documents); // documents may be null

    bool wantsDocuments() const { return documents_ != nullptr; }
    void writeMain(db::Query& main);           // every row from the first
    void writeDocuments(db::Query& documents); // the rows of one title, from the first
    // Writes the documents' header if no title gave it (queries: for the columns).
    void finish(AdvanceReportQueries& queries);

private:
    SaveFile& main_;
    SaveFile* documents_;
    bool documentsHeader_ = false;
};

// Runs the report as the window would and writes its rows: the main query's to csv, and (when
// documents is not null) the documents of every title of the main query, in the order the
// report prints them. The files are the caller's to put in place. progress, when given, hears
// of every title whose documents were read (done, of all). Throws Error.
void exportReportCsv(AdvanceReportQueries& queries, const ReportParameters& parameters, SaveFile& csv,
                     SaveFile* documents, const std::function<void(int, int)>& progress = {});
// The same into files by their paths (documentsPath may be empty), both in place when complete
// or neither.
void exportReportCsv(AdvanceReportQueries& queries, const ReportParameters& parameters,
                     const QString& csvPath, const QString& documentsPath,
                     const std::function<void(int, int)>& progress = {});

} // namespace fin081::advance_tracking
