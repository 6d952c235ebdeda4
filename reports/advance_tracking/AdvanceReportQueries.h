#pragma once

#include "db/Query.h"
#include "reports/advance_tracking/ReportParameters.h"

#include <QString>
#include <optional>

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
    // Closes the three queries, keeping their parameters: once a run is over, its rows (the
    // whole main query's) are given back instead of waiting in memory for the next run.
    void close();

    db::Query Q_Relatorio;
    db::Query Q_SubRelatorio;
    db::Query Q_RelatorioSintetico;

private:
    void applyOrdering(db::Query& query) const;
    static void bindCommon(db::Query& query, const ReportParameters& parameters);

    ReportParameters run_;
};

} // namespace fin081::advance_tracking
