/*
 * Builds the report-parameter window. Its toolbar holds Visualiza, Imprime, the hidden Exportar
 * and Envia, Sair, then a divider. Most texts come from per-language tables: Portuguese at
 * construction, then the dispatcher's language. FormCreate routes the Visualiza and Imprime clicks
 * through runGuarded, which blocks a second run while one is in progress and calls the overridable
 * click handlers. Preview and PrintReport generate a report with progress feedback. The print
 * dialog and its printer are created on first use.
 */
#include "windows/C_Print_Form5.h"

#include "engine/Generator.h"
#include "engine/ReportPageSource.h"
#include "ui/PrintDialog.h"
#include "ui/ReportPrinter.h"
#include "ui/ReportViewer.h"
#include "windows/PrintProgress.h"
#include "windows/U_Preview.h"

#include "connection/LanguageDispatcher.h"
#include "frame/Application.h"
#include "ui/ActiveControl.h"
#include "ui/FormLook.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarPanel.h"

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>

namespace fin081 {

namespace {

// Each table holds one text per language; in() picks the one for a Language.
const Translation caption{"Relatorio", "Reporte", "Report"};
const Translation visualizaCaption{"&Visualiza", "&Ver", "&View"};
const Translation imprimeCaption{"&Imprime", "&Imprime", "&Print"};
const Translation enviaCaption{"&Envia", "&Envia", "&Send"};
const Translation sairCaption{"&Sair", "&Salir", "E&xit"};
const Translation visualizaHint{"Exibir o relatório em vídeo", "Vea el informe en video",
                                "View the report on video"};
const Translation imprimeHint{"Imprimir o relatório", "Imprimir el informe", "Print the report"};
const Translation enviaHint{"Enviar E-mail", "Enviar correo", "Send E-mail"};
const Translation sairHint{"Fechar a janela", "Cierre la ventana", "Close the window"};

} // namespace

TF_Print_Form5::TF_Print_Form5(QWidget* parent, LanguageDispatcher* dispatcher)
    : ui::TForm(parent)
    , dispatcher_(dispatcher) {
    setObjectName(QStringLiteral("F_Print_Form5"));
    // Portuguese is set first, so the window has texts even when there is no dispatcher.
    setWindowTitle(QString::fromUtf8(caption.in(Language::Portuguese)));
    ui::applyFormLook(this, Qt::black);
    setBorderStyle(false, ui::biSystemMenu);
    setClientSize(481, 199);
    setKeyPreview(true);

    Panel_ToolBar = new ui::TToolBarPanel(this);
    Panel_TopToolBar = Panel_ToolBar->Panel_TopToolBar;
    ToolBar1 = Panel_ToolBar->ToolBar1;
    Bevel_Panel = Panel_ToolBar->Bevel_Panel;
    B_Visualiza = Panel_ToolBar->addButton(
        QStringLiteral("B_Visualiza"), QString::fromUtf8(visualizaCaption.in(Language::Portuguese)),
        QString::fromUtf8(visualizaHint.in(Language::Portuguese)), ui::Glyph::View);
    B_Imprime = Panel_ToolBar->addButton(
        QStringLiteral("B_Imprime"), QString::fromUtf8(imprimeCaption.in(Language::Portuguese)),
        QString::fromUtf8(imprimeHint.in(Language::Portuguese)), ui::Glyph::Print);
    // Exportar has no translation table, so applyLanguage leaves its caption and hint as set here.
    B_Exportar = Panel_ToolBar->addButton(QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"),
                                          QStringLiteral("Exportar"), ui::Glyph::Export);
    // Hidden items take no room, so the visible buttons close up.
    B_Exportar->setVisible(false);
    B_Envia = Panel_ToolBar->addButton(
        QStringLiteral("B_Envia"), QString::fromUtf8(enviaCaption.in(Language::Portuguese)),
        QString::fromUtf8(enviaHint.in(Language::Portuguese)), ui::Glyph::Send);
    B_Envia->setVisible(false);
    B_Sair = Panel_ToolBar->addButton(QStringLiteral("B_Sair"),
                                      QString::fromUtf8(sairCaption.in(Language::Portuguese)),
                                      QString::fromUtf8(sairHint.in(Language::Portuguese)), ui::Glyph::Exit);
    // The divider is the last item, after Sair.
    ToolButton1 = Panel_ToolBar->addDivider(QStringLiteral("ToolButton1"));
    setTopPanel(Panel_ToolBar);
    connect(B_Sair, &QAbstractButton::clicked, this, guard(this, [this](bool) { B_SairClick(B_Sair); }));

    // The message boxes follow this window's language while it lives.
    messageTexts_.setInstalled(true);
    // Without a dispatcher the texts stay Portuguese. dispatcher_ is a QPointer, so it reads null
    // once the dispatcher is destroyed.
    if (dispatcher_) {
        connect(dispatcher_, &LanguageDispatcher::languageChanged, this,
                guard(this, [this](Language language) { applyLanguage(language); }));
        // Applies the current language at once rather than waiting for a change. Called from the
        // constructor, the virtual call reaches only this class's version.
        applyLanguage(dispatcher_->activeLanguage());
    }

    // FormCreate runs after every button exists, because it connects to them.
    guarded(this, [this] { FormCreate(this); });
}

TF_Print_Form5::~TF_Print_Form5() {
    // The dialog goes before the printer it was built on; Qt's child cleanup would reach it only
    // after this body.
    delete printDialog_;
    delete printer_;
}

void TF_Print_Form5::FormCreate(QObject*) {
    // Lets pending events be handled before the handlers are connected.
    QCoreApplication::processEvents();
    // The stored functions call the virtual handlers through this at click time, after
    // construction has finished, so a descendant's overrides are the ones reached.
    EventoVisualizaFilho = [this](QObject* Sender) { B_VisualizaClick(Sender); };
    EventoImprimeFilho = [this](QObject* Sender) { B_ImprimeClick(Sender); };
    connect(B_Visualiza, &QAbstractButton::clicked, this,
            guard(this, [this](bool) { runGuarded(B_Visualiza, EventoVisualizaFilho); }));
    connect(B_Imprime, &QAbstractButton::clicked, this,
            guard(this, [this](bool) { runGuarded(B_Imprime, EventoImprimeFilho); }));
    // Starts with no run in progress.
    BotaoClicado = false;
}

void TF_Print_Form5::runGuarded(QObject* Sender, const RunHandler& handler) {
    // The focused field's exit handler runs now; whatever it raises ends inside the focus
    // change, and the run goes on.
    ui::clearActiveControl(this);
    if (BotaoClicado)
        Abort(); // a run is in progress: the click is ignored without a word
    // A run can handle events while it works (Preview's progress handler does), so a second click
    // could arrive mid-run; the flag marks the run. The scope guard clears it on return and on an
    // exception, so a failed run does not leave the buttons blocked.
    BotaoClicado = true;
    const auto done = qScopeGuard([this] { BotaoClicado = false; });
    handler(Sender);
}

void TF_Print_Form5::FormShow(QObject*) {}

// Empty here; a descendant overrides it to run its report.
void TF_Print_Form5::B_VisualizaClick(QObject*) {}

void TF_Print_Form5::B_ImprimeClick(QObject*) {}

void TF_Print_Form5::B_SairClick(QObject*) {
    close();
}

void TF_Print_Form5::FormKeyPress(QObject*, QChar& Key) {
    EnterAsTab(Key);
}

QPrintDialog* TF_Print_Form5::PrintDialog1() {
    if (!printDialog_) {
        printer_ = new QPrinter;
        printDialog_ = new QPrintDialog(printer_, this);
        printDialog_->setObjectName(QStringLiteral("PrintDialog1"));
        // Lets the user pick a page range.
        printDialog_->setOption(QAbstractPrintDialog::PrintPageRange, true);
    }
    return printDialog_;
}

void TF_Print_Form5::B_ConfiguraClick(QObject*) {
    // The result is not used; the chosen settings stay in printer_ for later prints.
    PrintDialog1()->exec();
}

void TF_Print_Form5::ToolButton6Click(QObject*) {
    close();
}

void TF_Print_Form5::Preview(QObject*, engine::Report* Report) {
    // The lambdas below use F_Preview without capturing it, so it is not a member of this window.
    // It comes from the application's createForm when an application exists, or otherwise is
    // created with no parent.
    F_Preview = TApplication::instance() ? TApplication::instance()->createForm<TF_Preview>()
                                         : new TF_Preview(nullptr);
    // Released once control is back in the event loop, however the showing ends.
    const auto release = qScopeGuard([] {
        if (F_Preview)
            F_Preview->deleteLater();
    });
    // The page source generates the report. Its generator is also handed to ui::print when the
    // user prints from the preview.
    engine::ReportPageSource pages(*Report);
    // The status line follows the generation, and the window stays responsive (and closable).
    pages.setProgressHandler([](const engine::Progress& progress) {
        if (F_Preview)
            F_Preview->ppViewer1->showProgress(progress.pages);
        // Handling events between progress steps keeps the status line painted and lets the window
        // react to input.
        QCoreApplication::processEvents();
    });
    // The print callback holds pages by reference; this is valid because Execute shows the preview
    // modally and returns before pages goes out of scope.
    F_Preview->Execute(
        pages, [&pages, Report] { ui::print(*Report, ui::printDialog(F_Preview), &pages.generator()); });
}

bool TF_Print_Form5::PrintReport(engine::Report* Report) {
    // The progress dialog follows the generator and uses the window's current language.
    PrintProgress progress(this, language_);
    engine::Generator generator(*Report);
    progress.follow(generator);
    try {
        // Only the Printed outcome counts as success; every other outcome returns false.
        return ui::print(*Report, ui::printDialog(this), &generator) == ui::PrintOutcome::Printed;
    } catch (const Error&) {
        // An error raised while the user had not cancelled is passed on unchanged.
        if (!progress.cancelled())
            throw;
        return false; // the generation's error says only that it stopped
    }
}

void TF_Print_Form5::applyLanguage(Language language) {
    // An unknown language leaves language_ and every text as they were.
    if (!isKnown(language))
        return;
    // Stored first; PrintReport reads it for the progress dialog.
    language_ = language;
    setWindowTitle(QString::fromUtf8(caption.in(language)));
    B_Visualiza->setText(QString::fromUtf8(visualizaCaption.in(language)));
    B_Visualiza->setHint(QString::fromUtf8(visualizaHint.in(language)));
    B_Imprime->setText(QString::fromUtf8(imprimeCaption.in(language)));
    B_Imprime->setHint(QString::fromUtf8(imprimeHint.in(language)));
    B_Envia->setText(QString::fromUtf8(enviaCaption.in(language)));
    B_Envia->setHint(QString::fromUtf8(enviaHint.in(language)));
    B_Sair->setText(QString::fromUtf8(sairCaption.in(language)));
    B_Sair->setHint(QString::fromUtf8(sairHint.in(language)));
    // Message boxes switch language as well, because messageTexts_ was installed in the
    // constructor.
    messageTexts_.setLanguage(language);
}

} // namespace fin081
