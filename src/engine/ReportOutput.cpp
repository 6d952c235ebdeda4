#include "engine/ReportOutput.h"

#include "db/Error.h"
#include "engine/Generator.h"
#include "engine/PdfPageWriter.h"
#include "engine/Renderer.h"
#include "frame/SaveFile.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QStandardPaths>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace fin081::engine {

namespace {

QPageLayout pageLayoutOf(const PageSetup& page) {
    const double shortSide = std::min(page.paperWidth, page.paperHeight);
    const double longSide = std::max(page.paperWidth, page.paperHeight);
    const QPageSize size(QSizeF(shortSide, longSide), QPageSize::Millimeter, page.paperName);
    const auto orientation = page.width() > page.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
    return QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Makes page n; false when the report ended before it. A generation that stopped short of
// it (cancelled, or a page that can no longer be made) is an error: the output would lack
// pages.
bool makePage(Generator& generator, int n) {
    if (generator.ensurePage(n))
        return true;
    if (n <= generator.pageCount() || (generator.isCancelled() && !generator.isFinished()))
        throw Error::report(QStringLiteral("the report stopped before page %1 was made").arg(n));
    return false;
}

// Hands out pages fromPage..toPage (toPage 0: to the end) in the order they print, each copy
// in turn when collated; makes each page first.
void forEachPrintedPage(Generator& generator, int fromPage, int toPage, int copies, bool collate,
                        const std::function<void(int)>& take) {
    const int first = std::max(1, fromPage);
    auto inRange = [&](int n) { return toPage <= 0 || n <= toPage; };
    if (collate || copies == 1) {
        for (int copy = 0; copy < copies; ++copy)
            for (int n = first; inRange(n) && makePage(generator, n); ++n)
                take(n);
    } else {
        for (int n = first; inRange(n) && makePage(generator, n); ++n)
            for (int copy = 0; copy < copies; ++copy)
                take(n);
    }
}

bool hasGroupOutline(const Layout& layout) {
    return std::any_of(layout.groups.begin(), layout.groups.end(),
                       [](const Group& group) { return !group.outline.isEmpty(); });
}

// The PDF's outline: the groups' entries where the layout has them (a reader finds a group
// by name; a list of every page would add thousands of entries that say nothing), else an
// entry per page where the layout asks for them. `printed` holds the report's page of each
// page of the file; an entry opens the first copy of its page. An entry whose page is not
// in the file goes, unless entries beneath it stay: then it opens the first of them.
Outline pdfOutline(const Generator& generator, const std::vector<int>& printed) {
    const Layout& layout = generator.report().layout();
    std::map<int, int> at; // report page -> file page
    for (size_t i = 0; i < printed.size(); ++i)
        at.emplace(printed[i], int(i) + 1);
    Outline result;
    if (hasGroupOutline(layout)) {
        const Outline& entries = generator.outline();
        std::vector<bool> kept(entries.size());
        std::vector<OutlineEntry> placed(entries.begin(), entries.end());
        const std::vector<int> parent = outlineParents(entries);
        for (size_t i = 0; i < entries.size(); ++i) {
            if (const auto page = at.find(entries[i].page); page != at.end()) {
                kept[i] = true;
                placed[i].page = page->second;
            }
        }
        const std::vector<bool> inFile = kept;
        for (size_t i = entries.size(); i-- > 0;) {
            if (!kept[i] || parent[i] < 0)
                continue;
            const auto up = size_t(parent[i]);
            kept[up] = true;
            if (!inFile[up]) { // walking back, the last child seen is the first
                placed[up].page = placed[i].page;
                placed[up].top = placed[i].top;
            }
        }
        for (size_t i = 0; i < entries.size(); ++i)
            if (kept[i])
                result.push_back(placed[i]);
    } else if (!layout.pageOutline.isEmpty()) {
        for (const auto& [page, filePage] : at)
            result.push_back(OutlineEntry{
                QString(layout.pageOutline).replace(QLatin1String("{PAGE}"), QString::number(page)), 0,
                filePage, 0});
    }
    return result;
}

// Writes every page into the file, which its caller puts in place: a failure leaves no
// partial file, and an old file as it was. The pages are painted on a thread of their own
// while the next ones are made.
void savePdf(Generator& generator, SaveFile& file, const QPageLayout& layout, const QString& title,
             int resolution, int fromPage, int toPage, int copies, bool collate) {
    struct PaintingStopped {};
    PdfPageWriter writer(file, layout, title, resolution);
    std::vector<int> printed;
    try {
        forEachPrintedPage(generator, fromPage, toPage, copies, collate, [&](int n) {
            if (!writer.add(generator.page(n), generator.metrics().specs()))
                throw PaintingStopped{};
            printed.push_back(n);
        });
    } catch (const PaintingStopped&) {
        // finish() says why
    } catch (const Error& e) {
        throw Error::report(
            QStringLiteral("The PDF file %1 was not written: %2").arg(file.fileName(), e.message()));
    }
    writer.finish(pdfOutline(generator, printed));
}

void savePdf(Generator& generator, const QString& fileName, const QPageLayout& layout, const QString& title,
             int resolution, int fromPage, int toPage, int copies, bool collate) {
    SaveFile file(fileName);
    savePdf(generator, file, layout, title, resolution, fromPage, toPage, copies, collate);
    file.commit();
}

} // namespace

QString expandFileName(const QString& fileName) {
    QString name = fileName;
    const QString token = QStringLiteral("($MyDocuments)");
    if (name.contains(token, Qt::CaseInsensitive)) {
        QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (documents.isEmpty())
            documents = QDir::homePath();
        name.replace(token, documents, Qt::CaseInsensitive);
    }
    name.replace(u'\\', u'/');
    return QDir::cleanPath(name);
}

void setUpPrinter(QPrinter& printer, const PageSetup& page) {
    printer.setFullPage(true);
    const QPageLayout layout = pageLayoutOf(page);
    printer.setPageSize(layout.pageSize());
    printer.setPageOrientation(layout.orientation());
}

void writePdf(Generator& generator, const QString& fileName) {
    SaveFile file(fileName);
    writePdf(generator, file);
    file.commit();
}

void writePdf(Generator& generator, SaveFile& file) {
    savePdf(generator, file, pageLayoutOf(generator.pageSetup()), generator.report().layout().name, 0, 1, 0,
            1, true);
}

void writePageImage(Generator& generator, int number, const QString& fileName, double dotsPerMm) {
    SaveFile file(fileName);
    writePageImage(generator, number, file, dotsPerMm);
    file.commit();
}

void writePageImage(Generator& generator, int number, SaveFile& file, double dotsPerMm) {
    const QImage image = Renderer(generator).pageImage(number, dotsPerMm);
    if (image.isNull())
        throw Error::report(
            QStringLiteral("The report has no page %1 to write to %2").arg(number).arg(file.fileName()));
    writePng(image, file);
}

void printPages(Generator& generator, QPrinter& printer, int fromPage, int toPage) {
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    const bool collate = printer.collateCopies();
    // A PDF file goes through the same careful writing as the report's own PDF files.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        savePdf(generator, printer.outputFileName(), printer.pageLayout(), printer.docName(),
                printer.resolution(), fromPage, toPage, copies, collate);
        return;
    }
    const QString printerName = printer.printerName();
    auto failure = [&] { return Error::report(QStringLiteral("Cannot print on %1").arg(printerName)); };
    // A job cannot be taken back from a printer: when the pages stay cached, they are all
    // made before it starts, so that a generation that stops leaves no half job.
    if (generator.report().output().cachePages) {
        try {
            for (int n = std::max(1, fromPage); (toPage <= 0 || n <= toPage) && makePage(generator, n); ++n) {
            }
        } catch (const Error& e) {
            throw Error::report(
                QStringLiteral("Nothing was printed on %1: %2").arg(printerName, e.message()));
        }
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw failure();
    Renderer renderer(generator);
    bool started = false;
    try {
        forEachPrintedPage(generator, fromPage, toPage, copies, collate, [&](int n) {
            if (started)
                printer.newPage();
            started = true;
            if (!renderer.paintPageOnDevice(n, painter))
                throw Error::report(QStringLiteral("page %1 could not be painted").arg(n));
        });
    } catch (...) {
        printer.abort(); // where the printer can, the pages painted make no job
        throw;
    }
    if (!painter.end())
        throw failure();
}

PrintOutcome print(Report& report, const ChoosePrinter& choosePrinter, Generator* generated) {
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
        const int lastPage = generated->isFinished() ? std::max(1, generated->pageCount()) : 9999;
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

} // namespace fin081::engine
