/*
 * Sends a report's generated pages to a PDF file or a printer. print chooses the path. A PDF
 * without a dialog goes through writePdf. Every other case sets up a QPrinter from the page setup,
 * optionally asks the caller's dialog callback for a printer and a range, then runs printPages.
 * Both paths ask the generator for pages one number at a time with ensurePage and stop at the
 * first page it refuses.
 */
#include "report/ReportOutput.h"

#include "db/Error.h"
#include "report/Generator.h"
#include "report/Renderer.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QStandardPaths>
#include <memory>

namespace fin081::report {

namespace {

// The page size is always given short side by short side × long side, with the orientation chosen
// from the page's own width and height. For example, 297 × 210 mm becomes a 210 × 297 size in
// landscape. Margins are zero.
QPageLayout pageLayoutOf(const PageSetup& page) {
    const double shortSide = std::min(page.paperWidth, page.paperHeight);
    const double longSide = std::max(page.paperWidth, page.paperHeight);
    const QPageSize size(QSizeF(shortSide, longSide), QPageSize::Millimeter, page.paperName);
    const auto orientation = page.width() > page.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
    return QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

// Example: "($mydocuments)\dir\a.pdf" becomes "<documents folder>/dir/a.pdf". The token matches in
// any case, and cleanPath removes doubled slashes and ".." steps.
QString expandFileName(const QString& fileName) {
    QString name = fileName;
    const QString token = QStringLiteral("($MyDocuments)");
    if (name.contains(token, Qt::CaseInsensitive)) {
        QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // A platform with no documents location uses the home folder instead.
        if (documents.isEmpty())
            documents = QDir::homePath();
        name.replace(token, documents, Qt::CaseInsensitive);
    }
    name.replace(u'\\', u'/');
    return QDir::cleanPath(name);
}

void setUpPrinter(QPrinter& printer, const PageSetup& page) {
    // Full-page mode puts the painter's origin at the paper's corner, matching the zero margins of
    // the layout.
    printer.setFullPage(true);
    const QPageLayout layout = pageLayoutOf(page);
    printer.setPageSize(layout.pageSize());
    printer.setPageOrientation(layout.orientation());
}

void writePdf(Generator& generator, const QString& fileName) {
    QPdfWriter writer(fileName);
    writer.setPageLayout(pageLayoutOf(generator.pageSetup()));
    writer.setTitle(generator.report().layout().name);
    writer.setCreator(QStringLiteral("FIN081"));
    Renderer renderer(generator);
    QPainter painter;
    if (!painter.begin(&writer))
        throw Error::report(QStringLiteral("Cannot write the PDF file %1").arg(fileName));
    for (int n = 1; generator.ensurePage(n); ++n) {
        if (n > 1)
            writer.newPage();
        renderer.paintPageOnDevice(n, painter);
    }
    painter.end();
}

void printPages(Generator& generator, QPrinter& printer, int fromPage, int toPage) {
    Renderer renderer(generator);
    QPainter painter;
    if (!painter.begin(&printer))
        throw Error::report(
            QStringLiteral("Cannot print on %1")
                .arg(printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName()));
    // A printer that makes copies itself gets each page once. Otherwise the loops below paint
    // every copy, at least one.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    const int first = std::max(1, fromPage);
    bool started = false;
    auto emitPage = [&](int n) {
        if (!generator.ensurePage(n))
            return false;
        if (started)
            printer.newPage();
        started = true;
        renderer.paintPageOnDevice(n, painter);
        return true;
    };
    // A toPage of 0 or less means there is no upper bound.
    auto inRange = [&](int n) { return toPage <= 0 || n <= toPage; };
    // Collated output repeats the whole run for each copy: for 3 pages and 2 copies, 1,2,3,1,2,3.
    // The else branch gives 1,1,2,2,3,3.
    if (printer.collateCopies() || copies == 1) {
        for (int copy = 0; copy < copies; ++copy)
            for (int n = first; inRange(n) && emitPage(n); ++n) {
            }
    } else {
        // ensurePage is checked here, so emitPage below always has its page and its result can be
        // ignored.
        for (int n = first; inRange(n) && generator.ensurePage(n); ++n)
            for (int copy = 0; copy < copies; ++copy)
                emitPage(n);
    }
    painter.end();
}

PrintOutcome print(Report& report, const ChoosePrinter& choosePrinter, Generator* generated) {
    // A generator the caller already ran is reused. Otherwise one is owned for this call only.
    std::unique_ptr<Generator> own;
    if (!generated) {
        own = std::make_unique<Generator>(report);
        generated = own.get();
    }
    const OutputSettings& output = report.output();
    const QString fileName = expandFileName(output.fileName);
    const bool toPdf = output.deviceType.compare(QStringLiteral("PDFFile"), Qt::CaseInsensitive) == 0;
    if (toPdf && !output.showPrintDialog) {
        writePdf(*generated, fileName);
        return PrintOutcome::Printed;
    }

    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, report.layout().page);
    printer.setDocName(report.layout().name.isEmpty() ? QFileInfo(fileName).completeBaseName()
                                                      : report.layout().name);
    if (toPdf)
        printer.setOutputFileName(fileName); // the dialog opens on printing to that file

    int fromPage = 1, toPage = 0;
    if (output.showPrintDialog) {
        // 9999 stands as the page limit while generation has not finished and the page count is
        // unknown.
        const int lastPage = generated->isFinished() ? std::max(1, generated->pageCount()) : 9999;
        // A missing callback counts as a cancel.
        if (!choosePrinter || !choosePrinter(printer, output.allowPrintToFile, lastPage))
            return PrintOutcome::Cancelled;
        // Only a page range changes the bounds. Any other choice prints from page 1 with no end.
        if (printer.printRange() == QPrinter::PageRange) {
            fromPage = printer.fromPage();
            toPage = printer.toPage();
        }
    }
    printPages(*generated, printer, fromPage, toPage);
    return PrintOutcome::Printed;
}

} // namespace fin081::report
