// The report's layouts end to end on a sample host database that `fin081 sample` created (the
// installation settings, FIN081_SETTINGS, say where it is), every company and the whole bench
// period, pending and compensated advances: binding, the main query, the documents query per
// title, generation and the PDF file, as the window's Imprime to a file and the unattended run
// do it. One form per run (`analitico`, the default, or `sintetico`), so that the peak memory
// is the form's own.
//
// It measures, in one process, after a first report of a day without titles (unless --cold):
// the queries alone (the main query read whole, then, for the analytic form, the documents of
// every title), then the layout to a PDF file: its time, pages and the peak resident memory it
// added; then, as Visualiza runs it, the time to the first page painted as the preview shows it;
// then what the PDF's outline costs: the cached pages written with and without it.
#include "db/Dialect.h"
#include "db/Query.h"
#include "engine/Generator.h"
#include "engine/Renderer.h"
#include "engine/ReportOutput.h"
#include "reports/advance_tracking/AdvanceReportLayouts.h"
#include "support/SampleSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace fin081;
using namespace fin081::advance_tracking;

namespace {
double secondsOf(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e9;
}

long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A line of /proc/self/status in KB: VmPeak (the virtual size's peak, what `ulimit -v`
// limits) or VmHWM (the resident size's).
long statusKb(const char* name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(int(qstrlen(name)) + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The report's pages, all made and kept, written into a PDF with the layout's outline and
// without it, in alternate rounds; the fastest of each.
struct OutlineCost {
    double with = 1e9, without = 1e9;
    size_t entries = 0;
};

OutlineCost outlineCost(engine::Report& layout, const QString& file) {
    engine::Layout& l = layout.layout();
    const bool cached = l.output.cachePages;
    l.output.cachePages = true;
    engine::Generator generator(layout);
    generator.generateAll();
    l.output.cachePages = cached;
    OutlineCost cost;
    cost.entries = generator.outline().empty() ? size_t(generator.pageCount()) : generator.outline().size();
    const QString pageOutline = l.pageOutline;
    std::vector<QString> groupOutlines;
    for (const engine::Group& g : l.groups)
        groupOutlines.push_back(g.outline);
    QElapsedTimer t;
    for (int round = 0; round < 3; ++round) {
        t.restart();
        engine::writePdf(generator, file);
        cost.with = std::min(cost.with, secondsOf(t));
        l.pageOutline.clear();
        for (engine::Group& g : l.groups)
            g.outline.clear();
        t.restart();
        engine::writePdf(generator, file);
        cost.without = std::min(cost.without, secondsOf(t));
        l.pageOutline = pageOutline;
        for (size_t i = 0; i < l.groups.size(); ++i)
            l.groups[i].outline = groupOutlines[i];
    }
    return cost;
}

int readAll(db::Query& q) {
    q.open();
    int rows = 0;
    for (q.first(); !q.eof(); q.next())
        ++rows;
    return rows;
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const bool synthetic = qapp.arguments().contains(QStringLiteral("sintetico"));
    const bool cold = qapp.arguments().contains(QStringLiteral("--cold"));
    // --rounds N: fewer rounds for a large sample (each round of it takes minutes).
    const qsizetype roundsAt = qapp.arguments().indexOf(QStringLiteral("--rounds"));
    const int rounds = roundsAt > 0 ? qMax(1, qapp.arguments().value(roundsAt + 1).toInt()) : 3;
    try {
        const bench::SampleSession session;

        ReportParameters p = bench::benchParameters();
        p.form = synthetic ? ReportForm::Synthetic : ReportForm::Analytic;

        // A process prints its first report once: the font database and Qt's PDF engine load
        // then and stay. Unless --cold, a report of a day without titles is written first, by
        // objects of its own (the measured run still fetches its logo), so that the figures
        // below are what each report adds.
        QTemporaryDir dir;
        long setUpKb = -1;
        if (!cold) {
            const long before = peakKb();
            ReportParameters empty = p;
            empty.from = empty.to = QDate(1900, 1, 1);
            AdvanceReportQueries firstQueries;
            AdvanceReportLayouts firstLayouts(firstQueries);
            engine::Generator first(firstLayouts.prepare(empty));
            engine::writePdf(first, dir.filePath(QStringLiteral("first.pdf")));
            setUpKb = peakKb() - before;
        }

        // The queries alone, as the layout runs them, and the layout, in alternate rounds so that
        // both meet the same caches and the same machine (its speed drifts from minute to
        // minute); the fastest of each counts. The peak memory is the first layout run's.
        AdvanceReportQueries queries;
        int rows = 0, documents = 0;
        double mainSeconds = 1e9, querySeconds = 1e9;
        const auto queriesAlone = [&] {
            QElapsedTimer q;
            q.start();
            db::Query& main = queries.bind(p);
            rows = readAll(main);
            mainSeconds = std::min(mainSeconds, secondsOf(q));
            documents = 0;
            if (!synthetic)
                for (main.first(); !main.eof(); main.next()) {
                    db::Query& docs = queries.openDocuments(main.recNo());
                    documents += readAll(docs);
                    docs.close();
                }
            querySeconds = std::min(querySeconds, secondsOf(q));
            main.close();
        };
        QElapsedTimer t;

        // Imprime to a PDF file (and the unattended run): binding to the file written, no
        // preview.
        AdvanceReportLayouts layouts(queries);
        double totalSeconds = 1e9, paintSeconds = -1;
        int pages = 0;
        long grown = 0;
        for (int round = 0; round < rounds; ++round) {
            queriesAlone();
            const long before = peakKb();
            t.restart();
            engine::Generator generator(layouts.prepare(p));
            engine::writePdf(generator, dir.filePath(QStringLiteral("report.pdf")));
            totalSeconds = std::min(totalSeconds, secondsOf(t));
            if (round > 0)
                continue;
            pages = generator.pageCount();
            grown = peakKb() - before;
            // The PDF painting alone, from the pages the run cached (the analytic layout caches).
            if (generator.report().output().cachePages) {
                t.restart();
                engine::writePdf(generator, dir.filePath(QStringLiteral("again.pdf")));
                paintSeconds = secondsOf(t);
            }
        }
        // Visualiza: binding to the first page painted as the preview paints it (96 dpi), the
        // fastest of the rounds.
        double firstSeconds = 1e9;
        bool firstShown = true;
        for (int run = 0; run < rounds; ++run) {
            t.restart();
            engine::Generator preview(layouts.prepare(p));
            firstShown = firstShown && !engine::Renderer(preview).pageImage(1, 96 / 25.4).isNull();
            firstSeconds = std::min(firstSeconds, secondsOf(t));
        }

        const OutlineCost outline =
            outlineCost(layouts.prepare(p), dir.filePath(QStringLiteral("outline.pdf")));

        std::printf("backend %s, %s form\n", qPrintable(session.driverName()),
                    synthetic ? "synthetic" : "analytic");
        if (setUpKb >= 0)
            std::printf("first report of the process (no titles) added %ld KB of peak memory\n", setUpKb);
        else
            std::printf("--cold: the measured run is the process's first report\n");
        std::printf("queries alone        %8.2f s  (main query %d rows %.2f s, %d documents)\n", querySeconds,
                    rows, mainSeconds, documents);
        std::printf("layout to PDF        %8.2f s  %d pages, %.2f × the queries alone (queries %.0f %%)\n",
                    totalSeconds, pages, totalSeconds / querySeconds, 100 * querySeconds / totalSeconds);
        if (paintSeconds >= 0)
            std::printf(
                "  of which PDF paint %8.2f s  (%.2f ms a page; generation besides the queries %.2f s)\n",
                paintSeconds, 1000 * paintSeconds / pages, totalSeconds - paintSeconds - querySeconds);
        std::printf(
            "  of which outline   %8.2f s  (%zu entries; the pages to PDF with it %.2f s, without %.2f s: "
            "%.1f %% of the layout to PDF)\n",
            outline.with - outline.without, outline.entries, outline.with, outline.without,
            100 * (outline.with - outline.without) / totalSeconds);
        std::printf("first page shown     %8.2f s  (%.2f s after the main query's time alone)%s\n",
                    firstSeconds, firstSeconds - mainSeconds, firstShown ? "" : " NO PAGE");
        std::printf("peak memory added    %8ld KB  (%.1f KB a page)\n", grown,
                    pages ? double(grown) / pages : 0.0);
        std::printf("process peaks        VmPeak %ld KB, VmHWM %ld KB\n", statusKb("VmPeak:"),
                    statusKb("VmHWM:"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(errorText(e)));
        return 1;
    }
    return 0;
}
