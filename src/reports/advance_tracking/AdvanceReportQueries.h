#pragma once

#include "db/Query.h"
#include "reports/advance_tracking/ReportParameters.h"

#include <QString>
#include <QVariantList>
#include <chrono>
#include <optional>
#include <unordered_map>
#include <vector>

namespace fin081::advance_tracking {

// A value the report refuses, with the warning the user reads.
struct Refusal {
    QString message;
};

// The commitment chosen on the window: its description (empty when there is none) and the
// refusal, if any.
struct CommitmentCheck {
    QString description;
    std::optional<Refusal> refusal;
};

// The report's three queries and what decides how they run, without any widget: the report
// window and the unattended run both drive it. The queries run on Data_Base.
class AdvanceReportQueries {
public:
    AdvanceReportQueries();
    AdvanceReportQueries(const AdvanceReportQueries&) = delete;
    AdvanceReportQueries& operator=(const AdvanceReportQueries&) = delete;

    // "A data inicial não pode ser maior que a final!" when the period ends before it starts.
    static std::optional<Refusal> checkPeriod(const QDate& from, const QDate& to);
    // Looks the commitment up (a code other than 0): missing, inactive, not for finance.
    static CommitmentCheck checkCommitment(double code);
    // The supplier's name; empty when no supplier has the code.
    static QString supplierName(double code);

    // Starts a run: keeps its parameters, closes the chosen form's query and the documents
    // query and binds both with the nine parameters in their order; returns the form's query.
    // The ordering applies when a query opens. Does not check the period.
    db::Query& bind(const ReportParameters& parameters);
    // The run's parameters (the last bind's), which the layouts, the CSV and the workbook read.
    const ReportParameters& parameters() const { return run_; }
    // The main query of a form: Q_Relatorio (analytic) or Q_RelatorioSintetico (synthetic).
    // The one place where the form picks its query; its layout is the one over this query.
    db::Query& main(ReportForm form);
    // The documents of one advance title of the run: Q_SubRelatorio closed, with the title's
    // key as its only new value.
    db::Query& bindDocuments(double chave);
    // Q_SubRelatorio opened on the documents of the title at that row of the analytic query.
    // Where the dialect reads several titles in one statement, the titles of the next rows are
    // read with it; each title's rows are computed as alone and handed out once. Rows held
    // longer than kReadAheadAge, or past a new run, are dropped and read again.
    db::Query& openDocuments(int titleRow);
    // Closes the three queries, keeping their parameters: once a run is over, its rows (the
    // whole main query's) are given back instead of waiting in memory for the next run.
    void close();

    db::Query Q_Relatorio;
    db::Query Q_SubRelatorio;
    db::Query Q_RelatorioSintetico;

    static constexpr int kReadAheadTitles = 50;
    static constexpr std::chrono::milliseconds kReadAheadAge{1000};

private:
    void applyOrdering(db::Query& query) const;
    // Reads the documents of the distinct titles of the analytic query's rows from `row` on.
    void readAhead(int row, int keyColumn);
    bool readsAhead() const { return !documentsAhead_.text().isEmpty(); }
    static void bindCommon(db::Query& query, const ReportParameters& parameters);

    ReportParameters run_;
    // The documents of several titles in one statement (no text where the dialect has none).
    db::Query documentsAhead_;
    std::unordered_map<qint64, std::vector<QVariantList>> held_; // title key -> its rows
    QList<db::Column> heldColumns_;
    std::chrono::steady_clock::time_point heldSince_;
};

} // namespace fin081::advance_tracking
