/*
 * Builds the analytic and the synthetic report layouts from JSON resources and binds their
 * pipelines to the queries held in AdvanceReportQueries. Each report's before-print event fills
 * the logo, the user caption and the server time. In the analytic report, the detail band binds
 * and reopens the documents query for every row, and two computed fields give balances. prepare
 * must run before printing: it binds the queries and returns the layout for the chosen form, with
 * its check boxes set.
 */
#include "reports/advance_tracking/AdvanceReportLayouts.h"

#include "connection/SharedRoutines.h"
#include "report/LayoutLoader.h"
#include "resources/Resources.h"

namespace fin081::advance_tracking {

namespace {

const QString kLogo = QStringLiteral("ppImageLogo");
const QString kUser = QStringLiteral("ppLabelUsuario");

std::unique_ptr<report::Report> load(const QString& file, const QString& pipeline, db::Query& query) {
    auto layout = std::make_unique<report::Report>(report::LayoutLoader::load(file));
    layout->setPipeline(pipeline, query);
    return layout;
}

// The logo (fetched at most once, a failure leaving the image empty), the user caption and
// the server's time as the time of printing.
void reportStart(report::Report& layout, bool& logoFetched) {
    report::Element& logo = layout.element(kLogo);
    // A hidden logo is never fetched. The flag is set before the fetch, so a failing fetch is not
    // tried again for this layout.
    if (logo.visible && !logoFetched) {
        logoFetched = true;
        try {
            logo.image = LogotipoEmpresa();
        } catch (...) {
            logo.image = QImage(); // a missing logo never stops the report
        }
    }
    layout.element(kUser).text = QStringLiteral("Usuário: ") + UsuarioBanco();
    // The print time comes from the server, not from the local clock.
    layout.setPrintDateTime(DataHoraServidor());
}

} // namespace

AdvanceReportLayouts::AdvanceReportLayouts(AdvanceReportQueries& queries)
    : queries_(queries) {
    initResources();
    ppReport1 = load(QStringLiteral(":/reports/acompanhamento_analitico.json"),
                     QStringLiteral("ppDBPipeline1"), queries.Q_Relatorio);
    ppReport1->setPipeline(QStringLiteral("ppDBPipeline3"), queries.Q_SubRelatorio);
    // These two elements are kept so the detail band can set them on every row without looking
    // them up.
    pending1_ = &ppReport1->element(QStringLiteral("myCheckBox1"));
    compensated1_ = &ppReport1->element(QStringLiteral("myCheckBox2"));
    ppReport1->setBeforePrint([this] { ppReport1BeforePrint(); });
    ppReport1->setBandBeforePrint(QStringLiteral("ppDetailBand1"), [this] { ppDetailBand1BeforePrint(); });
    // The group bands' events of the layout do nothing.
    ppReport1->setBandAfterPrint(QStringLiteral("ppGroupFooterBand1"), [] {});
    ppReport1->setBandBeforePrint(QStringLiteral("ppGroupFooterBand2"), [] {});
    // Balance = sum − compensated − reimbursed. For example, 1000, 300 and 200 give 500.
    const auto balance = [](const QString& sum, const QString& compensated, const QString& reimbursed) {
        return [=](const report::Values& v) {
            return QVariant(v.number(sum) - v.number(compensated) - v.number(reimbursed));
        };
    };
    ppReport1->setCompute(QStringLiteral("SaldoFornecedor"),
                          balance(QStringLiteral("SomaAdiantamento"), QStringLiteral("MaxCompensado"),
                                  QStringLiteral("MaxResarcido")));
    ppReport1->setCompute(QStringLiteral("SaldoGeral"),
                          balance(QStringLiteral("TotalAdiantamento"), QStringLiteral("TotalCompensado"),
                                  QStringLiteral("TotalResarcido")));

    ppReport2 = load(QStringLiteral(":/reports/acompanhamento_sintetico.json"),
                     QStringLiteral("ppDBPipeline2"), queries.Q_RelatorioSintetico);
    ppReport2->setBeforePrint([this] { ppReport2BeforePrint(); });
}

AdvanceReportLayouts::~AdvanceReportLayouts() = default;

report::Report& AdvanceReportLayouts::prepare(const ReportParameters& parameters) {
    parameters_ = parameters;
    queries_.bind(parameters);
    // Any form other than Analytic uses the synthetic report.
    const bool analytic = parameters.form == ReportForm::Analytic;
    report::Report& layout = analytic ? *ppReport1 : *ppReport2;
    // The analytic layout uses check boxes 1 and 2, the synthetic layout 3 and 4.
    layout.element(analytic ? QStringLiteral("myCheckBox1") : QStringLiteral("myCheckBox3")).checked =
        parameters.pending;
    layout.element(analytic ? QStringLiteral("myCheckBox2") : QStringLiteral("myCheckBox4")).checked =
        parameters.compensated;
    return layout;
}

void AdvanceReportLayouts::ppReport1BeforePrint() {
    reportStart(*ppReport1, logo1Fetched_);
}

void AdvanceReportLayouts::ppReport2BeforePrint() {
    reportStart(*ppReport2, logo2Fetched_);
}

// The current title's documents: the query bound again with its key, then opened.
void AdvanceReportLayouts::ppDetailBand1BeforePrint() {
    // The key is read from the main query's current row.
    const double chave = queries_.Q_Relatorio.field(QStringLiteral("CHAVE")).asFloat();
    db::Query& documents = queries_.bindDocuments(chave);
    // The check boxes are set again on every detail row.
    pending1_->checked = parameters_.pending;
    compensated1_->checked = parameters_.compensated;
    // Opening runs the query's before-open hook, which applies the ordering of the current run.
    documents.open();
}

} // namespace fin081::advance_tracking
