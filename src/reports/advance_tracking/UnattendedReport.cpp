#include "reports/advance_tracking/UnattendedReport.h"

#include "connection/SharedRoutines.h"
#include "db/Error.h"
#include "db/Query.h"
#include "engine/Generator.h"
#include "engine/ReportOutput.h"
#include "frame/SaveFile.h"
#include "reports/advance_tracking/AdvanceReportLayouts.h"
#include "reports/advance_tracking/AdvanceReportQueries.h"
#include "reports/advance_tracking/ReportCsv.h"
#include "reports/advance_tracking/ReportQueries.h"
#include "windows/XlsxExport.h"

#include <QScopeGuard>
#include <memory>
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

// The main query's rows through the export dialog's writer, on the one worksheet (the dialog's
// empty ones count its exports); rows already read for the CSV serve again.
void writeXlsx(AdvanceReportQueries& queries, const ReportParameters& parameters, SaveFile& file) {
    db::Query& main = queries.main(parameters.form);
    if (!main.isActive())
        queries.bind(parameters).open();
    writeReportRows(main, file);
}

// An output of the run, "-" for standard output; null when not chosen.
SaveFile* output(SaveFiles& files, const QString& path) {
    if (path.isEmpty())
        return nullptr;
    return &files.add(path == u"-" ? SaveFile::standardOutput() : std::make_unique<SaveFile>(path));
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

void runUnattended(const UnattendedChoices& choices,
                   const std::function<void(const RunProgress&)>& onProgress) {
    std::function<void(int, int)> progress; // the CSV's documents: titles done of their number
    if (onProgress)
        progress = [&onProgress](int done, int all) { onProgress(RunProgress{done, all, 0}); };
    if (choices.csv.isEmpty() && choices.pdf.isEmpty() && choices.png.isEmpty() && choices.xlsx.isEmpty())
        throw Error(QStringLiteral("No output file chosen"));
    // Every file is ready before the run, so that a place that refuses one stops the run before
    // it starts; they take their places together at its end, all of them or none.
    SaveFiles files;
    SaveFile* const csv = output(files, choices.csv);
    SaveFile* const documents = csv ? output(files, choices.documentsCsv) : nullptr;
    SaveFile* const pdf = output(files, choices.pdf);
    SaveFile* const png = output(files, choices.png);
    SaveFile* const xlsx = output(files, choices.xlsx);
    const ReportParameters parameters = resolve(choices);
    AdvanceReportQueries queries;
    if (!pdf && !png) {
        if (csv)
            exportReportCsv(queries, parameters, *csv, documents, progress);
        if (xlsx)
            writeXlsx(queries, parameters, *xlsx);
        files.commit();
        return;
    }
    // The layout runs the queries; the other files take their rows as it goes, so that every
    // query runs once: the documents as each title's query opens (a whole PDF prints every
    // title), the main query's rows once the layout is done with it.
    // A picture of the first page alone prints only that page's titles: then the documents
    // run apart, after it.
    const bool csvWithLayout = csv && (!documents || pdf);
    std::optional<ReportCsvFiles> csvFiles;
    if (csvWithLayout)
        csvFiles.emplace(*csv, documents);
    AdvanceReportLayouts layouts(queries);
    engine::Generator generator(layouts.prepare(parameters));
    if (onProgress)
        generator.setProgressHandler([&onProgress](const engine::Progress& p) {
            onProgress(RunProgress{p.rows, p.rowCount, p.pages});
        });
    if (csvFiles && csvFiles->wantsDocuments())
        queries.Q_SubRelatorio.setAfterOpen([&csvFiles](db::Query& titleDocuments) {
            csvFiles->writeDocuments(titleDocuments);
            titleDocuments.first();
        });
    const auto unhook = qScopeGuard([&queries] { queries.Q_SubRelatorio.setAfterOpen({}); });
    if (png)
        engine::writePageImage(generator, 1, *png);
    if (pdf)
        engine::writePdf(generator, *pdf);
    db::Query& main = queries.main(parameters.form);
    if (csvFiles) {
        if (!main.isActive())
            queries.bind(parameters).open();
        csvFiles->writeMain(main);
        csvFiles->finish(queries);
    }
    if (xlsx)
        writeXlsx(queries, parameters, *xlsx);
    if (csv && !csvWithLayout)
        exportReportCsv(queries, parameters, *csv, documents, progress);
    files.commit();
}

} // namespace fin081::advance_tracking
