#pragma once

#include "engine/Report.h"
#include "reports/advance_tracking/AdvanceReportQueries.h"
#include "reports/advance_tracking/ReportParameters.h"

#include <memory>

namespace fin081::advance_tracking {

// The report's two layouts over the controller's queries, with their events: the analytic
// one (ppReport1 over Q_Relatorio, each title's documents from Q_SubRelatorio) and the
// synthetic one (ppReport2 over Q_RelatorioSintetico). Widget-free, so that the report window
// and the unattended run print the very same layouts. Each layout fetches the company logo at
// most once in the life of this object (the window's).
class AdvanceReportLayouts {
public:
    explicit AdvanceReportLayouts(AdvanceReportQueries& queries);
    ~AdvanceReportLayouts();
    AdvanceReportLayouts(const AdvanceReportLayouts&) = delete;
    AdvanceReportLayouts& operator=(const AdvanceReportLayouts&) = delete;

    // Starts a run with these parameters: binds the chosen form's query, left closed (the
    // layout opens it, which applies the ordering), and sets that layout's header check boxes.
    // Returns the layout to print.
    engine::Report& prepare(const ReportParameters& parameters);

    std::unique_ptr<engine::Report> ppReport1;
    std::unique_ptr<engine::Report> ppReport2;

private:
    void ppReport1BeforePrint();
    void ppReport2BeforePrint();
    void ppDetailBand1BeforePrint(const engine::Row& title);
    // With no row, the header's fields show the chosen parameters, as the rows would.
    void headerWithoutRows(engine::Report& layout, db::Query& query, const QString& supplierSeparator);

    // A form's layout, over the form's query, and its header check boxes.
    struct FormLayout {
        engine::Report* layout = nullptr;
        engine::Element* pending = nullptr;     // myCheckBox1, myCheckBox3
        engine::Element* compensated = nullptr; // myCheckBox2, myCheckBox4
    };
    const FormLayout& formLayout(ReportForm form) const;

    AdvanceReportQueries& queries_;
    FormLayout analytic_;
    FormLayout synthetic_;
    // Set before the fetch: a failed fetch is not tried again.
    bool logo1Fetched_ = false;
    bool logo2Fetched_ = false;
};

} // namespace fin081::advance_tracking
