/*
 * Builds the window that lists accounting inconsistencies: a toolbar with a print button, and a
 * grid fed by Q_Inconsistencia through a QueryModel, with a footer label that holds the row count
 * under the company column. The constructor opens the query. Its after-open hook reshapes the grid
 * and the footer each time the query opens. The same query is the report's data pipeline. The
 * company and period shown in the report's header are read once at construction and copied into
 * report elements just before printing.
 */
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"

#include "connection/SharedRoutines.h"
#include "engine/LayoutLoader.h"
#include "engine/Report.h"
#include "frame/Application.h"
#include "resources/Resources.h"
#include "ui/FormLook.h"
#include "ui/PrintDialog.h"
#include "ui/QueryModel.h"
#include "ui/ReportPrinter.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarPanel.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace fin081 {

// A QPointer, so the global becomes null once the window is deleted, for example after deleteLater
// in the error dialog.
QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

namespace {
struct GridColumn {
    const char* field;
    const char* title;
    // A zero width means the column takes the rest of the grid, through the header's stretched
    // last section.
    int width; // 0: the rest
};
// Listed in display order. Fields the query lacks are skipped, and result columns not listed stay
// hidden.
const GridColumn kColumns[] = {{"CODIGO_EMPRESA", "Empresa", 76},
                               {"DATA", "Data", 74},
                               {"CHAVE", "Chave", 69},
                               {"ESPECIE", "Espécie", 126},
                               {"DOCUMENTO", "Documento", 146},
                               {"DESCRICAO", "Descrição", 0}};
} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* owner)
    : TF_Single_Form5(owner) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setBorderStyle(true, ui::biSystemMenu | ui::biMinimize | ui::biMaximize);
    setClientSize(885, 560);

    ToolButton1 = Panel_ToolBar->addDivider(QStringLiteral("ToolButton1"));
    B_Imprime = Panel_ToolBar->addButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                         QStringLiteral("Imprimir o relatório"), ui::Glyph::Print);
    connect(B_Imprime, &QAbstractButton::clicked, this, guard(this, [this] { B_ImprimeClick(); }));

    // descricao holds the first 250 characters of descricao_erro and feeds the grid's "Descrição"
    // column.
    Q_Inconsistencia.setLines(
        {QStringLiteral("select i.*,"), QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
         QStringLiteral("  from kaldo_fis.inconsistencia_contabilizacao i"),
         QStringLiteral("order by i.data,"), QStringLiteral("         i.especie"), QStringLiteral(" ")});
    // The destructor removes this hook, so the query never calls back into a window being
    // destroyed.
    Q_Inconsistencia.setAfterOpen([this](db::Query&) { afterOpen(); });

    DS_Inconsistencia = new ui::QueryModel(&Q_Inconsistencia, this);
    cxGrid1 = new QTableView(clientArea());
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(DS_Inconsistencia);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setAlternatingRowColors(true);
    cxGrid1->verticalHeader()->hide();
    cxGrid1->verticalHeader()->setDefaultSectionSize(18);
    cxGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Once afterOpen moves "Descrição" to the last visual place, that column takes the remaining
    // width.
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    footer = new QLabel(clientArea());
    footer->setObjectName(QStringLiteral("cxGrid1Footer"));
    footer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    footer->setFrameShape(QFrame::Panel);
    footer->setFrameShadow(QFrame::Sunken);
    // The footer has no layout inside this fixed 20-pixel row, so setGeometry can put it anywhere
    // under a column.
    auto* footerRow = new QWidget(clientArea());
    footerRow->setFixedHeight(20);
    footer->setParent(footerRow);
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(cxGrid1);
    layout->addWidget(footerRow);
    // The footer is placed again on every column resize and every horizontal scroll, so it stays
    // under "Empresa".
    connect(cxGrid1->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placeFooter(); });
    connect(cxGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeFooter(); });

    // Resources are registered before the ":/" path below is loaded.
    initResources();
    Relatorio = std::make_unique<engine::Report>(
        engine::LayoutLoader::load(QStringLiteral(":/reports/inconsistencias.json")));
    // The report reads its rows from this same query, registered under the name Q_Relatorio.
    Relatorio->setPipeline(QStringLiteral("Q_Relatorio"), Q_Inconsistencia);
    Relatorio->setBeforePrint([this] { RelatorioBeforePrint(); });

    // Active as designed: the list opens with the window.
    Q_Inconsistencia.open();
    // Runs after the query is open; lookup errors propagate out of the constructor.
    FormCreateHeader();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
    Q_Inconsistencia.setAfterOpen(nullptr);
}

// Grouped by the default locale: 1234 rows gives "Total:1.234" in a Brazilian locale and
// "Total:1,234" in an English one, with no space after the colon.
QString TF_ProcessarContabilizacaoInconsistencia::footerText(int rows) {
    return QStringLiteral("Total:") + QLocale().toString(rows);
}

// The default company code is converted to double for the name lookup. The date format comes from
// the application when one exists, otherwise from the library's default.
void TF_ProcessarContabilizacaoInconsistencia::FormCreateHeader() {
    sEmpresaContabil = NomeEmpresa(EmpresaPadrao().toDouble());
    const QString format = TApplication::instance() ? TApplication::instance()->shortDateFormat()
                                                    : QString(db::kShortDateFormat);
    const QString from = DataHoraServidor().toString(format);
    const QString to = DataHoraServidor().toString(format);
    sPeriodoContabil = from + QStringLiteral(" a ") + to;
}

void TF_ProcessarContabilizacaoInconsistencia::afterOpen() {
    // Refreshed first, so columnCount matches the newly opened result.
    DS_Inconsistencia->refresh();
    QHeaderView* header = cxGrid1->horizontalHeader();
    for (int c = 0; c < DS_Inconsistencia->columnCount(); ++c)
        cxGrid1->setColumnHidden(c, true);
    int visual = 0;
    // Each column found moves to the next visual place. If CHAVE is missing, ESPECIE takes place
    // 2.
    for (const GridColumn& col : kColumns) {
        const int c = Q_Inconsistencia.fieldIndex(QLatin1String(col.field));
        if (c < 0)
            continue;
        cxGrid1->setColumnHidden(c, false);
        DS_Inconsistencia->setColumnTitle(c, QString::fromUtf8(col.title));
        // moveSection takes visual indices, so the column's current place is looked up from its
        // logical index.
        header->moveSection(header->visualIndex(c), visual++);
        if (col.width > 0)
            header->resizeSection(c, col.width);
    }
    footer->setText(footerText(Q_Inconsistencia.recordCount()));
    placeFooter();
}

void TF_ProcessarContabilizacaoInconsistencia::placeFooter() {
    // Does nothing while the query is closed or lacks CODIGO_EMPRESA.
    const int c =
        Q_Inconsistencia.isActive() ? Q_Inconsistencia.fieldIndex(QStringLiteral("CODIGO_EMPRESA")) : -1;
    if (c < 0)
        return;
    QHeaderView* header = cxGrid1->horizontalHeader();
    // The footer row starts at the grid's outer edge but the viewport starts inside its frame, so
    // the frame width is added. Scrolled right, the position goes negative and the footer slides
    // off to the left.
    footer->setGeometry(header->sectionViewportPosition(c) + cxGrid1->frameWidth(), 0, header->sectionSize(c),
                        20);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    Relatorio->output().deviceType = QStringLiteral("Printer");
    // The printed time comes from the server's clock, like the header's period.
    Relatorio->setPrintDateTime(DataHoraServidor());
    ui::print(*Relatorio, ui::printDialog(this));
}

// Copies the values read at construction into the layout's labels before each print.
void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint() {
    Relatorio->element(QStringLiteral("pplbEmpresa")).text = sEmpresaContabil;
    Relatorio->element(QStringLiteral("pplbPeriodo")).text = sPeriodoContabil;
}

} // namespace fin081
