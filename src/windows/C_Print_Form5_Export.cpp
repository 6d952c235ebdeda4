/*
 * Holds the window's export routines. The dialog sets up the export choices. The xlsx writer
 * writes query rows. A PDF export redirects the report's output to a file and prints it through
 * PrintReport. A third path writes the rows in the spreadsheet application's layout. Every
 * question and message is parented through messageParent, so they show over the active window
 * while this one is hidden. The PDF and application-layout exports ask before replacing an
 * existing file.
 */
#include "windows/C_Print_Form5.h"

#include "windows/U_RelatorioExportar.h"

#include "db/Query.h"
#include "engine/Report.h"
#include "engine/ReportOutput.h"
#include "frame/Application.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QScopeGuard>
#include <QUrl>
#include <memory>

namespace fin081 {

namespace {
// Shared by exportar_pdf and exportar_excel.
const QString kReplaceQuestion =
    QStringLiteral("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?");
const QString kExported = QStringLiteral("Relatório exportado com sucesso");

// A modal box with a title of its own, as the application's message box shows it.
QMessageBox::StandardButton messageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                       const QString& text, QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, title, text, buttons, parent);
    // exec returns the clicked button's value, which is cast back to the button type.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
} // namespace

QWidget* TF_Print_Form5::messageParent() {
    return isVisible() ? this : QApplication::activeWindow();
}

void TF_Print_Form5::exportar_relatorio(db::Query* Q_Registro, engine::Report* ppRelatorio,
                                        int NumeroTotalColunas) {
    // The unique_ptr deletes the dialog when exec returns, and also if anything before it throws.
    std::unique_ptr<TF_RelatorioExportar> dialog(
        TApplication::instance() ? TApplication::instance()->createForm<TF_RelatorioExportar>()
                                 : new TF_RelatorioExportar(nullptr));
    dialog->Q_Registro = Q_Registro;
    dialog->ppRelatorio = ppRelatorio;
    dialog->NumeroTotalColunas = NumeroTotalColunas;
    dialog->exec();
}

void TF_Print_Form5::exportar_excel2(db::Query* Q_Registro, const QString& arquivo) {
    try {
        // The catch below turns this, like any writer failure it receives, into the informational
        // message instead of an error.
        if (!Q_Registro)
            throw Error(QStringLiteral("No rows to export"));
        XLS.writeRows(*Q_Registro, arquivo);
        // The question is asked only after the write has succeeded.
        if (messageBox(messageParent(), QMessageBox::Question, QStringLiteral(".:: Processo Concluído ::."),
                       QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?"),
                       QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
            abrir_planilha(arquivo);
    } catch (const std::exception&) {
        ui::MessageDlg(
            QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: "
                           "Office ou OpenOffice."),
            ui::MsgDlgType::mtInformation, QMessageBox::Ok, messageParent());
    }
}

void TF_Print_Form5::exportar_pdf(engine::Report* ppRelatorio, const QString& arquivo) {
    // The question is about the file the report writes: the name expanded as output expands it.
    if (QFile::exists(engine::expandFileName(arquivo)) &&
        ui::MessageDlg(kReplaceQuestion, ui::MsgDlgType::mtWarning, QMessageBox::Yes | QMessageBox::No,
                       messageParent()) != QMessageBox::Yes)
        return;
    if (!ppRelatorio)
        throw Error(QStringLiteral("No report to export"));
    // These changes stay on the report after the export, since output() is modified in place.
    engine::OutputSettings& output = ppRelatorio->output();
    output.deviceType = QStringLiteral("PDFFile");
    output.fileName = arquivo;
    // Printing goes straight to the file without asking for a printer.
    output.showPrintDialog = false;
    // False (cancelled) skips the success message.
    if (!PrintReport(ppRelatorio))
        return;
    ui::MessageDlg(kExported, ui::MsgDlgType::mtInformation, QMessageBox::Ok, messageParent());
}

void TF_Print_Form5::exportar_excel(db::Query* Q_Registro, const QString& arquivo, int NumeroTotalColunas) {
    // This check uses the name as given, unlike the expanded name checked for PDF.
    if (QFile::exists(arquivo) &&
        ui::MessageDlg(kReplaceQuestion, ui::MsgDlgType::mtWarning, QMessageBox::Yes | QMessageBox::No,
                       messageParent()) != QMessageBox::Yes)
        return;
    if (!Q_Registro)
        throw Error(QStringLiteral("No rows to export"));
    {
        setCursor(Qt::BusyCursor);
        // The scope guard restores the cursor even if the write throws.
        const auto restore = qScopeGuard([this] { unsetCursor(); });
        writeRowsAsApplication(*Q_Registro, arquivo, NumeroTotalColunas);
    }
    ui::MessageDlg(kExported, ui::MsgDlgType::mtInformation, QMessageBox::Ok, messageParent());
}

void TF_Print_Form5::abrir_planilha(const QString& arquivo) {
    // openUrl returns false when no application can open the file; the warning is shown only then.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo)))
        return;
    messageBox(messageParent(), QMessageBox::Warning, QStringLiteral(".:: Advertência ::."),
               QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\nVerifique se "
                              "algum destes softwares estão instalado!"),
               QMessageBox::Ok);
}

} // namespace fin081
