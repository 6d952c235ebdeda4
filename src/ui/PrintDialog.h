#pragma once

#include <QPrinter>
#include <functional>

class QWidget;

namespace fin081::ui {

// The platform's print dialog for a report: printer, copies, collation and page range from
// 1 to lastPage, printing to a file when allowed. False when the user cancels.
bool choosePrinter(QPrinter& printer, QWidget* parent, bool allowPrintToFile, int lastPage);

// The same, bound to a parent window, in the form the report engine asks for it.
std::function<bool(QPrinter&, bool, int)> printDialog(QWidget* parent);

} // namespace fin081::ui
