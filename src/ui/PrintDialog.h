#pragma once

#include "ui/ReportPrinter.h"

#include <QPrinter>

class QWidget;

namespace fin081::ui {

// The platform's print dialog for a report: printer, copies, collation and page range from
// 1 to lastPage, printing to a file when allowed. False when the user cancels.
bool choosePrinter(QPrinter& printer, QWidget* parent, bool allowPrintToFile, int lastPage);

// The same, bound to a parent window, in the form print asks for it.
ChoosePrinter printDialog(QWidget* parent);

} // namespace fin081::ui
