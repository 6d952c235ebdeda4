/*
 * Fills in the report window and runs it either through Imprime into a PDF or through Visualiza to
 * the preview's last page, giving pages and masked text as one RunOutput so runs can be compared.
 * Each ModalAnswer is created before the button click, because the click returns only once the
 * window it opens has closed.
 */
#include "support/ReportWindowRuns.h"

#include "engine/DisplayList.h"
#include "engine/Report.h"
#include "engine/ReportPageSource.h"
#include "reports/advance_tracking/U_RelAcompanhamentoAdiantFornec.h"
#include "support/ModalAnswer.h"
#include "support/Pdf.h"
#include "support/PrintDialogAnswer.h"
#include "ui/ReportViewer.h"
#include "ui/SpeedButton.h"
#include "windows/U_Preview.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace fin081::test {

namespace {

void setChecked(QAbstractButton* button, bool checked) {
    // A click toggles the box, so clicking only on a mismatch leaves it in the requested state
    // whatever it was before.
    if (button->isChecked() != checked)
        QTest::mouseClick(button, Qt::LeftButton);
}

QString masked(QString text, const engine::Report& layout) {
    // The report prints its own date and time, which differ between runs a minute apart; replacing
    // them with <printed> keeps the texts comparable.
    const QString printed = layout.printDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    return text.replace(printed, QStringLiteral("<printed>"));
}

const engine::Report& layoutOf(TF_RelAcompanhamentoAdiantFornec& window) {
    return window.cxRadioButton1->isChecked() ? *window.ppReport1 : *window.ppReport2;
}

} // namespace

void fillIn(TF_RelAcompanhamentoAdiantFornec& window, const ReportChoice& choice) {
    // Radio buttons are clicked so the window reacts as it would to its user, while the dates are
    // set directly.
    QTest::mouseClick(choice.analytic ? window.cxRadioButton1 : window.cxRadioButton2, Qt::LeftButton);
    QTest::mouseClick(choice.alphabetic ? window.rbOrdenacaoAlfabetica : window.rbOrdenacaoNumerica,
                      Qt::LeftButton);
    setChecked(window.cxCheckBox1, choice.pending);
    setChecked(window.cxCheckBox2, choice.compensated);
    window.cxDateEdit1->setDate(choice.from);
    window.cxDateEdit2->setDate(choice.to);
    window.cxDateEdit3->setDate(choice.base);
}

RunOutput printToPdf(TF_RelAcompanhamentoAdiantFornec& window, const QString& pdf) {
    QFile::remove(pdf); // the dialog would ask before replacing it
    ModalAnswer answer([&](QWidget* dialog) { printToFile(dialog, pdf); });
    QTest::mouseClick(window.B_Imprime, Qt::LeftButton);
    RunOutput out;
    // With no dialog answered or no file written, the default RunOutput is returned; otherwise the
    // file is removed after reading.
    if (!answer.answered() || !QFile::exists(pdf))
        return out;
    out.pages = pdfPageCount(pdf);
    out.text = masked(pdfText(pdf), layoutOf(window));
    QFile::remove(pdf);
    return out;
}

RunOutput previewToTheEnd(TF_RelAcompanhamentoAdiantFornec& window) {
    RunOutput out;
    ModalAnswer answer(
        [](QWidget* w) {
            auto* preview = qobject_cast<TF_Preview*>(w);
            // A preview is ready once its viewer shows page 1; a window that is not a TF_Preview
            // is ready at once and is simply closed.
            return !preview || preview->ppViewer1->absolutePageNo() == 1;
        },
        [&](QWidget* w) {
            auto* preview = qobject_cast<TF_Preview*>(w);
            if (!preview) {
                w->close();
                return;
            }
            QTest::mouseClick(preview->SpeedButton6, Qt::LeftButton); // the last page
            // Pages and text come from the viewer's generator rather than the screen; with any
            // other kind of source, the output stays empty.
            if (auto* source = dynamic_cast<engine::ReportPageSource*>(preview->ppViewer1->source())) {
                engine::Generator& generator = source->generator();
                out.pages = generator.pageCount();
                if (const auto last = generator.page(out.pages))
                    out.text = masked(last->allTexts().join(u'\n'), generator.report());
            }
            // Closing the preview ends the modal call that the B_Visualiza click below is waiting
            // in.
            QTest::mouseClick(preview->B_Sair, Qt::LeftButton);
        });
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    return out;
}

} // namespace fin081::test
