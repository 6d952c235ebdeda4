#include "ui/PrintDialog.h"

#include <QLineEdit>
#include <QPageRanges>
#include <QPointer>
#include <QPrintDialog>
#include <QRadioButton>
#include <QSpinBox>

namespace fin081::ui {

namespace {
// Pages typed as a list: pages and ranges separated by commas ("2-3", "5", "7-" to the last);
// empty when the text is no such list or names a page outside first..last.
QPageRanges typedPages(const QString& text, int first, int last) {
    QPageRanges pages;
    for (const QString& item : text.split(u',')) {
        const qsizetype dash = item.indexOf(u'-');
        bool fromRead = false;
        bool toRead = true;
        const int from = item.left(dash < 0 ? item.size() : dash).trimmed().toInt(&fromRead);
        int to = from;
        if (dash >= 0) {
            const QString end = item.mid(dash + 1).trimmed();
            to = end.isEmpty() ? last : end.toInt(&toRead);
        }
        if (!fromRead || !toRead || from < first || to > last || from > to)
            return {};
        pages.addRange(from, to);
    }
    return pages;
}

// Qt's dialog (6.4 with CUPS) refuses every list typed under "Pages". A list that is one run of
// pages is taken here as the range from its first to its last page, which the dialog accepts;
// any other list is left to the dialog's own check.
class PageListPrintDialog : public QPrintDialog {
public:
    using QPrintDialog::QPrintDialog;

    void accept() override {
        auto* list = findChild<QRadioButton*>(QStringLiteral("pagesRadioButton"));
        auto* text = findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"));
        auto* range = findChild<QRadioButton*>(QStringLiteral("printRange"));
        auto* from = findChild<QSpinBox*>(QStringLiteral("from"));
        auto* to = findChild<QSpinBox*>(QStringLiteral("to"));
        if (list && list->isChecked() && text && range && from && to) {
            const QPageRanges pages = typedPages(text->text(), minPage(), maxPage());
            if (pages.toRangeList().size() == 1) {
                range->setChecked(true);
                to->setValue(pages.lastPage());
                from->setValue(pages.firstPage());
            }
        }
        QPrintDialog::accept();
    }
};
} // namespace

bool choosePrinter(QPrinter& printer, QWidget* parent, bool allowPrintToFile, int lastPage) {
    PageListPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, allowPrintToFile);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setMinMax(1, lastPage);
    return dialog.exec() == QDialog::Accepted;
}

ChoosePrinter printDialog(QWidget* parent) {
    return [parent = QPointer<QWidget>(parent)](QPrinter& printer, bool allowPrintToFile, int lastPage) {
        return choosePrinter(printer, parent, allowPrintToFile, lastPage);
    };
}

} // namespace fin081::ui
