#pragma once

#include "engine/Layout.h"

#include <QPrinter>
#include <functional>

namespace fin081::engine {
class Generator;
class Report;
} // namespace fin081::engine

namespace fin081::ui {

// A report on paper: the printer, its dialog and the pages, beside the print dialog. The
// engine makes and paints the pages and writes files; printers belong to Qt's print support,
// which brings the widgets with it, so they stay on this side of the engine.

// Sets the printer to the layout's paper and orientation, drawing from the paper's corner.
void setUpPrinter(QPrinter& printer, const engine::PageSetup& page);

// Prints pages fromPage..toPage (from 1; toPage 0: to the end) on a printer already chosen,
// with its copy count when the printer does not make the copies itself.
void printPages(engine::Generator& generator, QPrinter& printer, int fromPage = 1, int toPage = 0);

enum class PrintOutcome { Printed, Cancelled };

// The print dialog (printDialog): it sets up the printer, the copies and the page range (and
// a PDF file when printing to a file is allowed); false when cancelled.
using ChoosePrinter = std::function<bool(QPrinter& printer, bool allowPrintToFile, int lastPage)>;

// Prints the report as its output settings say. "PDFFile" without the print dialog writes
// the output file. Otherwise the print dialog, when switched on, chooses the printer;
// without the dialog the default printer prints everything. A generator that already made
// pages (the preview's) is reused, so the printed pages are the pages shown.
PrintOutcome print(engine::Report& report, const ChoosePrinter& choosePrinter,
                   engine::Generator* generated = nullptr);

} // namespace fin081::ui
