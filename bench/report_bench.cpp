// Report engine benchmark: a synthetic list of 1 000, 10 000 and 50 000 rows (40 a page)
// from an in-memory pipeline, generated to the viewer's image and to PDF.
//
// For each size it prints: time to the first page (generated and painted for the viewer),
// pages per second to the viewer and to PDF, the floor (painting the finished display lists
// alone into QPdfWriter) and the ratio of generation plus PDF to it, and memory per cached
// page (display-list bytes, and peak resident growth while every page is cached).
#include "engine/Generator.h"
#include "engine/Renderer.h"
#include "engine/ReportOutput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

using namespace fin081::engine;
using fin081::db::FieldType;

namespace {

// For a Label the value becomes the element's text. For every other kind (DataText, Calculation,
// System) it becomes the field name. Text defaults to 8 pt, and callers change the font after the
// call.
Element text(ElementKind kind, const QString& value, double left, double top, double width,
             Alignment align = Alignment::Left, const QString& format = {}) {
    Element e;
    e.kind = kind;
    (kind == ElementKind::Label ? e.text : e.field) = value;
    e.left = left;
    e.top = top;
    e.width = width;
    e.alignment = align;
    e.format = format;
    e.font.size = 8;
    return e;
}

// A width of 190 mm is the A4 width of 210 less the two 10 mm margins, so the rule spans the whole
// body.
Element rule(double top) {
    Element e;
    e.kind = ElementKind::Line;
    e.top = top;
    e.width = 190;
    return e;
}

// A4 portrait, margins 10; header 30, footer 10: 237 mm of body, 40 rows of 5.9 mm, with a
// group every 200 rows.
Layout benchLayout() {
    Layout layout;
    layout.name = QStringLiteral("Benchmark");
    layout.page.margins = {10, 10, 10, 10};
    layout.pipeline = QStringLiteral("rows");
    const QString amount = QStringLiteral("#,0.00;-#,0.00");

    // The title is right-aligned within the span from 60 mm to 190 mm.
    Element title = text(ElementKind::Label, QStringLiteral("Acompanhamento de Adiantamento a Fornecedores"),
                         60, 2, 130, Alignment::Right);
    title.font.size = 14;
    title.font.bold = true;
    // The grey, borderless box sits at the same left and width as the centred "FIN081" label, so
    // it serves as the label's background band.
    Element band;
    band.kind = ElementKind::Box;
    band.left = 170;
    band.top = 20;
    band.width = 20;
    band.height = 5;
    band.fillColor = QColor(215, 215, 215);
    band.border = false;
    // The column captions at top 25 use the same left positions as the detail fields (0, 18, 38,
    // 120, 160), so headings line up with values.
    layout.pageHeader.height = 30;
    layout.pageHeader.elements = {
        title,
        rule(10),
        text(ElementKind::Label, QStringLiteral("Empresa:"), 0, 12, 20, Alignment::Right),
        text(ElementKind::DataText, QStringLiteral("GRUPO"), 22, 12, 80),
        text(ElementKind::Label, QStringLiteral("Período:"), 0, 17, 20, Alignment::Right),
        text(ElementKind::Label, QStringLiteral("01/01/2024 a 31/12/2024"), 22, 17, 60),
        band,
        text(ElementKind::Label, QStringLiteral("FIN081"), 170, 20.5, 20, Alignment::Center),
        text(ElementKind::Label, QStringLiteral("Item"), 0, 25, 15, Alignment::Right),
        text(ElementKind::Label, QStringLiteral("Data"), 18, 25, 18),
        text(ElementKind::Label, QStringLiteral("Descrição"), 38, 25, 80),
        text(ElementKind::Label, QStringLiteral("Valor"), 120, 25, 30, Alignment::Right),
        text(ElementKind::Label, QStringLiteral("Saldo"), 160, 25, 30, Alignment::Right),
        rule(29.5),
    };
    // The body is 297 − 2×10 margins − 30 header − 10 footer = 237 mm, and 237 / 5.9 ≈ 40.2, so 40
    // detail rows fit a page.
    layout.detail.height = 5.9;
    layout.detail.elements = {
        text(ElementKind::DataText, QStringLiteral("ITEM"), 0, 1, 15, Alignment::Right,
             QStringLiteral("000000")),
        text(ElementKind::DataText, QStringLiteral("DATA"), 18, 1, 18, Alignment::Left,
             QStringLiteral("dd/mm/yyyy")),
        text(ElementKind::DataText, QStringLiteral("DESCRICAO"), 38, 1, 80),
        text(ElementKind::DataText, QStringLiteral("VALOR"), 120, 1, 30, Alignment::Right, amount),
        text(ElementKind::DataText, QStringLiteral("SALDO"), 160, 1, 30, Alignment::Right, amount),
    };
    // GRUPO changes every 200 rows in benchRows, so this group breaks, and prints its footer,
    // every 200 rows.
    Group group;
    group.name = QStringLiteral("grupo");
    group.field = QStringLiteral("GRUPO");
    // The subtotal names its group through resetGroup, which must equal group.name ("grupo").
    Element subtotal =
        text(ElementKind::Calculation, QStringLiteral("VALOR"), 120, 0.5, 30, Alignment::Right, amount);
    subtotal.resetGroup = QStringLiteral("grupo");
    subtotal.font.bold = true;
    group.footer.height = 5.9;
    group.footer.elements = {text(ElementKind::Label, QStringLiteral("Total do grupo"), 38, 0.5, 60),
                             subtotal};
    layout.groups = {group};
    // The grand total copies the subtotal's position, format and bold font. Its resetGroup is
    // cleared, so it belongs to no group and sits in the summary band.
    Element total = subtotal;
    total.resetGroup.clear();
    layout.summary.height = 6;
    layout.summary.elements = {rule(0), text(ElementKind::Label, QStringLiteral("TOTAL"), 0, 1, 30), total};
    Element printed = text(ElementKind::System, {}, 120, 2, 40);
    printed.variable = SystemVariable::PrintDateTime;
    Element page = text(ElementKind::System, {}, 180, 2, 10, Alignment::Right);
    layout.pageFooter.height = 10;
    layout.pageFooter.elements = {
        rule(0.5), text(ElementKind::Label, QStringLiteral("DUNVOREL Software"), 0, 2, 40), printed,
        text(ElementKind::Label, QStringLiteral("Página:"), 165, 2, 14), page};
    return layout;
}

std::unique_ptr<MemoryPipeline> benchRows(int count) {
    // The field types must follow the same order as the names, and each addRow below supplies
    // values in that order.
    auto rows = std::make_unique<MemoryPipeline>(
        QStringList{"ITEM", "DATA", "DESCRICAO", "VALOR", "SALDO", "GRUPO"},
        std::vector<FieldType>{FieldType::Integer, FieldType::Date, FieldType::String, FieldType::Float,
                               FieldType::Float, FieldType::String});
    double balance = 0;
    const QDate start(2024, 1, 1);
    for (int i = 0; i < count; ++i) {
        // The expression maps i to amounts from −500.00 to 1499.99. For example, i = 1 gives (7919
        // − 50000) / 100 = −420.81. For counts up to 50 000, i * 7919 stays below 396 million,
        // well within int.
        const double value = ((i * 7919) % 200000 - 50000) / 100.0;
        // The running sum of the amounts becomes SALDO.
        balance += value;
        // Dates cycle through 366 days from 1 January 2024, a leap year, so they never leave 2024.
        // GRUPO is zero-padded to four digits: i = 450 gives "EMPRESA 0002 LTDA".
        rows->addRow({qlonglong(i + 1), start.addDays(i % 366),
                      QStringLiteral("Fornecedor %1 - título %2").arg(i / 200).arg(i), value, balance,
                      QStringLiteral("EMPRESA %1 LTDA").arg(i / 200, 4, 10, QChar(u'0'))});
    }
    return rows;
}

// The key includes its colon, so what follows it is the figure in KB. The function returns −1 when
// the file cannot be read or the key is absent.
long procStatusKb(const char* key) {
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLong();
    return -1;
}

// Restarts the peak resident size from the current one.
void resetPeak() {
    // On Linux, writing 5 to clear_refs resets VmHWM to the current resident size. If the file
    // cannot be opened, the reset is silently skipped and VmHWM keeps the process's earlier peak.
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

double seconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    // The benchmark runs headless when there is neither a display nor a chosen platform. An
    // explicit QT_QPA_PLATFORM is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The default locale is set before any report is built, so every run formats under the same
    // default.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTemporaryDir dir;

    // "generate": generation alone, over and over, for a profiler.
    if (app.arguments().contains(QStringLiteral("generate"))) {
        // The "generate" mode builds a fresh Generator each round so every round generates all 50
        // 000 rows again, with no painting or output.
        auto rows = benchRows(50000);
        Report report(benchLayout());
        report.setPipeline(QStringLiteral("rows"), *rows);
        for (int round = 0; round < 5; ++round) {
            Generator generator(report);
            generator.generateAll();
        }
        return 0;
    }
    // 96 / 25.4 ≈ 3.78 dots per millimetre.
    const double viewerDotsPerMm = 96 / 25.4; // 100 % zoom on a 96-dpi screen

    // Warm up fonts and the PDF engine.
    {
        // A 200-row report is written to PDF once so the first measured size does not pay for
        // loading fonts and the PDF engine.
        auto rows = benchRows(200);
        Report report(benchLayout());
        report.setPipeline(QStringLiteral("rows"), *rows);
        Generator generator(report);
        writePdf(generator, dir.filePath(QStringLiteral("warmup.pdf")));
    }

    std::printf("%8s %6s %10s %8s %10s %10s %10s %10s %8s %11s %11s\n", "rows", "pages", "first(s)", "gen/s",
                "viewer/s", "genpdf/s", "floor/s", "gen+pdf(s)", "ratio", "list KB/pg", "peak KB/pg");
    for (int count : {1000, 10000, 50000}) {
        auto rows = benchRows(count);
        Report report(benchLayout());
        report.setPipeline(QStringLiteral("rows"), *rows);

        // Memory: every page cached.
        resetPeak();
        const long before = procStatusKb("VmRSS:");
        int pages = 0;
        double listBytes = 0;
        QElapsedTimer timer;
        double generation = 0;
        {
            Generator generator(report);
            timer.start();
            generator.generateAll();
            generation = seconds(timer);
            pages = generator.pageCount();
            for (int n = 1; n <= pages; ++n)
                listBytes += double(generator.page(n)->memoryBytes());
        }
        const long peak = procStatusKb("VmHWM:");

        // First page for the viewer, then the rest, each painted as the viewer would.
        timer.restart();
        // The timer is restarted before the Generator is constructed, so "first" covers generating
        // page 1 and painting it at screen resolution.
        double first = 0;
        {
            Generator generator(report);
            Renderer renderer(generator);
            QImage image = renderer.pageImage(1, viewerDotsPerMm);
            first = seconds(timer);
            // The loop stops at the first page number for which ensurePage returns false. "viewer"
            // is then the time for every page, including the first.
            for (int n = 2; generator.ensurePage(n); ++n)
                image = renderer.pageImage(n, viewerDotsPerMm);
        }
        const double viewer = seconds(timer);

        // Generation plus PDF against painting the finished pages alone; best of two each.
        double genPdf = 1e9, floor = 1e9;
        // Floor: the pages are all generated first, and only writePdf is timed. Gen+pdf: a fresh
        // generator makes the pages while writePdf writes them. Neither timing includes
        // constructing the Generator.
        for (int round = 0; round < 5; ++round) {
            double g = 0, f = 0;
            {
                Generator generator(report);
                generator.generateAll();
                timer.restart();
                writePdf(generator, dir.filePath(QStringLiteral("floor.pdf"))); // pages already made
                f = seconds(timer);
            }
            {
                Generator generator(report);
                timer.restart();
                writePdf(generator, dir.filePath(QStringLiteral("generated.pdf")));
                g = seconds(timer);
            }
            genPdf = std::min(genPdf, g);
            floor = std::min(floor, f);
            if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
                std::printf("  round %d: gen+pdf %.3f floor %.3f\n", round, g, f);
        }
        // Pages per second are pages divided by each time. The ratio is gen+pdf over the floor.
        // List KB/pg is the summed display lists per page, and peak KB/pg is the VmHWM growth per
        // page.
        std::printf("%8d %6d %10.4f %8.0f %10.0f %10.0f %10.0f %10.3f %8.2f %11.1f %11.1f\n", count, pages,
                    first, pages / generation, pages / viewer, pages / genPdf, pages / floor, genPdf,
                    genPdf / floor, listBytes / pages / 1024, double(peak - before) / pages);
        // Each size's line is flushed as soon as it is done, so partial results show during the
        // long 50 000-row run.
        std::fflush(stdout);
    }
    return 0;
}
