#pragma once

#include "engine/Layout.h"

#include <QPageLayout>
#include <QString>
#include <functional>

namespace fin081 {
class SaveFile;
}

namespace fin081::engine {

class Generator;
class Report;

// The file name with "($MyDocuments)" replaced by the user's documents folder.
QString expandFileName(const QString& fileName);

// The layout's paper and orientation, drawn from the paper's corner.
QPageLayout pageLayoutOf(const PageSetup& page);

// The pages a print run asks for, fromPage..toPage (from 1; toPage 0: to the end), and its
// copies, each copy in turn when collated.
struct PrintRange {
    int fromPage = 1;
    int toPage = 0;
    int copies = 1;
    bool collate = true;
};

// Hands out the range's pages in the order they print, making each first. Throws Error when
// the report stopped before a page was made (cancelled, or a page that can no longer be made):
// the output would lack pages.
void forEachPrintedPage(Generator& generator, const PrintRange& range, const std::function<void(int)>& take);

// Writes every page into a PDF file (fonts embedded), whole or not at all. Throws Error when it
// cannot.
void writePdf(Generator& generator, const QString& fileName);
// The same into a file its caller puts in place (with others of the same run).
void writePdf(Generator& generator, SaveFile& file);

// Writes page `number` as a PNG picture at `dotsPerMm` (6: about 150 dpi), whole or not at
// all. Throws Error when there is no such page or the file cannot be written.
void writePageImage(Generator& generator, int number, const QString& fileName, double dotsPerMm = 6.0);
void writePageImage(Generator& generator, int number, SaveFile& file, double dotsPerMm = 6.0);

// Writes the range into a PDF file with the page layout, title and resolution a printer
// printing to a file asks for, whole or not at all. Throws Error when it cannot.
void writePdf(Generator& generator, const QString& fileName, const QPageLayout& layout, const QString& title,
              int resolution, const PrintRange& range);

} // namespace fin081::engine
