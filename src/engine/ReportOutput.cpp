#include "engine/ReportOutput.h"

#include "db/Error.h"
#include "engine/Generator.h"
#include "engine/PdfPageWriter.h"
#include "engine/Renderer.h"
#include "frame/SaveFile.h"

#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QStandardPaths>
#include <algorithm>
#include <functional>
#include <map>

namespace fin081::engine {

QPageLayout pageLayoutOf(const PageSetup& page) {
    const double shortSide = std::min(page.paperWidth, page.paperHeight);
    const double longSide = std::max(page.paperWidth, page.paperHeight);
    const QPageSize size(QSizeF(shortSide, longSide), QPageSize::Millimeter, page.paperName);
    const auto orientation = page.width() > page.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
    return QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

namespace {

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
             int resolution, const PrintRange& range) {
    struct PaintingStopped {};
    PdfPageWriter writer(file, layout, title, resolution);
    std::vector<int> printed;
    try {
        forEachPrintedPage(generator, range, [&](int n) {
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

} // namespace

void forEachPrintedPage(Generator& generator, const PrintRange& range, const std::function<void(int)>& take) {
    const int first = std::max(1, range.fromPage);
    auto inRange = [&](int n) { return range.toPage <= 0 || n <= range.toPage; };
    if (range.collate || range.copies == 1) {
        for (int copy = 0; copy < range.copies; ++copy)
            for (int n = first; inRange(n) && makePage(generator, n); ++n)
                take(n);
    } else {
        for (int n = first; inRange(n) && makePage(generator, n); ++n)
            for (int copy = 0; copy < range.copies; ++copy)
                take(n);
    }
}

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

void writePdf(Generator& generator, const QString& fileName) {
    SaveFile file(fileName);
    writePdf(generator, file);
    file.commit();
}

void writePdf(Generator& generator, SaveFile& file) {
    savePdf(generator, file, pageLayoutOf(generator.pageSetup()), generator.report().layout().name, 0, {});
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

void writePdf(Generator& generator, const QString& fileName, const QPageLayout& layout, const QString& title,
              int resolution, const PrintRange& range) {
    SaveFile file(fileName);
    savePdf(generator, file, layout, title, resolution, range);
    file.commit();
}

} // namespace fin081::engine
