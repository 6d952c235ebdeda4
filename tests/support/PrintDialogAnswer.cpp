/*
 * Drives a print dialog through the object names of its child widgets so that it prints into a PDF
 * file.
 */
#include "support/PrintDialogAnswer.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace fin081::test {

void printToFile(QWidget* dialog, const QString& pdf) {
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    const int toFile = printers ? printers->findText(QStringLiteral("PDF"), Qt::MatchContains) : -1;
    // Closing the dialog when a widget is missing lets the modal call return instead of waiting;
    // the caller then finds no file.
    if (toFile < 0 || !fileName || !buttons || !buttons->button(QDialogButtonBox::Ok)) {
        dialog->close();
        return;
    }
    printers->setCurrentIndex(toFile); // its texts may be translated; the entry names PDF
    // Selecting first makes the typed name replace the one already in the box.
    fileName->selectAll();
    QTest::keyClicks(fileName, pdf);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

} // namespace fin081::test
