#pragma once

#include "frame/Language.h"
#include "ui/Form.h"
#include "ui/MessageDialogs.h"
#include "windows/XlsxExport.h"

#include <QPointer>
#include <functional>

class QPrintDialog;
class QPrinter;

namespace fin081 {

class LanguageDispatcher;

namespace db {
class Query;
}
namespace engine {
class Report;
}
namespace ui {
class TSpeedButton;
class TToolBarPanel;
} // namespace ui

// Base of report-parameter windows: the toolbar (Visualiza, Imprime, Exportar and Envia
// hidden, Sair), Enter moving to the next control, the run guard around Visualiza and
// Imprime, Preview, and the toolbar texts in the dispatcher's language. Esc does nothing.
class TF_Print_Form5 : public ui::TForm {
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget* parent = nullptr, LanguageDispatcher* dispatcher = nullptr);
    ~TF_Print_Form5() override;

    // Shows the report in the preview window, modally; Sender is not used. The preview
    // window is released afterwards, also when showing fails.
    void Preview(QObject* Sender, engine::Report* Report);
    // Prints the report as its output settings say (ui::print), showing the progress of
    // a long one in a dialog whose Cancel stops it: nothing is printed and no file is left.
    // False when cancelled there or in the print dialog; errors propagate.
    bool PrintReport(engine::Report* Report);

    // The language the texts are in.
    Language language() const { return language_; }

    QPrintDialog* PrintDialog1(); // created on first use

    // Exports (C_Print_Form5_Export.cpp). The export dialog for the rows and the report,
    // shown modally and released when it closes.
    void exportar_relatorio(db::Query* Q_Registro, engine::Report* ppRelatorio, int NumeroTotalColunas);
    // The open query's rows into an xlsx file (replaced without a question), then offers to
    // open it; a failure is a message, never an error.
    void exportar_excel2(db::Query* Q_Registro, const QString& arquivo);
    // The report printed into a PDF file, after asking before an existing one is replaced.
    // Errors reach the application's handler.
    void exportar_pdf(engine::Report* ppRelatorio, const QString& arquivo);
    // The rows as the spreadsheet application export laid them out (NumeroTotalColunas 0: all
    // fields), after asking before an existing file is replaced. Errors reach the
    // application's handler.
    void exportar_excel(db::Query* Q_Registro, const QString& arquivo, int NumeroTotalColunas);

    // The spreadsheet writer; it keeps its worksheets while the window lives.
    XlsxWriter XLS;

    ui::TToolBarPanel* Panel_ToolBar;
    QWidget* Panel_TopToolBar;
    QWidget* ToolBar1;
    QWidget* Bevel_Panel;
    ui::TSpeedButton* B_Visualiza;
    ui::TSpeedButton* B_Imprime;
    ui::TSpeedButton* B_Exportar;
    ui::TSpeedButton* B_Envia;
    ui::TSpeedButton* B_Sair;
    QWidget* ToolButton1;

    db::Query* MainTable = nullptr;
    int QuantidadeColunas = 0;
    int forma_exportar = 0;
    QString caminho;

protected:
    // Installs the run guard; runs at the end of this class's constructor. The guard calls
    // B_VisualizaClick or B_ImprimeClick, so descendants override those.
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender) override;
    virtual void B_VisualizaClick(QObject* Sender);
    virtual void B_ImprimeClick(QObject* Sender);
    virtual void B_SairClick(QObject* Sender);
    void FormKeyPress(QObject* Sender, QChar& Key) override;
    void B_ConfiguraClick(QObject* Sender);
    void ToolButton6Click(QObject* Sender);

    // Puts the window's texts into a language; descendants with texts of their own call it
    // first, and call it at the end of their constructor. Other numbers change nothing.
    virtual void applyLanguage(Language language);

private:
    // Opens the file with the desktop's default application, or warns that none can.
    void abrir_planilha(const QString& arquivo);
    // Where this window's questions and messages show: itself, or the active window while
    // it is hidden (the export dialog's worker).
    QWidget* messageParent();

    using RunHandler = std::function<void(QObject* Sender)>;
    void runGuarded(QObject* Sender, const RunHandler& handler);

    bool BotaoClicado = false;
    RunHandler EventoVisualizaFilho;
    RunHandler EventoImprimeFilho;
    QPointer<LanguageDispatcher> dispatcher_;
    Language language_ = Language::Portuguese;
    ui::MessageDialogTexts messageTexts_;
    QPrinter* printer_ = nullptr;
    QPrintDialog* printDialog_ = nullptr;
};

} // namespace fin081
