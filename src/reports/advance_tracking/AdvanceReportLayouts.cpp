/*
 * Builds the two printable layouts from their resource files over the queries object's queries and
 * hooks their events: each layout's start fills the logo, the user caption and the print time; the
 * analytic detail band opens each title's documents; two computed fields give balances; the header
 * band fills itself from the parameters when its query is open with no rows. prepare() binds a run
 * through the queries object, then sets the chosen form's header check boxes from the run's
 * parameters and returns that layout. FormLayout keeps pointers to elements fetched from the
 * layouts once, in the constructor, and prepare() and the detail band write through them.
 */
#include "reports/advance_tracking/AdvanceReportLayouts.h"

#include "connection/SharedRoutines.h"
#include "engine/DisplayFormat.h"
#include "engine/LayoutLoader.h"
#include "resources/Resources.h"

namespace fin081::advance_tracking {

namespace {

const QString kLogo = QStringLiteral("ppImageLogo");
const QString kUser = QStringLiteral("ppLabelUsuario");
const QString kHeader = QStringLiteral("ppHeaderBand1");

// The cast truncates toward zero, so a code held as a double prints without decimals: 12.0 gives
// "12", 12.9 gives "12".
QString code(double value) {
    return QString::number(qlonglong(value));
}

// The named pipeline of the loaded layout reads from the given query; the caller owns the returned
// layout.
std::unique_ptr<engine::Report> load(const QString& file, const QString& pipeline, db::Query& query) {
    auto layout = std::make_unique<engine::Report>(engine::LayoutLoader::load(file));
    layout->setPipeline(pipeline, query);
    return layout;
}

// The logo (fetched at most once, a failure leaving the image empty), the user caption and
// the server's time as the time of printing.
void reportStart(engine::Report& layout, bool& logoFetched) {
    engine::Element& logo = layout.element(kLogo);
    if (logo.visible && !logoFetched) {
        logoFetched = true;
        try {
            logo.image = LogotipoEmpresa();
        } catch (...) {
            logo.image = QImage(); // a missing logo never stops the report
        }
    }
    // The caption and the print time are set again at every start of the report, so a reprint
    // shows the current user and server time.
    layout.element(kUser).text = QStringLiteral("Usuário: ") + UsuarioBanco();
    layout.setPrintDateTime(DataHoraServidor());
}

} // namespace

AdvanceReportLayouts::AdvanceReportLayouts(AdvanceReportQueries& queries)
    : queries_(queries) {
    initResources();
    ppReport1 = load(QStringLiteral(":/reports/acompanhamento_analitico.json"),
                     QStringLiteral("ppDBPipeline1"), queries.main(ReportForm::Analytic));
    // A second pipeline over Q_SubRelatorio, which the detail band's event reopens for each title
    // before its documents print.
    ppReport1->setPipeline(QStringLiteral("ppDBPipeline3"), queries.Q_SubRelatorio);
    ppReport1->setBeforePrint([this] { ppReport1BeforePrint(); });
    ppReport1->setBandBeforePrint(QStringLiteral("ppDetailBand1"),
                                  [this](const engine::Row& title) { ppDetailBand1BeforePrint(title); });
    // The group bands' events of the layout do nothing.
    ppReport1->setBandAfterPrint(QStringLiteral("ppGroupFooterBand1"), [] {});
    ppReport1->setBandBeforePrint(QStringLiteral("ppGroupFooterBand2"), [] {});
    // Each computed field is its first value minus the other two, for example 1000 - 300 - 200 =
    // 500.
    const auto balance = [](const QString& sum, const QString& compensated, const QString& reimbursed) {
        return [=](const engine::Values& v) {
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
                     QStringLiteral("ppDBPipeline2"), queries.main(ReportForm::Synthetic));
    ppReport2->setBeforePrint([this] { ppReport2BeforePrint(); });
    // The element pointers are taken after both layouts are loaded and are what prepare() and the
    // detail band write the check states through.
    analytic_ = {ppReport1.get(), &ppReport1->element(QStringLiteral("myCheckBox1")),
                 &ppReport1->element(QStringLiteral("myCheckBox2"))};
    synthetic_ = {ppReport2.get(), &ppReport2->element(QStringLiteral("myCheckBox3")),
                  &ppReport2->element(QStringLiteral("myCheckBox4"))};

    // The two queries write the supplier's code and name with and without " - " between them.
    ppReport1->setBandBeforePrint(kHeader, [this] {
        headerWithoutRows(*ppReport1, queries_.main(ReportForm::Analytic), QStringLiteral(" - "));
    });
    ppReport2->setBandBeforePrint(
        kHeader, [this] { headerWithoutRows(*ppReport2, queries_.main(ReportForm::Synthetic), QString()); });
}

AdvanceReportLayouts::~AdvanceReportLayouts() = default;

const AdvanceReportLayouts::FormLayout& AdvanceReportLayouts::formLayout(ReportForm form) const {
    // Any form other than Analytic gets the synthetic layout.
    return form == ReportForm::Analytic ? analytic_ : synthetic_;
}

engine::Report& AdvanceReportLayouts::prepare(const ReportParameters& parameters) {
    queries_.bind(parameters);
    // Reads back the stored run rather than the argument, so the check boxes match what the
    // queries were bound with.
    const ReportParameters& run = queries_.parameters();
    const FormLayout& form = formLayout(run.form);
    form.pending->checked = run.pending;
    form.compensated->checked = run.compensated;
    return *form.layout;
}

void AdvanceReportLayouts::ppReport1BeforePrint() {
    reportStart(*ppReport1, logo1Fetched_);
}

void AdvanceReportLayouts::ppReport2BeforePrint() {
    reportStart(*ppReport2, logo2Fetched_);
}

// The current title's documents: the run's documents query with its key, then opened.
void AdvanceReportLayouts::ppDetailBand1BeforePrint(const engine::Row& title) {
    // The analytic check boxes are set again from the run at every title, so they follow the
    // parameters of the run being printed.
    analytic_.pending->checked = queries_.parameters().pending;
    analytic_.compensated->checked = queries_.parameters().compensated;
    // The row's number is taken as the title's row in Q_Relatorio, where openDocuments reads its
    // CHAVE.
    queries_.openDocuments(title.number());
}

// The header's columns as the queries compute them from the parameters and a row's names.
void AdvanceReportLayouts::headerWithoutRows(engine::Report& layout, db::Query& query,
                                             const QString& supplierSeparator) {
    // Only an open query without rows needs this; with rows, the header's fields come from the
    // row's own columns.
    if (!query.isActive() || !query.isEmpty())
        return;
    const ReportParameters& p = queries_.parameters();
    // Keys are upper-case field names; a 0 parameter stands for every value, otherwise the code
    // and its name: company 3 gives "( 3 ) - " followed by its name.
    const QHash<QString, QVariant> values{
        {QStringLiteral("RAZAO_SOCIAL_EMPRESA"),
         p.company == 0
             ? QStringLiteral("< TODAS >")
             : QStringLiteral("( %1 ) - %2")
                   .arg(code(p.company),
                        BuscaDescricao(QStringLiteral("KALDO_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                                       QStringLiteral("CODIGO_EMPRESA"), QString(), p.company)
                            .toString())},
        {QStringLiteral("RAZAO_FORNECEDOR"),
         p.supplier == 0
             ? QStringLiteral("< TODOS >")
             : code(p.supplier) + supplierSeparator + AdvanceReportQueries::supplierName(p.supplier)},
        {QStringLiteral("CONTA_CONTABIL"),
         p.commitment == 0
             ? QStringLiteral("< TODAS >")
             : QStringLiteral("( %1 ) - %2")
                   .arg(code(p.commitment), AdvanceReportQueries::checkCommitment(p.commitment).description)},
        {QStringLiteral("DATA_INICIAL"), p.from},
        {QStringLiteral("DATA_FINAL"), p.to},
        {QStringLiteral("DATA_BASE"), p.base}};
    // Field names are upper-cased before the lookup, so the match ignores case; only data text
    // elements are filled, each with its own display format.
    for (engine::Element& e : layout.band(kHeader).elements) {
        const auto value = values.constFind(e.field.toUpper());
        if (e.kind == engine::ElementKind::DataText && value != values.constEnd())
            e.text = engine::DisplayFormat(e.format).format(*value, false);
    }
}

} // namespace fin081::advance_tracking
