/*
 * Builds the export dialog on top of the consult form: a format list, a path box with a browse
 * button, and a non-native save dialog. At construction it creates a hidden TF_Print_Form5, which
 * FormDestroy deletes with the dialog. The browse button fills the path from the save dialog.
 * Salvar first runs the base handler, then refuses an empty path; otherwise it hands the query to
 * the Excel writer when the first format is chosen, or the report to the PDF writer for any other
 * index. The format list starts with nothing chosen and gets Excel each time the form is shown.
 */
#include "windows/U_RelatorioExportar.h"

#include "windows/C_Print_Form5.h"

#include "frame/Application.h"
#include "ui/MessageDialogs.h"
#include "ui/SpeedButton.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

namespace fin081 {

namespace {
// The label is sized to its text before it is moved, so its width follows the caption; left and
// top place its top-left corner.
QLabel* rightJustifiedLabel(QWidget* parent, const QString& name, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->adjustSize();
    label->move(left, top);
    return label;
}
} // namespace

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* parent)
    : TF_Consult_Form5(parent) {
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setWindowTitle(QStringLiteral("Exportar"));
    setClientSize(489, 168);
    B_Localiza->setText(QStringLiteral("&Salvar"));
    B_Localiza->setHint(QStringLiteral("Salvar"));
    b_detalhe->setVisible(false);
    b_imprime->setVisible(false);

    Label1 = rightJustifiedLabel(this, QStringLiteral("Label1"), QStringLiteral("Formato"), 24, 78);
    cxComboFormaExportar = new QComboBox(this);
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    cxComboFormaExportar->setCurrentIndex(-1); // nothing chosen until the show handler chooses Excel
    cxComboFormaExportar->setGeometry(75, 74, 219, 21);
    Label11 = rightJustifiedLabel(this, QStringLiteral("Label11"), QStringLiteral("Caminho"), 23, 108);
    caminho = new QLineEdit(this);
    caminho->setObjectName(QStringLiteral("caminho"));
    caminho->setGeometry(75, 104, 331, 21);
    setTabOrder(cxComboFormaExportar, caminho);
    b_arquivo = new ui::TSpeedButton(this);
    b_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    b_arquivo->setGlyph(style()->standardIcon(QStyle::SP_DirOpenIcon));
    b_arquivo->setGeometry(412, 103, 20, 22);
    connect(b_arquivo, &QAbstractButton::clicked, this,
            guard(this, [this](bool) { b_arquivoClick(b_arquivo); }));

    // Qt's own dialog, the same on every desktop (and answerable offscreen).
    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);
    // With a default suffix, a name typed without an extension comes back from the dialog with
    // ".xlsx" added, which is why the PDF branch can end up with two extensions.
    SaveDialog1->setDefaultSuffix(QStringLiteral("xlsx"));

    // Runs after every widget exists, so the exporter is created last in construction.
    guarded(this, [this] { FormCreate(this); });
}

TF_RelatorioExportar::~TF_RelatorioExportar() {
    guarded(this, [this] { FormDestroy(this); });
}

void TF_RelatorioExportar::FormCreate(QObject*) {
    // Without an application object, the exporter is a parentless form; either way FormDestroy is
    // what deletes it.
    F_Print_Form5 = TApplication::instance() ? TApplication::instance()->createForm<TF_Print_Form5>()
                                             : new TF_Print_Form5(nullptr);
}

void TF_RelatorioExportar::FormShow(QObject* Sender) {
    TF_Consult_Form5::FormShow(Sender);
    // Excel is chosen again on every showing, even if PDF was chosen the last time the dialog was
    // open.
    cxComboFormaExportar->setCurrentIndex(0);
}

void TF_RelatorioExportar::FormDestroy(QObject*) {
    // Resetting the pointer after the delete means a second call deletes nothing.
    delete F_Print_Form5;
    F_Print_Form5 = nullptr;
}

void TF_RelatorioExportar::b_arquivoClick(QObject*) {
    // Only an accepted dialog that returns a file replaces the path; cancelling keeps whatever was
    // typed.
    if (SaveDialog1->exec() == QDialog::Accepted && !SaveDialog1->selectedFiles().isEmpty())
        caminho->setText(SaveDialog1->selectedFiles().constFirst());
}

void TF_RelatorioExportar::B_LocalizaClick(QObject* Sender) {
    // The base handler runs before the path check, so it runs even when nothing is exported.
    TF_Consult_Form5::B_LocalizaClick(Sender);
    if (caminho->text().isEmpty()) {
        ui::MessageDlg(
            QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"),
            ui::MsgDlgType::mtInformation, QMessageBox::Ok, this);
        // Focus goes back to the empty path; neither export runs.
        caminho->setFocus();
    } else if (cxComboFormaExportar->currentIndex() != 0) {
        // The extension goes on even after one the save dialog added: rel.xlsx.pdf.
        F_Print_Form5->exportar_pdf(ppRelatorio, caminho->text() + QStringLiteral(".pdf"));
    } else {
        // Index 0 is Excel: the query goes to the exporter with the path exactly as typed or
        // chosen.
        F_Print_Form5->exportar_excel2(Q_Registro, caminho->text());
    }
}

} // namespace fin081
