/*
 * Runs a modal print dialog that sets up a given printer, and wraps it in a callable that keeps
 * its parent as a guarded pointer.
 */
#include "ui/PrintDialog.h"

#include <QPointer>
#include <QPrintDialog>

namespace fin081::ui {

// Pages can be chosen only in the range 1 to lastPage; the result is true only if the user
// accepted the dialog.
bool choosePrinter(QPrinter& printer, QWidget* parent, bool allowPrintToFile, int lastPage) {
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, allowPrintToFile);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setMinMax(1, lastPage);
    return dialog.exec() == QDialog::Accepted;
}

std::function<bool(QPrinter&, bool, int)> printDialog(QWidget* parent) {
    // The guarded pointer turns null if the parent is destroyed, so the dialog then has no parent.
    return [parent = QPointer<QWidget>(parent)](QPrinter& printer, bool allowPrintToFile, int lastPage) {
        return choosePrinter(printer, parent, allowPrintToFile, lastPage);
    };
}

} // namespace fin081::ui
