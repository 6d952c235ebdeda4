/*
 * Prints a report on a QPrinter or writes it to PDF. print reads the report's output settings: a
 * PDF file without the dialog goes straight to writePdf. Otherwise print builds a printer, sets
 * its paper with setUpPrinter, may let choosePrinter set the printer and page range, and then
 * calls printPages. printPages either writes the PDF file the dialog chose or paints each page
 * through a Renderer. A generator passed in is reused; otherwise print makes one for this call.
 */
#include "ui/ReportPrinter.h"

#include "db/Error.h"
#include "engine/Generator.h"
#include "engine/Renderer.h"
#include "engine/Report.h"
#include "engine/ReportOutput.h"

#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <memory>

namespace fin081::ui {

void setUpPrinter(QPrinter& printer, const engine::PageSetup& page) {
    // With full page on, the painter's origin is the paper's corner rather than the printable
    // area's.
    printer.setFullPage(true);
    const QPageLayout layout = engine::pageLayoutOf(page);
    printer.setPageSize(layout.pageSize());
    printer.setPageOrientation(layout.orientation());
}

void printPages(engine::Generator& generator, QPrinter& printer, int fromPage, int toPage) {
    // A printer that makes copies itself gets each page once. Otherwise the copy count, at least
    // 1, goes into the range: 3 copies on such a printer paint each page three times.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    const engine::PrintRange range{fromPage, toPage, copies, printer.collateCopies()};
    // A PDF file goes through the same careful writing as the report's own PDF files.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        engine::writePdf(generator, printer.outputFileName(), printer.pageLayout(), printer.docName(),
                         printer.resolution(), range);
        return;
    }
    const QString printerName = printer.printerName();
    // Builds the error when thrown, naming the printer captured above.
    auto failure = [&] { return Error::report(QStringLiteral("Cannot print on %1").arg(printerName)); };
    // A job cannot be taken back from a printer: when the pages stay cached, they are all
    // made before it starts, so that a generation that stops leaves no half job.
    if (generator.report().output().cachePages) {
        try {
            engine::forEachPrintedPage(generator, {fromPage, toPage, 1, true}, [](int) {});
        } catch (const Error& e) {
            // Thrown before the painter begins, so no printer job was opened.
            throw Error::report(
                QStringLiteral("Nothing was printed on %1: %2").arg(printerName, e.message()));
        }
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw failure();
    engine::Renderer renderer(generator);
    // Keeps newPage from running before the first page, which would leave a blank leading sheet.
    bool started = false;
    try {
        engine::forEachPrintedPage(generator, range, [&](int n) {
            if (started)
                printer.newPage();
            started = true;
            // A page that cannot be painted throws, which reaches the abort below.
            if (!renderer.paintPageOnDevice(n, painter))
                throw Error::report(QStringLiteral("page %1 could not be painted").arg(n));
        });
    } catch (...) {
        printer.abort(); // where the printer can, the pages painted make no job
        throw;
    }
    // A failing end means the job could not be completed, and that is reported as a failure.
    if (!painter.end())
        throw failure();
}

PrintOutcome print(engine::Report& report, const ChoosePrinter& choosePrinter, engine::Generator* generated) {
    // Holds the generator only when the caller passed none; it is freed on return or on a throw.
    std::unique_ptr<engine::Generator> own;
    if (!generated) {
        own = std::make_unique<engine::Generator>(report);
        generated = own.get();
    }
    const engine::OutputSettings& output = report.output();
    const QString fileName = engine::expandFileName(output.fileName);
    // The device type is compared without regard to case, so "pdffile" also counts.
    const bool toPdf = output.deviceType.compare(QStringLiteral("PDFFile"), Qt::CaseInsensitive) == 0;
    if (toPdf && !output.showPrintDialog) {
        engine::writePdf(*generated, fileName);
        return PrintOutcome::Printed;
    }

    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, report.layout().page);
    // Without a layout name the document takes the file's base name: "reports/sales.q1.pdf" gives
    // "sales.q1".
    printer.setDocName(report.layout().name.isEmpty() ? QFileInfo(fileName).completeBaseName()
                                                      : report.layout().name);
    if (toPdf)
        printer.setOutputFileName(fileName); // the dialog opens on printing to that file

    // toPage 0 means "to the end", so without a chosen range everything is printed.
    int fromPage = 1, toPage = 0;
    if (output.showPrintDialog) {
        // The last page is known only once generation has finished; until then the dialog gets
        // 9999 as its bound. The minimum of 1 keeps an empty report's range valid at 1..1.
        const int lastPage = generated->isFinished() ? std::max(1, generated->pageCount()) : 9999;
        // A missing chooser counts as a cancel.
        if (!choosePrinter || !choosePrinter(printer, output.allowPrintToFile, lastPage))
            return PrintOutcome::Cancelled;
        if (printer.printRange() == QPrinter::PageRange) {
            fromPage = printer.fromPage();
            toPage = printer.toPage();
        }
    }
    printPages(*generated, printer, fromPage, toPage);
    return PrintOutcome::Printed;
}

} // namespace fin081::ui
