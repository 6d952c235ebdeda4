#include "windows/PrintProgress.h"

#include "engine/Generator.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace fin081 {

namespace {
const Translation printing{"Imprimindo o relatório: página %1, %2 de %3 registros",
                           "Imprimiendo el informe: página %1, %2 de %3 registros",
                           "Printing the report: page %1, %2 of %3 rows"};
const Translation caption{"Relatorio", "Reporte", "Report"};
constexpr int kShowAfterMs = 500;
} // namespace

PrintProgress::PrintProgress(QWidget* parent, Language language)
    : parent_(parent)
    , language_(isKnown(language) ? language : Language::Portuguese) {}

PrintProgress::~PrintProgress() = default;

void PrintProgress::follow(engine::Generator& generator) {
    generator.setProgressHandler([this, &generator](const engine::Progress& progress) {
        if (!dialog_) { // made at the first page: after the print dialog, when the work starts
            dialog_ = std::make_unique<QProgressDialog>(parent_);
            dialog_->setObjectName(QStringLiteral("PrintProgress"));
            dialog_->setWindowTitle(QString::fromUtf8(caption.in(language_)));
            dialog_->setWindowModality(Qt::WindowModal);
            dialog_->setAutoClose(false);
            dialog_->setAutoReset(false);
            dialog_->setMinimumDuration(kShowAfterMs);
            // Esc where the dialog has the focus but is not the active window: a cancel too,
            // not a hidden dialog with the work going on.
            QObject::connect(dialog_.get(), &QDialog::rejected, dialog_.get(), &QProgressDialog::cancel);
            dialog_->setRange(0, std::max(1, progress.rowCount));
            dialog_->setValue(0);
        }
        if (progress.finished) {
            dialog_->hide(); // what is left (the last pages painted) cannot be taken back
            return;
        }
        dialog_->setLabelText(QString::fromUtf8(printing.in(language_))
                                  .arg(progress.pages)
                                  .arg(progress.rows)
                                  .arg(progress.rowCount));
        dialog_->setValue(progress.rows);
        // The dialog answers while the report is made, and, modal to the window, keeps the
        // window's own input out; before it shows, no input is taken at all.
        QCoreApplication::processEvents(dialog_->isVisible() ? QEventLoop::AllEvents
                                                             : QEventLoop::ExcludeUserInputEvents);
        if (dialog_->wasCanceled() && !cancelled_) {
            cancelled_ = true;
            generator.cancel();
        }
    });
}

} // namespace fin081
