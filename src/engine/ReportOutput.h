#pragma once

#include "engine/Layout.h"

#include <QString>
#include <functional>

class QPrinter;

namespace fin081 {
class SaveFile;
}

namespace fin081::engine {

class Generator;
class Report;

// The file name with "($MyDocuments)" replaced by the user's documents folder.
QString expandFileName(const QString& fileName);

// Sets the printer to the layout's paper and orientation, drawing from the paper's corner.
void setUpPrinter(QPrinter& printer, const PageSetup& page);

// Writes every page into a PDF file (fonts embedded), whole or not at all. Throws Error when it
// cannot.
void writePdf(Generator& generator, const QString& fileName);
// The same into a file its caller puts in place (with others of the same run).
void writePdf(Generator& generator, SaveFile& file);

// Writes page `number` as a PNG picture at `dotsPerMm` (6: about 150 dpi), whole or not at
// all. Throws Error when there is no such page or the file cannot be written.
void writePageImage(Generator& generator, int number, const QString& fileName, double dotsPerMm = 6.0);
void writePageImage(Generator& generator, int number, SaveFile& file, double dotsPerMm = 6.0);

// Prints pages fromPage..toPage (from 1; toPage 0: to the end) on a printer already chosen,
// with its copy count when the printer does not make the copies itself.
void printPages(Generator& generator, QPrinter& printer, int fromPage = 1, int toPage = 0);

enum class PrintOutcome { Printed, Cancelled };

// The print dialog, which lives on the window side: it sets up the printer, the copies and
// the page range (and a PDF file when printing to a file is allowed); false when cancelled.
using ChoosePrinter = std::function<bool(QPrinter& printer, bool allowPrintToFile, int lastPage)>;

// Prints the report as its output settings say. "PDFFile" without the print dialog writes
// the output file. Otherwise the print dialog, when switched on, chooses the printer;
// without the dialog the default printer prints everything. A generator that already made
// pages (the preview's) is reused, so the printed pages are the pages shown.
PrintOutcome print(Report& report, const ChoosePrinter& choosePrinter, Generator* generated = nullptr);

} // namespace fin081::engine
