#include "reports/advance_tracking/UnattendedReport.h"

#include "connection/SharedRoutines.h"
#include "db/Error.h"
#include "db/Query.h"
#include "report/Generator.h"
#include "report/ReportOutput.h"
#include "reports/advance_tracking/AdvanceReportLayouts.h"
#include "reports/advance_tracking/AdvanceReportQueries.h"
#include "reports/advance_tracking/ReportCsv.h"
#include "reports/advance_tracking/ReportQueries.h"
#include "windows/XlsxExport.h"

#include <QScopeGuard>
#include <optional>

namespace fin081::advance_tracking {

namespace {
// The companies the window's list offers: the permitted ones and 0 for all.
bool offeredCompany(double company) {
    db::Query q(db::kDataBaseAlias);
    q.setText(empresaSql());
    q.open();
    for (q.first(); !q.eof(); q.next())
        if (q.field(QStringLiteral("CODIGO")).asFloat() == company)
            return true;
    return false;
}

// The main query's rows through the export dialog's writer; rows already read for the CSV
// serve again.
void writeXlsx(AdvanceReportQueries& queries, const ReportParameters& parameters, const QString& path) {
    db::Query& main =
        parameters.form == ReportForm::Analytic ? queries.Q_Relatorio : queries.Q_RelatorioSintetico;
    if (!main.isActive())
        queries.bind(parameters).open();
    XlsxWriter().writeRows(main, path);
}
} // namespace

ReportParameters resolve(const UnattendedChoices& choices) {
    ReportParameters p;
    p.form = choices.form;
    p.company = choices.company ? *choices.company : EmpresaPadrao().toDouble();
    if (!offeredCompany(p.company))
        throw Error(QStringLiteral("Empresa %1 não permitida ao usuário").arg(p.company));
    p.supplier = choices.supplier;
    p.commitment = choices.commitment;
    if (p.commitment != 0)
        if (const auto refusal = AdvanceReportQueries::checkCommitment(p.commitment).refusal)
            throw Error(refusal->message);
    const QDate today = DataHoraServidor().date();
    p.from = choices.from.value_or(today);
    p.to = choices.to.value_or(today);
    p.base = choices.base.value_or(today);
    if (const auto refusal = AdvanceReportQueries::checkPeriod(p.from, p.to))
        throw Error(refusal->message);
    p.network = choices.network;
    p.pending = choices.pending;
    p.compensated = choices.compensated;
    p.ordering = choices.ordering;
    return p;
}

void runUnattended(const UnattendedChoices& choices, const std::function<void(int, int)>& progress) {
    if (choices.csv.isEmpty() && choices.pdf.isEmpty() && choices.png.isEmpty() && choices.xlsx.isEmpty())
        throw Error(QStringLiteral("No output file chosen"));
    const ReportParameters parameters = resolve(choices);
    AdvanceReportQueries queries;
    if (choices.pdf.isEmpty() && choices.png.isEmpty()) {
        if (!choices.csv.isEmpty())
            exportReportCsv(queries, parameters, choices.csv, choices.documentsCsv, progress);
        if (!choices.xlsx.isEmpty())
            writeXlsx(queries, parameters, choices.xlsx);
        return;
    }
    // The layout runs the queries; the other files take their rows as it goes, so that every
    // query runs once: the documents as each title's query opens (a whole PDF prints every
    // title), the main query's rows once the layout is done with it.
    // A picture of the first page alone prints only that page's titles: then the documents
    // run apart, after it.
    const bool csvWithLayout =
        !choices.csv.isEmpty() && (choices.documentsCsv.isEmpty() || !choices.pdf.isEmpty());
    std::optional<ReportCsvFiles> csv;
    if (csvWithLayout)
        csv.emplace(choices.csv, choices.documentsCsv);
    AdvanceReportLayouts layouts(queries);
    report::Generator generator(layouts.prepare(parameters));
    if (progress)
        generator.setProgressHandler([&](const report::Progress& p) { progress(p.rows, p.rowCount); });
    if (csv && csv->wantsDocuments())
        queries.Q_SubRelatorio.setAfterOpen([&csv](db::Query& documents) {
            csv->writeDocuments(documents);
            documents.first();
        });
    const auto unhook = qScopeGuard([&queries] { queries.Q_SubRelatorio.setAfterOpen({}); });
    if (!choices.png.isEmpty())
        report::writePageImage(generator, 1, choices.png);
    if (!choices.pdf.isEmpty())
        report::writePdf(generator, choices.pdf);
    db::Query& main =
        parameters.form == ReportForm::Analytic ? queries.Q_Relatorio : queries.Q_RelatorioSintetico;
    if (csv) {
        if (!main.isActive())
            queries.bind(parameters).open();
        csv->writeMain(main);
        csv->commit(queries);
    }
    if (!choices.xlsx.isEmpty())
        writeXlsx(queries, parameters, choices.xlsx);
    if (!choices.csv.isEmpty() && !csvWithLayout)
        exportReportCsv(queries, parameters, choices.csv, choices.documentsCsv, progress);
}

} // namespace fin081::advance_tracking
