// The report engine on small layouts over rows in memory: pages checked through their
// display lists and through the PDF they make (pdftotext, pdfinfo, pdftoppm, pdffonts).
#include "engine/Generator.h"
#include "engine/LayoutLoader.h"
#include "engine/Renderer.h"
#include "engine/ReportOutput.h"
#include "support/ModalAnswer.h"
#include "support/Pdf.h"
#include "support/Reports.h"
#include "ui/PrintDialog.h"
#include "ui/ReportPrinter.h"

#include <QImage>
#include <QMap>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace fin081;
using namespace fin081::engine;
// Paper is the widgets' side of printing.
using fin081::ui::print;
using fin081::ui::PrintOutcome;
using fin081::ui::printPages;
using fin081::ui::setUpPrinter;

namespace {

using test::calc;
using test::field;
using test::label;
using test::listLayout;
using test::pdfLines;
using test::pdfPageCount;
using test::pdfWords;
using test::run;
using test::Word;
using test::wordsOf;

// Rows in memory that count how often they are opened and note the rows moved to.
class Counted : public MemoryPipeline {
public:
    using MemoryPipeline::MemoryPipeline;
    // Counts each opening before handing on to the base class, so a test can tell how many times
    // the generator or a band's event started the rows over.
    void open() override {
        ++opens;
        MemoryPipeline::open();
    }
    // Records the row index asked for before moving there, so a test can check that rows are only
    // ever visited forward.
    void moveTo(int row) override {
        moves << row;
        MemoryPipeline::moveTo(row);
    }
    // The current row's value of a field.
    QVariant field(const QString& name) const { return value(fieldIndex(name)); }
    // Plain public counter, never reset; tests read it after the generator has run.
    int opens = 0;
    // Row indexes in the order moveTo received them, repeats included.
    QList<int> moves;
};

// Movements as the host's query returns them: GRUPO, ITEM, DESCRICAO, VALOR, NOTA, sorted
// by group and item.
class Rows : public Counted {
public:
    // The field types given here must line up one for one with the names; add below fills the row
    // in the same order.
    Rows()
        : Counted({"GRUPO", "ITEM", "DESCRICAO", "VALOR", "NOTA"},
                  {db::FieldType::String, db::FieldType::Integer, db::FieldType::String, db::FieldType::Float,
                   db::FieldType::Memo}) {}
    // A missing note defaults to an empty QVariant, so rows without a memo carry a null NOTA.
    void add(const QString& grupo, int item, const QString& descricao, double valor,
             const QVariant& nota = {}) {
        // ITEM is widened to qlonglong to match the Integer column, as in the uncached test's own
        // rows.
        addRow({grupo, qlonglong(item), descricao, valor, nota});
    }
};

// 120 rows in three groups of 40, VALOR = 1.5 × ITEM.
std::unique_ptr<Rows> pages() {
    auto movements = std::make_unique<Rows>();
    // The group index is (i - 1) / 40 + 1: row 40 gives 39 / 40 = 0, so G1; row 41 gives 1, so G2;
    // row 120 gives G3.
    for (int i = 1; i <= 120; ++i)
        movements->add(QStringLiteral("G%1").arg((i - 1) / 40 + 1), i, QStringLiteral("Linha%1").arg(i),
                       i * 1.5);
    return movements;
}

// Groups of 30, 30 and 120 rows of VALOR 1.
std::unique_ptr<Rows> breaks() {
    auto movements = std::make_unique<Rows>();
    const std::pair<const char*, int> groups[] = {{"A", 30}, {"B", 30}, {"C", 120}};
    // The item counter runs on across groups, so ITEM and the "ItemN" text number all 180 rows
    // from 1 in one sequence.
    int item = 0;
    for (const auto& [grupo, count] : groups)
        for (int i = 0; i < count; ++i, ++item)
            movements->add(grupo, item + 1, QStringLiteral("Item%1").arg(item + 1), 1);
    return movements;
}

// Seven amounts in groups X, Y and Z, negative ones among them.
std::unique_ptr<Rows> amounts() {
    auto movements = std::make_unique<Rows>();
    // Group sums are 27.75 for X, 100.75 for Y and -110 for Z; the calculation and event tests
    // rely on these values.
    const std::tuple<const char*, int, double> values[] = {{"X", 1, 10.5}, {"X", 2, 20.25}, {"X", 3, -3},
                                                           {"Y", 4, 100},  {"Y", 5, 0.75},  {"Z", 6, -50},
                                                           {"Z", 7, -60}};
    for (const auto& [grupo, i, valor] : values)
        movements->add(grupo, i, QStringLiteral("Calc%1").arg(i), valor);
    return movements;
}

// Every text run of every page, in order.
QStringList allTexts(Generator& generator) {
    QStringList out;
    // ensurePage builds pages on demand and returns false past the last one, which ends the loop
    // without knowing the page count in advance.
    for (int n = 1; generator.ensurePage(n); ++n)
        out << generator.page(n)->allTexts();
    return out;
}

// Where the page's rules are: the middle of each run of rows darkened across most of the width.
QList<double> ruleRows(const QImage& image) {
    QList<double> rules;
    int runStart = -1;
    // The loop runs one step past the last row so that a rule touching the image's bottom edge is
    // still closed and recorded.
    for (int y = 0; y <= image.height(); ++y) {
        int dark = 0;
        // At y == height the inner loop does not run, so dark stays 0 and any open run ends.
        for (int x = 0; y < image.height() && x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 160;
        // Integer arithmetic: with 1050 pixels of width a row needs more than 787 dark pixels to
        // count as part of a rule.
        const bool rule = dark > image.width() * 3 / 4;
        if (rule && runStart < 0)
            runStart = y;
        if (!rule && runStart >= 0) {
            // The run covered rows runStart to y - 1, so rows 100 to 102 give (100 + 102) / 2 =
            // 101.
            rules << (runStart + y - 1) / 2.0;
            runStart = -1;
        }
    }
    return rules;
}

} // namespace

// Each private slot is one test; data slots supply rows for the slot of the same name without the
// suffix.
class TestReportEngine : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // All PDFs go into the one temporary directory that lives as long as the test object, so later
    // checks can reopen them by path.
    QString writePdfOf(Generator& generator, const QString& name) {
        return test::writeReportPdf(generator, dir.path(), name);
    }

private slots:
    void initTestCase() {
        // Brazilian Portuguese makes the engine write "1,50" and "10.890,00"; every expected
        // amount and date below depends on this default.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        // Every test writes files here, so an invalid directory stops the run before any test
        // starts.
        QVERIFY(dir.isValid());
    }

    // Header and footer on every page, the summary once at the end, every row once in order;
    // the header's field shows the row that starts the page.
    void headerFooterEveryPageSummaryOnce() {
        auto movements = pages();
        Report report(listLayout("movimento"));
        report.setPipeline("movimento", *movements);
        Generator generator(report);
        const QString pdf = writePdfOf(generator, "pages");

        // 49 rows a page: page 1 holds rows 1 to 49, page 2 rows 50 to 98, page 3 rows 99 to 120.
        QCOMPARE(generator.pageCount(), 3); // 49 + 49 + 22 rows
        QCOMPARE(pdfPageCount(pdf), 3);
        // Page 2 starts at row 50 and page 3 at row 99, which the grouping in pages() puts in G2
        // and G3, so each page's header shows a different group.
        const QStringList headerGroups{"G1", "G2", "G3"};
        const QList<QStringList> lines = pdfLines(pdf);
        QCOMPARE(lines.size(), 3);
        QStringList rows;
        for (int n = 1; n <= 3; ++n) {
            const auto page = generator.page(n);
            QCOMPARE(page->find("RELATORIO").size(), size_t(1));
            // The page number is the footer's only text equal to the bare number on these pages,
            // so exactly one run must match.
            QCOMPARE(page->find(QString::number(n)).size(), size_t(1));
            QCOMPARE(page->find(headerGroups[n - 1]).size(), size_t(1));
            QCOMPARE(page->find("TOTALGERAL").size(), size_t(n == 3 ? 1 : 0));
            const QStringList& text = lines[n - 1];
            // pdftotext joins the header's texts into one line, which the test expects to come
            // first on the page.
            QCOMPARE(text.first(), QStringLiteral("RELATORIO Grupo: %1").arg(headerGroups[n - 1]));
            QCOMPARE(text.last(), QStringLiteral("Página %1").arg(n));
            QCOMPARE(text.filter("TOTALGERAL").size(), n == 3 ? 1 : 0);
            for (const QString& l : text)
                if (l.contains("Linha"))
                    rows << l;
        }
        // Only detail rows contain "Linha", so this gathers all rows across the three pages in
        // print order.
        QCOMPARE(rows.size(), 120);
        // Each row reads as a zero-padded item, the description and the amount in the locale: row
        // 7 gives "007 Linha7 10,50".
        for (int i = 1; i <= 120; ++i)
            QCOMPARE(rows[i - 1], QStringLiteral("%1 Linha%2 %3")
                                      .arg(i, 3, 10, QChar(u'0'))
                                      .arg(i)
                                      .arg(QLocale().toString(i * 1.5, 'f', 2)));
        // 1.5 × (1 + … + 120) = 1.5 × 7260 = 10890, written "10.890,00" in the Brazilian locale.
        QVERIFY(lines[2].contains(QStringLiteral("TOTALGERAL 10.890,00")));

        // Positions: the first row sits right under the header, the footer at the page's foot.
        const auto words = pdfWords(pdf);
        const auto first = wordsOf(words, "Linha1");
        QCOMPARE(first.size(), size_t(1));
        // A tolerance of 0.3 mm allows for the PDF text box being measured from the glyphs rather
        // than the element's box.
        QVERIFY(qAbs(first[0].box.left() - 30) < 0.3);
        // The body begins at 30 mm (10 mm margin plus a 20 mm header), so the first row's text top
        // must fall just below it.
        QVERIFY(first[0].box.top() > 30 && first[0].box.top() < 31.5);
        const auto footers = wordsOf(words, "Página");
        QCOMPARE(footers.size(), size_t(3));
        for (const Word& w : footers)
            QVERIFY2(w.box.top() > 297 - 10 - 8 + 1 && w.box.bottom() < 297 - 10,
                     qPrintable(QString::number(w.box.top())));
        // Right-aligned amounts end at the box's right edge (110 + 30 from the margin 10).
        for (const Word& w : wordsOf(words, "1,50"))
            QVERIFY(qAbs(w.box.right() - 150) < 0.3);
    }

    // A group that keeps together and no longer fits starts on a new page; one taller than a
    // page still starts on a new page and then breaks across pages.
    void keepTogether_data() {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QList<int>>("groupPages");
        // With keepTogether, groups B and C no longer fit after A and each starts a page, so the
        // group headers land on pages 1, 2 and 3.
        QTest::newRow("keep together") << true << QList<int>{1, 2, 3};
        // Flowing, A and B share page 1 and C starts on page 2 where B ends.
        QTest::newRow("flowing") << false << QList<int>{1, 1, 2};
    }

    // Checks event counts, print order, placement and subtotals for both row sets from
    // keepTogether_data.
    void keepTogether() {
        QFETCH(bool, keep);
        QFETCH(QList<int>, groupPages);
        auto movements = breaks();
        Layout layout = listLayout("movimento");
        Group group;
        group.name = "grupo";
        group.field = "GRUPO";
        // The only setting that differs between the two data rows.
        group.keepTogether = keep;
        group.header.height = 8;
        group.header.elements = {label("Grupo", 0, 2), field("GRUPO", 15, 2, 20)};
        group.footer.height = 6;
        group.footer.elements = {label("Subtotal", 0, 0.5),
                                 calc("sub", CalcFunction::Sum, "VALOR", "grupo", 110, 30)};
        layout.groups = {group};
        Report report(layout);
        report.setPipeline("movimento", *movements);
        // A moved group is moved as drawn: its bands' events do not run again.
        int details = 0, headersPrinted = 0;
        // Counters are captured by reference; if a moved group were drawn again they would exceed
        // the row and group counts.
        report.setBandBeforePrint("detail", [&] { ++details; });
        report.setBandBeforePrint("grupo.header", [&] { ++headersPrinted; });
        Generator generator(report);
        const QString pdf = writePdfOf(generator, keep ? "keep" : "flow");
        // 30 + 30 + 120 = 180 detail events, one per row, whether or not groups moved.
        QCOMPARE(details, 180);
        QCOMPARE(headersPrinted, 3);

        // Every item exactly once, in order (nothing printed twice when a group moved).
        QStringList items = allTexts(generator).filter(QRegularExpression("^Item\\d+$"));
        QCOMPARE(items.size(), 180);
        for (int i = 0; i < 180; ++i)
            QCOMPARE(items[i], QStringLiteral("Item%1").arg(i + 1));

        const auto words = pdfWords(pdf);
        const auto headers = wordsOf(words, "Grupo");
        QCOMPARE(headers.size(), size_t(3));
        // Body top is the 10 mm margin plus the 20 mm page header.
        const double bodyTop = 10 + 20;
        for (int g = 0; g < 3; ++g) {
            QCOMPARE(headers[size_t(g)].page, groupPages[g]);
            if (keep) // a moved group starts at the top of the body
                QVERIFY(g == 0 || qAbs(headers[size_t(g)].box.top() - (bodyTop + 2)) < 1.0);
        }
        // Subtotals per group: 30, 30, 120.
        const auto subtotals = wordsOf(words, "Subtotal");
        QCOMPARE(subtotals.size(), size_t(3));
        QList<QStringList> lines = pdfLines(pdf);
        QStringList all;
        for (const auto& page : lines)
            all << page;
        // Every row has VALOR 1, so the subtotals equal the group sizes.
        QCOMPARE(all.filter("Subtotal"),
                 (QStringList{"Subtotal 30,00", "Subtotal 30,00", "Subtotal 120,00"}));
        QCOMPARE(pdfPageCount(pdf), generator.pageCount());
        // Keeping together costs an extra page: 5 pages against 4 when groups flow.
        QCOMPARE(generator.pageCount(), keep ? 5 : 4);
    }

    // A memo wraps at words, keeps its empty lines, grows its band and pushes the next band.
    void memoGrowsBand() {
        auto movements = std::make_unique<Rows>();
        // 24 words of "palavra" on one line, far wider than the 60 mm memo, so the engine must
        // wrap it.
        const QString longText = QStringList(24, QStringLiteral("palavra")).join(u' ');
        // The memo has an empty second line between "Primeira linha" and "Terceira linha", then
        // the long line.
        movements->add("M", 1, "Um", 0, QStringLiteral("Primeira linha\n\nTerceira linha\n") + longText);
        movements->add("M", 2, "Dois", 0, QStringLiteral("Curta"));
        // The third row has a null NOTA, so its memo prints nothing.
        movements->add("M", 3, "Tres", 0);
        Layout layout = listLayout("movimento");
        // The memo box starts 40 mm into the band and is 60 mm wide, 50 to 110 mm from the page's
        // left edge.
        Element memo = field("NOTA", 40, 0.5, 60);
        memo.kind = ElementKind::Memo;
        memo.height = 4;
        // Without this flag the band would keep its set height and the memo could not push the
        // next row down.
        layout.detail.growsWithContent = true;
        layout.detail.elements = {field("DESCRICAO", 0, 0.5, 30), memo};
        Report report(layout);
        report.setPipeline("movimento", *movements);
        Generator generator(report);
        const QString pdf = writePdfOf(generator, "memo");

        const auto page = generator.page(1);
        // Line spacing is taken from the metrics of the font the memo's run actually uses, so the
        // checks follow whatever font the layout sets.
        const double lineHeight = generator.metrics().lineHeight(page->find("Primeira linha")[0]->font);
        const TextRun* one = page->find("Um")[0];
        const TextRun* first = page->find("Primeira linha")[0];
        const TextRun* third = page->find("Terceira linha")[0];
        // Description and memo both sit 0.5 mm into the band, so their first lines share a
        // baseline.
        QCOMPARE(first->baseline, one->baseline);
        // "Terceira linha" is two line heights below "Primeira linha" because the empty line
        // between them keeps its height.
        QVERIFY(qAbs(third->baseline - first->baseline - 2 * lineHeight) < 1e-3); // the empty line stays
        QStringList wrapped;
        // Starting from the third line's baseline makes every wrapped line prove it lies below it
        // and below the one before.
        float last = third->baseline;
        for (const TextRun& run : page->texts()) {
            if (!page->text(run).startsWith(u"palavra"))
                continue;
            // Each wrapped piece must fit the memo's 60 mm width, with a small float tolerance.
            QVERIFY(run.width <= 60.0f + 1e-3f);
            QVERIFY(run.baseline > last);
            last = run.baseline;
            wrapped << page->text(run).toString();
        }
        QVERIFY(wrapped.size() >= 3);
        // Rejoining the pieces must give back exactly 24 words; a word split across lines would
        // add one.
        QCOMPARE(wrapped.join(u' ').split(u' ').size(), 24); // no word was cut
        for (const QString& l : wrapped)
            QVERIFY(QRegularExpression("^palavra( palavra)*$").match(l).hasMatch());
        // The next row starts below the memo's last line; a short memo leaves the band as is.
        const TextRun* two = page->find("Dois")[0];
        const TextRun* three = page->find("Tres")[0];
        // Row two may not start before the line after the memo's last one, so the grown band
        // pushed it down.
        QVERIFY(two->baseline >= last + lineHeight - 1e-3);
        // "Curta" fits in one line, so rows two and three keep the band's unchanged step of 5 mm.
        QVERIFY(qAbs(three->baseline - two->baseline - 5) < 1e-3);

        // The PDF shows the same.
        const auto words = pdfWords(pdf);
        const auto palavra = wordsOf(words, "palavra");
        QCOMPARE(palavra.size(), size_t(24));
        double lastBottom = 0;
        for (const Word& w : palavra) {
            // 50 and 110 mm are the memo box's edges on the page (10 mm margin plus 40 and 40 plus
            // 60), with 0.1 mm tolerance.
            QVERIFY(w.box.left() >= 50 - 0.1 && w.box.right() <= 110 + 0.1);
            lastBottom = std::max(lastBottom, w.box.bottom());
        }
        // Compares the PDF's boxes: the next row's top may not lie above the memo's lowest word by
        // more than 0.5 mm.
        QVERIFY(wordsOf(words, "Dois")[0].box.top() >= lastBottom - 0.5);
    }

    // A memo taller than a page goes on over the next pages, cut between its lines, clear of
    // the page footer; the next row follows it.
    void memoTallerThanPage() {
        QStringList manyLines;
        // 150 short lines, far more than one page's body can hold.
        for (int i = 1; i <= 150; ++i)
            manyLines << QStringLiteral("linha%1").arg(i);
        auto movements = std::make_unique<Rows>();
        movements->add("L", 1, "Longo", 0, manyLines.join(u'\n'));
        movements->add("L", 2, "Depois", 0);
        Layout layout = listLayout("movimento");
        Element memo = field("NOTA", 40, 0.5, 60);
        memo.kind = ElementKind::Memo;
        layout.detail.growsWithContent = true;
        layout.detail.elements = {field("DESCRICAO", 0, 0.5, 30), memo};
        Report report(layout);
        report.setPipeline("movimento", *movements);
        Generator generator(report);
        const QString pdf = writePdfOf(generator, "longmemo");

        QStringList lines;
        // The body ends at 279 mm: page height 297 less the 10 mm margin and the 8 mm footer.
        const double bodyBottom = 297 - 10 - 8;
        for (int n = 1; generator.ensurePage(n); ++n) {
            const auto page = generator.page(n);
            for (const TextRun& run : page->texts()) {
                if (!page->text(run).startsWith(u"linha"))
                    continue;
                lines << page->text(run).toString();
                // baseline minus ascent is the line's top; adding a full line height gives its
                // bottom, which must stay above the footer.
                QVERIFY(run.baseline - generator.metrics().ascent(run.font) +
                            generator.metrics().lineHeight(run.font) <=
                        bodyBottom + 1e-3);
            }
        }
        // The 150 lines need three pages.
        QCOMPARE(generator.pageCount(), 3);
        QCOMPARE(lines.size(), 150);
        // Lines must come back complete and in order, none lost or repeated at the page breaks.
        for (int i = 1; i <= 150; ++i)
            QCOMPARE(lines[i - 1], QStringLiteral("linha%1").arg(i));
        const auto words = pdfWords(pdf);
        const Word last = wordsOf(words, "linha150").at(0);
        const Word after = wordsOf(words, "Depois").at(0);
        // "Depois" follows on the same page as the memo's last line rather than opening a new one.
        QCOMPARE(after.page, last.page);
        QVERIFY(after.box.top() >= last.box.bottom() - 0.5);
        QCOMPARE(wordsOf(words, "linha1").at(0).page, 1);
        // The page header repeats on each of the three pages the memo spans.
        QCOMPARE(wordsOf(words, "RELATORIO").size(), size_t(3));
    }

    // Sums, maxima and counts restart at each group; the summary's run over everything; a
    // computed variable reads the calculations beside it.
    void calculationsPerGroup() {
        auto movements = amounts();
        Layout layout = listLayout("movimento");
        Group group;
        group.name = "grupo";
        group.field = "GRUPO";
        group.footer.height = 6;
        // Counts rows and restarts at each group; the "0" format prints a plain integer.
        Element count = calc("qtd", CalcFunction::Count, {}, "grupo", 150, 10);
        count.format = "0";
        // No source field and no reset group: this element is a variable whose value comes only
        // from the function set with setCompute below.
        Element balance = calc("saldo", CalcFunction::Sum, {}, {}, 165, 25);
        balance.kind = ElementKind::Variable;
        // Two sections split by ";": positives as "#,0.00", negatives without a sign inside
        // parentheses, so -60 prints "(60,00)".
        balance.format = "#,0.00;(#,0.00)";
        group.footer.elements = {label("Total", 0, 0.5),
                                 field("GRUPO", 12, 0.5, 10),
                                 calc("soma", CalcFunction::Sum, "VALOR", "grupo", 60, 25),
                                 calc("maximo", CalcFunction::Max, "VALOR", "grupo", 110, 30),
                                 count,
                                 balance};
        layout.groups = {group};
        // No reset group, so the summary's maximum runs over all seven rows and gives 100.
        layout.summary.elements.push_back(calc("maior", CalcFunction::Max, "VALOR", {}, 150, 30));
        Report report(layout);
        report.setPipeline("movimento", *movements);
        // Worked for X: soma 10.5 + 20.25 - 3 = 27.75, maximo 20.25, saldo 7.50; for Z: -110 -
        // (-50) = -60.
        report.setCompute("saldo", [](const Values& v) { return v.number("soma") - v.number("maximo"); });
        Generator generator(report);
        const QString pdf = writePdfOf(generator, "calc");

        QStringList totals;
        for (const QStringList& page : pdfLines(pdf))
            totals << page.filter(QRegularExpression("^(Total|TOTALGERAL) "));
        // TOTALGERAL 18,50 is 27.75 + 100.75 - 110, the whole sum; 100,00 is the summary's
        // maximum.
        QCOMPARE(totals, (QStringList{"Total X 27,75 20,25 3 7,50", "Total Y 100,75 100,00 2 0,75",
                                      "Total Z -110,00 -50,00 2 (60,00)", "TOTALGERAL 18,50 100,00"}));
    }

    // A child report prints inside the detail band over its own pipeline, which the band's
    // event fills and opens for each row; its rows flow onto the next page when they must.
    void childReportInsideBand() {
        // Four title rows with ITEM 1 to 4; the detail event looks up the child's documents by
        // this key.
        Rows movements;
        for (int chave = 1; chave <= 4; ++chave)
            movements.add("F", chave, QStringLiteral("Titulo-%1").arg(chave), chave);
        // Documents by key: none for the second, seventy for the fourth.
        QMap<int, QList<std::pair<QString, double>>> byKey{
            {1, {{"DOC-1-1", 11}, {"DOC-1-2", 12.5}}},
            {3, {{"DOC-3-1", 31}, {"DOC-3-2", 32}, {"DOC-3-3", 33}}}};
        // Seventy documents for key 4 are more than the rest of page 1 can hold, forcing the
        // child's rows onto page 2.
        for (int seq = 1; seq <= 70; ++seq)
            byKey[4].append({QStringLiteral("DOC-4-%1").arg(seq), 1});
        // The child's rows start empty; the detail event refills them for every parent row.
        Counted docs({"DOC", "VALOR"}, {db::FieldType::String, db::FieldType::Float});

        Layout layout = listLayout("movimento");
        ChildLayout child;
        child.pipeline = "docs";
        // A title 0.5 mm tall keeps the first document on the parent row's line, as the checks
        // below expect.
        child.title.height = 0.5;
        child.detail.height = 4;
        child.detail.elements = {field("DOC", 100, 0, 40),
                                 field("VALOR", 150, 0, 25, "#,0.00", Alignment::Right)};
        child.summary.height = 5;
        Element subtotal = calc("subtotal", CalcFunction::Sum, "VALOR", {}, 150, 25);
        // Top 0 puts the subtotal on the same line as its "Subtotal" label.
        subtotal.top = 0;
        child.summary.elements = {label("Subtotal", 100, 0), subtotal};
        Element sub;
        sub.kind = ElementKind::ChildReport;
        sub.name = "documentos";
        // The child spans 190 mm, the band's full width, so its texts can sit at 100 and 150 mm
        // beside the parent's.
        sub.width = 190;
        sub.child = child;
        layout.detail.height = 5;
        layout.detail.elements = {field("DESCRICAO", 0, 0.5, 40), sub};
        Report report(layout);
        report.setPipeline("movimento", movements);
        report.setPipeline("docs", docs);
        // Runs before each detail band is drawn: clears the child's rows, adds those of the
        // current ITEM and opens the pipeline, so the child always reads the row being printed.
        report.setBandBeforePrint("detail", [&] {
            docs.clearRows();
            // QMap::value returns an empty list for key 2, so that title gets no documents.
            for (const auto& [doc, valor] : byKey.value(int(movements.field("ITEM").toLongLong())))
                docs.addRow({doc, valor});
            docs.open();
        });
        Generator generator(report);
        const QString pdf = writePdfOf(generator, "child");

        // The parent pipeline is opened once; every child opening comes from the detail event, one
        // per title.
        QCOMPARE(movements.opens, 1);
        QCOMPARE(docs.opens, 4); // the band's, none of the generator's
        const QList<QStringList> lines = pdfLines(pdf);
        QCOMPARE(generator.pageCount(), 2);
        QCOMPARE(lines.size(), 2);
        const QStringList& one = lines[0];
        // The title's line carries its first document; an empty child prints its summary only.
        const qsizetype t1 = one.indexOf("Titulo-1 DOC-1-1 11,00");
        // t1 > 0 also checks that some line, at least the page header, comes before it.
        QVERIFY2(t1 > 0, qPrintable(one.join('\n')));
        // The six lines after the first title: its two documents and subtotal 11 + 12.5 = 23.5,
        // title 2 with only a zero subtotal, and title 3's first two documents.
        QCOMPARE(one.mid(t1, 6),
                 (QStringList{"Titulo-1 DOC-1-1 11,00", "DOC-1-2 12,50", "Subtotal 23,50",
                              "Titulo-2 Subtotal 0,00", "Titulo-3 DOC-3-1 31,00", "DOC-3-2 32,00"}));
        // Seventy documents of the fourth title go on across the page break, after the header.
        QCOMPARE(lines[1].first(), QString("RELATORIO Grupo: F"));
        QVERIFY(lines[1].contains("DOC-4-70 1,00"));
        QVERIFY(lines[1].contains("Subtotal 70,00"));
        QStringList docs4;
        for (const auto& page : lines)
            docs4 << page.filter(QRegularExpression("^(Titulo-4 )?DOC-4-"));
        QCOMPARE(docs4.size(), 70);
        // The child's summary comes after its last document, both on page 2.
        QVERIFY(lines[1].indexOf("Subtotal 70,00") > lines[1].indexOf("DOC-4-70 1,00"));
    }

    // The first page exists before the rest; progress is reported per page; cancelling stops
    // cleanly; a generator destroyed from its own progress handler stops at once.
    void pagesOnDemand() {
        Rows numbers;
        // 2000 rows make 41 pages, enough that generating everything at once would be visible.
        for (int i = 1; i <= 2000; ++i)
            numbers.add("N", i, QStringLiteral("Linha%1").arg(i), i);
        Report report(listLayout("numeros"));
        report.setPipeline("numeros", numbers);

        Generator generator(report);
        std::vector<Progress> seen;
        // The handler runs once per page made; asking to cancel once three pages exist stops the
        // generator after page 3.
        generator.setProgressHandler([&](const Progress& p) {
            seen.push_back(p);
            if (p.pages == 3)
                generator.cancel();
        });
        // Only the first page is made; the rest wait until something asks for them.
        QVERIFY(generator.ensurePage(1));
        QCOMPARE(generator.pageCount(), 1);
        QVERIFY(!generator.isFinished());
        QCOMPARE(seen.size(), size_t(1));
        QCOMPARE(seen[0].rowCount, 2000);
        // Progress reports rows read so far against the total; after page 1 that is the page's 49
        // rows, or 50 when the next row has already been read.
        QVERIFY(seen[0].rows >= 49 && seen[0].rows <= 50);
        // generateAll goes on from page 2 and stops when the handler cancels at page 3.
        generator.generateAll();
        QVERIFY(generator.isCancelled());
        QCOMPARE(generator.pageCount(), 3);
        // A cancelled generator makes no further pages.
        QVERIFY(!generator.ensurePage(4));

        auto doomed = std::make_unique<Generator>(report);
        // The handler empties the unique_ptr that owns the generator while the generator is inside
        // ensurePage.
        doomed->setProgressHandler([&](const Progress&) { doomed.reset(); });
        // ensurePage must then return false instead of going on, and the pointer must be left
        // empty.
        QVERIFY(!doomed->ensurePage(5));
        QVERIFY(!doomed);

        // Without the page cache, an old page is made again, the same as before.
        report.output().cachePages = false;
        Generator uncached(report);
        // Page 10 is made first; asking for page 1 after it forces the report to run again from
        // its start.
        QVERIFY(uncached.ensurePage(10));
        const QStringList tenth = uncached.page(10)->allTexts();
        const QStringList first = uncached.page(1)->allTexts();
        QVERIFY(first.contains("Linha1"));
        // Page 10 rebuilt after page 1 must show the same texts it showed before.
        QCOMPARE(uncached.page(10)->allTexts(), tenth);
        uncached.generateAll();
        // 2000 rows at 49 a page is 40 full pages (1960 rows) plus one page of 40.
        QCOMPARE(uncached.pageCount(), 41); // 2000 rows, 49 a page
        QVERIFY(uncached.isFinished());
    }

    // Without the page cache, once the last page was seen: going back runs the report again
    // once, paging on goes on with that run, and printing prints the pages of one run only
    // (each run is told by its number in the page header).
    void uncachedPagingGoesOn() {
        // A single integer field is all the detail prints here.
        Counted numbers({"ITEM"}, {db::FieldType::Integer});
        for (int i = 1; i <= 2000; ++i)
            numbers.addRow({qlonglong(i)});
        Layout layout = listLayout("numeros");
        // Set on the layout this time, so the Report starts uncached.
        layout.output.cachePages = false;
        // An empty label named "execucao"; the report's before-print event writes the run number
        // into it.
        Element run = label({}, 60, 3);
        run.name = "execucao";
        layout.pageHeader.elements = {run};
        layout.detail.elements = {field("ITEM", 0, 0.5, 15)};
        // Without a summary the last page holds only detail rows, keeping 41 pages.
        layout.summary.elements.clear();
        Report report(layout);
        report.setPipeline("numeros", numbers);
        int runs = 0;
        // The report's before-print runs once at every start of the report, so runs counts runs
        // and each run writes its own number into the header.
        report.setBeforePrint(
            [&] { report.element("execucao").text = QStringLiteral("Execucao%1").arg(++runs); });

        Generator generator(report);
        // The first run goes to the end, opening the rows once.
        generator.generateAll();
        QCOMPARE(generator.pageCount(), 41);
        QCOMPARE(numbers.opens, 1);
        // Page 5 is no longer held, so asking for it starts a second run and reopens the rows.
        QVERIFY(generator.ensurePage(5));
        QCOMPARE(numbers.opens, 2);
        // Pages 6 to 41 follow from the second run; none of them reopens the rows.
        for (int n = 6; n <= 41; ++n) {
            QVERIFY(generator.ensurePage(n));
            QVERIFY(generator.page(n)->allTexts().contains("Execucao2"));
        }
        QCOMPARE(numbers.opens, 2);

        // Going back to page 1 starts a third run.
        QVERIFY(generator.ensurePage(1)); // a third run, which the printout keeps to
        // Writing the PDF prints pages of the third run only; no page is taken from an earlier
        // run.
        const QList<QStringList> printed = pdfLines(writePdfOf(generator, "uma-execucao"));
        QCOMPARE(printed.size(), 41);
        for (const QStringList& page : printed)
            QVERIFY2(page.contains("Execucao3"), qPrintable(page.join(u'|')));
        // Printing did not start a fourth run.
        QCOMPARE(numbers.opens, 3);
    }

    // Events: the report's before-print sets a picture and a caption at every start; a band's
    // before-print changes its elements row by row; after-prints follow.
    void eventsChangeElements() {
        auto movements = amounts();
        Layout layout = listLayout("movimento");
        // An image element 30 × 10 mm placed 60 mm across and 1 mm down the page header.
        Element logo;
        logo.kind = ElementKind::Image;
        logo.name = "logo";
        logo.left = 60;
        logo.top = 1;
        logo.width = 30;
        logo.height = 10;
        // An empty caption named "usuario" that the report event fills.
        Element user = label({}, 95, 3);
        user.name = "usuario";
        // A check box named "marca" at the detail's right, set per row by the detail event.
        Element mark;
        mark.kind = ElementKind::CheckBox;
        mark.name = "marca";
        mark.left = 180;
        mark.top = 0.5;
        mark.width = 4;
        // Inserted at the front, so the header's other elements keep their relative order.
        layout.pageHeader.elements.insert(layout.pageHeader.elements.begin(), logo);
        layout.pageHeader.elements.push_back(user);
        layout.detail.elements.push_back(mark);
        // Names the third detail element "valor" so the detail event can hide it by name; the
        // checks below expect "-3,00" to vanish, so it is the one printing the amount.
        layout.detail.elements[2].name = "valor";
        Report report(layout);
        report.setPipeline("movimento", *movements);
        int starts = 0, details = 0, ends = 0;
        report.setBeforePrint([&] {
            ++starts;
            // A 40 × 20 picture, not 30 × 10, so the page must show it stretched to the element's
            // box.
            QImage picture(40, 20, QImage::Format_RGB32);
            picture.fill(Qt::darkBlue);
            report.element("logo").image = picture;
            // The caption carries the start count, so each run of the report writes a different
            // user line.
            report.element("usuario").text = QStringLiteral("Usuário: U%1").arg(starts);
        });
        report.setBandBeforePrint("detail", [&] {
            // Reads the current row through the pipeline; the band's elements change before that
            // row is drawn.
            const bool negative = movements->field("VALOR").toDouble() < 0;
            report.element("marca").checked = negative;
            report.element("valor").visible = !negative;
        });
        // After-print events follow their bands: one per detail row, and one for the report at its
        // end.
        report.setBandAfterPrint("detail", [&] { ++details; });
        report.setAfterPrint([&] { ++ends; });

        // Two generators over one Report: every event must run again for the second, so the
        // counters double.
        for (int round = 1; round <= 2; ++round) {
            Generator generator(report);
            const QString pdf = writePdfOf(generator, "events");
            QCOMPARE(starts, round);
            QCOMPARE(ends, round);
            // Seven rows per run.
            QCOMPARE(details, 7 * round);
            const auto page = generator.page(1);
            QCOMPARE(page->images().size(), size_t(1));
            const ImageItem& image = page->images()[0];
            QCOMPARE(QRectF(image.x, image.y, image.width, image.height),
                     QRectF(70, 11, 30, 10)); // stretched
            QCOMPARE(page->find(QStringLiteral("Usuário: U%1").arg(round)).size(), size_t(1));
            std::vector<bool> checks;
            for (const CheckItem& check : page->checks())
                checks.push_back(check.checked);
            // Check marks follow the sign of 10.5, 20.25, -3, 100, 0.75, -50, -60.
            QCOMPARE(checks, (std::vector<bool>{false, false, true, false, false, true, true}));
            // Hidden amounts print nothing, so "-3,00" is absent while positive "20,25" remains.
            QCOMPARE(page->find("-3,00").size(), size_t(0));
            QCOMPARE(page->find("20,25").size(), size_t(1));
            const QStringList images =
                QString::fromUtf8(run("pdfimages", {"-list", pdf})).split(u'\n').mid(2);
            // Exactly one image appears on page 1 of the PDF.
            QCOMPARE(images.filter(QRegularExpression("^\\s*1\\s")).size(), 1);
        }
    }

    // The screen image, the PDF writer and the printer give the same page.
    void sameOnEveryDevice() {
        auto movements = pages();
        Report report(listLayout("movimento"));
        report.setPipeline("movimento", *movements);
        Generator generator(report);
        const QString pdf = writePdfOf(generator, "devices");

        // The printer (printing to a PDF file) with a page range.
        QPrinter printer(QPrinter::HighResolution);
        // Paper, orientation and margins are taken from the report's page settings.
        setUpPrinter(printer, report.layout().page);
        const QString printed = dir.filePath("printed.pdf");
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        // Prints pages 2 to 3 only; the file must therefore have two pages.
        printPages(generator, printer, 2, 3);
        QCOMPARE(pdfPageCount(printed), 2);
        const auto written = pdfWords(pdf);
        const auto fromPrinter = pdfWords(printed);
        std::vector<Word> pagesTwoThree;
        // The written PDF has three pages, so taking pages 2 and up gives the two the printer
        // printed.
        for (const Word& w : written)
            if (w.page >= 2)
                pagesTwoThree.push_back(w);
        // Word for word, in order, same text and position within 0.05 mm; page numbers differ (1
        // and 2 against 2 and 3) and are not compared.
        QCOMPARE(fromPrinter.size(), pagesTwoThree.size());
        for (size_t i = 0; i < fromPrinter.size(); ++i) {
            QCOMPARE(fromPrinter[i].text, pagesTwoThree[i].text);
            QVERIFY(qAbs(fromPrinter[i].box.left() - pagesTwoThree[i].box.left()) < 0.05);
            QVERIFY(qAbs(fromPrinter[i].box.top() - pagesTwoThree[i].box.top()) < 0.05);
        }

        // The viewer's image: the rules and the ink fall on the same pixels as the PDF's.
        const double dpi = 127; // 5 pixels a millimetre
        // pageImage takes pixels per millimetre: 127 / 25.4 = 5.
        const QImage screen = Renderer(generator).pageImage(1, dpi / 25.4);
        // Poppler renders page 1 at 127 dpi and is forced to the screen image's exact size, so
        // pixels can be compared one for one.
        run("pdftoppm",
            {"-r", QString::number(dpi), "-scale-to-x", QString::number(screen.width()), "-scale-to-y",
             QString::number(screen.height()), "-f", "1", "-l", "1", "-png", pdf, dir.filePath("page")});
        QImage paper(dir.filePath("page-1.png"));
        QVERIFY(!paper.isNull());
        QCOMPARE(screen.size(), paper.size());
        // Rules found on both images are compared in order; one pixel of difference is 0.2 mm.
        const QList<double> screenRules = ruleRows(screen), paperRules = ruleRows(paper);
        QVERIFY(!paperRules.isEmpty());
        QCOMPARE(screenRules.size(), paperRules.size());
        for (qsizetype i = 0; i < paperRules.size(); ++i)
            QVERIFY(qAbs(screenRules[i] - paperRules[i]) <= 1);
        // The ink box is the smallest rectangle holding every pixel darker than gray 128.
        auto ink = [](const QImage& image) {
            QRect box;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 128)
                        box |= QRect(x, y, 1, 1);
            return box;
        };
        const QRect a = ink(screen), b = ink(paper);
        // The two ink boxes must agree to within 3 pixels at each corner; the message prints both
        // rectangles when they do not.
        QVERIFY2((a.topLeft() - b.topLeft()).manhattanLength() <= 3 &&
                     (a.bottomRight() - b.bottomRight()).manhattanLength() <= 3,
                 qPrintable(QString("%1,%2 %3x%4 / %5,%6 %7x%8")
                                .arg(a.x())
                                .arg(a.y())
                                .arg(a.width())
                                .arg(a.height())
                                .arg(b.x())
                                .arg(b.y())
                                .arg(b.width())
                                .arg(b.height())));
    }

    // "PDFFile" without the print dialog writes the report's file; its fonts are embedded.
    void pdfFileDevice() {
        auto movements = pages();
        Report report(listLayout("movimento"));
        report.setPipeline("movimento", *movements);
        // With the dialog off, print goes straight to the PDF file named in the output settings.
        report.output().deviceType = "PDFFile";
        report.output().showPrintDialog = false;
        // The name passes through "saida/.." so the file must end up directly in the directory as
        // relatorio.pdf.
        report.output().fileName = dir.filePath("saida/../relatorio.pdf");
        // An empty dialog handle is passed, and the call returns Printed.
        QCOMPARE(print(report, {}), PrintOutcome::Printed);
        const QString pdf = dir.filePath("relatorio.pdf");
        QCOMPARE(pdfPageCount(pdf), 3);
        // pdffonts prints two header lines before one line per font.
        const QStringList fonts = QString::fromUtf8(run("pdffonts", {pdf})).split(u'\n').mid(2);
        // At least two LiberationSans fonts, the regular and the bold face.
        QVERIFY(fonts.filter("LiberationSans").size() >= 2); // regular and bold
        for (const QString& f : fonts)
            if (!f.trimmed().isEmpty())
                QVERIFY2(f.simplified().split(u' ').mid(2).contains("yes"), qPrintable(f));
        // The "($MyDocuments)" macro expands to a folder, and the backslash before the file name
        // becomes a forward slash.
        QCOMPARE(expandFileName("($MyDocuments)\\Report.pdf").endsWith("/Report.pdf"), true);
        // No macro text may remain after expansion.
        QVERIFY(!expandFileName("($MyDocuments)\\Report.pdf").contains("($"));
    }

    // With the print dialog on, printing waits for it: cancelled, nothing is printed; accepted
    // on a PDF file (the report's "PDFFile" name is its choice), the file is written.
    void printDialog_data() {
        QTest::addColumn<bool>("accept");
        QTest::newRow("cancelled") << false;
        QTest::newRow("to a file") << true;
    }

    // Runs once per row of printDialog_data: the dialog accepted or rejected.
    void printDialog() {
        QFETCH(bool, accept);
        auto movements = pages();
        Report report(listLayout("movimento"));
        report.setPipeline("movimento", *movements);
        report.output().deviceType = "PDFFile";
        report.output().showPrintDialog = true;
        const QString file = dir.filePath(accept ? "dialog.pdf" : "cancelled.pdf");
        report.output().fileName = file;
        bool sawOptions = false;
        // Called for each modal window that opens; anything but the print dialog is closed so the
        // test cannot hang on it.
        test::ModalAnswer answer([&](QWidget* window) {
            auto* dialog = qobject_cast<QPrintDialog*>(window);
            if (!dialog) {
                window->close();
                return;
            }
            // The dialog must offer printing to a file and a page range, and be preset to the
            // report's file name.
            sawOptions = dialog->testOption(QAbstractPrintDialog::PrintToFile) &&
                         dialog->testOption(QAbstractPrintDialog::PrintPageRange) &&
                         dialog->printer()->outputFileName() == file;
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        // print waits on the dialog and returns Printed or Cancelled depending on the answer.
        QCOMPARE(print(report, ui::printDialog(nullptr)),
                 accept ? PrintOutcome::Printed : PrintOutcome::Cancelled);
        QVERIFY(answer.answered());
        QVERIFY(sawOptions);
        // A rejected dialog leaves no file behind; an accepted one writes the three pages.
        QCOMPARE(QFile::exists(file), accept);
        if (accept)
            QCOMPARE(pdfPageCount(file), 3);
    }

    // A layout read from JSON generates like one built in code.
    void layoutFromJson() {
        // A landscape A4 layout with every band kind the loader reads, including "full" widths and
        // system variables.
        const QByteArray json = R"({
            "name": "Lista",
            "page": {"paper": "A4", "orientation": "landscape", "margins": {"top": 10, "left": 10, "right": 10, "bottom": 10}},
            "output": {"device": "Screen", "cachePages": false},
            "pipeline": "movimento",
            "font": {"family": "Arial", "size": 9},
            "bands": {
                "pageHeader": {"height": 12, "elements": [
                    {"type": "label", "text": "LISTA", "left": 0, "top": 0, "width": "full", "align": "center",
                     "font": {"size": 14, "bold": true}},
                    {"type": "checkbox", "name": "marca", "left": 0, "top": 6, "width": 4, "checked": true},
                    {"type": "box", "left": 250, "top": 6, "width": 20, "height": 5, "fill": "#d7d7d7", "border": false},
                    {"type": "line", "left": 0, "top": 11.5, "width": "full", "thickness": 0.75}]},
                "detail": {"height": 5, "elements": [
                    {"type": "text", "field": "DESCRICAO", "left": 0, "top": 0, "width": 40},
                    {"type": "text", "field": "VALOR", "format": "#,0.00;-#,0.00", "left": 50, "top": 0, "width": 30, "align": "right"}]},
                "summary": {"height": 6, "elements": [
                    {"type": "calc", "function": "count", "format": "Total:,0", "left": 0, "top": 0, "width": 40}]},
                "pageFooter": {"height": 6, "elements": [
                    {"type": "system", "variable": "printDateTime", "left": 0, "top": 0},
                    {"type": "system", "variable": "pageNumber", "left": 260, "top": 0, "width": 10, "align": "right"}]}
            }
        })";
        Layout layout = LayoutLoader::fromJson(json, "lista.json");
        // Landscape A4 is 297 mm wide.
        QCOMPARE(layout.page.width(), 297.0);
        // "full" becomes the width between the margins: 297 - 10 - 10 = 277.
        QCOMPARE(layout.pageHeader.elements[3].width, 277.0);
        // The check box and the box, each key read.
        const Element& mark = layout.pageHeader.elements[1];
        QCOMPARE(mark.kind, ElementKind::CheckBox);
        QCOMPARE(mark.name, QString("marca"));
        QVERIFY(mark.checked);
        // The JSON gives the check box no height, so it stays 0.
        QCOMPARE(QRectF(mark.left, mark.top, mark.width, 0), QRectF(0, 6, 4, 0));
        const Element& box = layout.pageHeader.elements[2];
        QCOMPARE(box.kind, ElementKind::Box);
        QCOMPARE(QRectF(box.left, box.top, box.width, box.height), QRectF(250, 6, 20, 5));
        // The fill "#d7d7d7" is read as an RGB colour.
        QCOMPARE(box.fillColor, QColor(0xd7, 0xd7, 0xd7));
        QVERIFY(!box.border);
        QVERIFY(!layout.output.cachePages);
        auto movements = amounts();
        Report report(layout);
        report.setPipeline("movimento", *movements);
        // A fixed print time makes the footer's date line predictable.
        report.setPrintDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
        Generator generator(report);
        const QString pdf = writePdfOf(generator, "json");
        const QStringList lines = pdfLines(pdf).value(0);
        QCOMPARE(lines.first(), QString("LISTA"));
        QVERIFY(lines.contains("Calc1 10,50"));
        // The count format "Total:,0" prints the seven rows counted as "Total:7".
        QVERIFY(lines.contains("Total:7"));
        // The footer's date in the Brazilian format followed by page number 1, joined into one
        // line by pdftotext.
        QCOMPARE(lines.last(), QString("05/03/2024 14:07 1"));
        const auto words = pdfWords(pdf);
        const Word lista = wordsOf(words, "LISTA").at(0);
        // A centred label across the full width has its middle at 297 / 2 = 148.5 mm.
        QVERIFY(qAbs(lista.box.center().x() - 297.0 / 2) < 0.3);

        // Loading the same from a file.
        const QString path = dir.filePath("lista.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(json);
        file.close();
        // Loading by path must read the same layout, with its two detail elements.
        QCOMPARE(LayoutLoader::load(path).detail.elements.size(), size_t(2));
    }

    void layoutErrors_data() {
        // Each row holds a layout and the exact message the loader must throw for it.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        QTest::newRow("syntax") << QByteArray("{\n  \"name\": \"x\",\n  \"page\" {}\n}")
                                << "bad.json: line 3, column 11: missing name separator";
        QTest::newRow("not an object") << QByteArray("[]") << "bad.json: a layout is a JSON object";
        QTest::newRow("unknown key")
            << QByteArray(R"({"bands": {"detail": {"elements": [{"type": "label", "colour": "red"}]}}})")
            << "bad.json: $.bands.detail.elements[0].colour: unknown key";
        QTest::newRow("wrong type") << QByteArray(R"({"bands": {"detail": {"height": "5"}}})")
                                    << "bad.json: $.bands.detail.height: expected a number";
        QTest::newRow("unknown element")
            << QByteArray(R"({"bands": {"title": {"elements": [{"type": "barcode"}]}}})")
            << "bad.json: $.bands.title.elements[0].type: \"barcode\" is not one of label, text, memo, line, "
               "box, "
               "image, checkbox, calc, variable, system, child";
        QTest::newRow("field missing")
            << QByteArray(R"({"bands": {"detail": {"elements": [{"type": "text"}]}}})")
            << "bad.json: $.bands.detail.elements[0].field: missing";
        QTest::newRow("bad colour")
            << QByteArray(R"({"bands": {"detail": {"elements": [{"type": "box", "fill": "greyish"}]}}})")
            << "bad.json: $.bands.detail.elements[0].fill: \"greyish\" is not a colour";
        QTest::newRow("unknown reset group")
            << QByteArray(
                   R"({"bands": {"summary": {"elements": [{"type": "calc", "name": "s", "field": "V", "resetGroup": "g"}]}}})")
            << "bad.json: the calculation \"s\" resets at the unknown group \"g\"";
        QTest::newRow("no room") << QByteArray(R"({"page": {"margins": {"left": 150, "right": 70}}})")
                                 << "bad.json: $.page: the margins leave no room on the paper";
    }

    // The load must throw; reaching QFAIL means it returned a layout.
    void layoutErrors() {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        try {
            LayoutLoader::fromJson(json, "bad.json");
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.message(), message);
            // Layout errors are of kind Report.
            QCOMPARE(e.kind(), Error::Kind::Report);
        }
    }

    // The one rule that places texts (engine/TextFit.h): a text wider than its box grows from
    // its anchor while its line has room, then shrinks (to 6 pt, below that only a figure), a
    // name ends in "…"; a caption steps aside; nothing is cut, printed over another or past
    // the margins (10 and 200 mm from the page's left edge here).
    void textFit_data() {
        // Each row names one footer arrangement built in textFit below.
        QTest::addColumn<QString>("scenario");
        for (const char* name : {"grows leftward", "anchored right", "caption steps aside", "shrinks",
                                 "name ends in an ellipsis", "figure below the floor", "inside the margin"})
            QTest::newRow(name) << QString(name);
    }

    void textFit() {
        QFETCH(QString, scenario);
        Rows row;
        // Sixty "W" characters, far wider than a 30 mm box at any allowed size.
        const QString name = QString(60, u'W');
        row.add("A", 1, name, 123456789012.34);
        const QString amount = "123.456.789.012,34";
        const QString mask = "#,0.00;-#,0.00";
        Layout layout = listLayout("movimento");
        // "1234" in a 2 mm box at 150 mm, anchored right: it can only grow leftward from the box's
        // right edge at 162 mm.
        Element anchored = label("1234", 150, 0, 2, Alignment::Center);
        anchored.anchor = Alignment::Right;
        std::vector<Element> elements;
        if (scenario == "grows leftward")
            elements = {field("VALOR", 100, 0, 10, mask, Alignment::Right)};
        else if (scenario == "anchored right")
            elements = {anchored, label("7", 150, 4, 2, Alignment::Center)};
        else if (scenario == "caption steps aside")
            elements = {label("Página:", 135, 0, 14, Alignment::Center), anchored};
        else if (scenario == "shrinks")
            elements = {field("ITEM", 40, 0, 19.5, "000", Alignment::Right),
                        field("VALOR", 70, 0, 20, mask, Alignment::Right)};
        else if (scenario == "name ends in an ellipsis")
            elements = {field("DESCRICAO", 0, 0, 30), field("VALOR", 32, 0, 20, mask, Alignment::Right)};
        else if (scenario == "figure below the floor")
            elements = {field("ITEM", 90, 0, 9.5, "000", Alignment::Right),
                        field("VALOR", 100, 0, 5, mask, Alignment::Right),
                        field("ITEM", 105.5, 0, 10, "000")};
        else
            elements = {label("Compensados", 180, 0)};
        // The footer's elements are replaced, so only these texts print in it.
        layout.pageFooter.elements = elements;
        Report report(layout);
        report.setPipeline("movimento", row);
        Generator generator(report);
        const auto page = generator.page(1);
        QVERIFY(page);
        struct Placed {
            QString text;
            double left, right, size, baseline;
        };
        QMap<QString, Placed> runs; // the footer's, by text
        QList<Placed> line;
        for (const TextRun& r : page->texts()) {
            // Only the footer's runs, whose baselines lie at 280 mm or lower on the page.
            if (r.baseline < 280)
                continue;
            // Equal clip edges mean the run is not clipped.
            QCOMPARE(r.clipLeft, r.clipRight); // never cut
            const Placed p{page->text(r).toString(), r.x, r.x + r.width,
                           generator.metrics().spec(r.font).size, r.baseline};
            // Every run stays between the 10 and 200 mm margins.
            QVERIFY2(p.left >= 10 - 1e-3 && p.right <= 200 + 1e-3, qPrintable(p.text));
            for (const Placed& other : line)
                QVERIFY2(std::abs(other.baseline - p.baseline) > 2 || other.right < p.left - 0.4 ||
                             p.right < other.left - 0.4,
                         qPrintable(other.text + " meets " + p.text));
            line << p;
            runs.insert(p.text, p);
        }
        if (scenario == "grows leftward") {
            // The box spans 110 to 120 mm; nothing stands to its left, so the amount keeps 10 pt
            // and grows leftward from its right edge.
            QCOMPARE(runs[amount].size, 10.0);
            QCOMPARE_LT(std::abs(runs[amount].right - 120), 0.01);
        } else if (scenario == "anchored right") {
            QCOMPARE_LT(std::abs(runs["1234"].right - 162), 0.01); // from the box's right edge
            // The "7" has room in its own 2 mm box, so it stays centred at 150 + 10 + 1 = 161 mm.
            QCOMPARE_LT(std::abs((runs["7"].left + runs["7"].right) / 2 - 161), 0.01); // as designed
        } else if (scenario == "caption steps aside") {
            QCOMPARE_LT(std::abs(runs["1234"].right - 162), 0.01);
            QCOMPARE(runs["Página:"].size, 10.0);
            // The caption keeps 10 pt and moves left of the grown "1234".
            QCOMPARE_LT(runs["Página:"].right, runs["1234"].left - 0.4);
        } else if (scenario == "shrinks") {
            // The ITEM box ends at 69.5 mm, beside VALOR's box at 80 to 100 mm, leaving no room to
            // grow; the amount keeps its right edge and shrinks between 6 and 10 pt.
            QCOMPARE_LT(std::abs(runs[amount].right - 100), 0.01);
            QCOMPARE_LT(runs[amount].size, 10.0);
            QCOMPARE_GE(runs[amount].size, 6.0);
        } else if (scenario == "name ends in an ellipsis") {
            QCOMPARE(runs.size(), 2);
            // Of the two runs, the one that is not the amount is the name.
            const Placed cut = runs.first().text == amount ? runs.last() : runs.first();
            QVERIFY(cut.text.endsWith(u'…'));
            // The name is cut at a character and ends in "…"; what stays is a prefix of the sixty
            // W.
            QVERIFY(name.startsWith(cut.text.chopped(1)));
            // A name shrinks to the 6 pt floor before it is cut.
            QCOMPARE(cut.size, 6.0);
            QCOMPARE_LT(cut.right, runs[amount].left);
        } else if (scenario == "figure below the floor") {
            QVERIFY(runs.contains(amount)); // whole
            // An amount may go under the 6 pt floor rather than be cut, so it stays whole.
            QCOMPARE_LT(runs[amount].size, 6.0);
            QCOMPARE_GE(runs[amount].left, 110 - 1e-3);
            // The neighbouring ITEM boxes end at 109 and start at 115.5 mm, so the amount must fit
            // its own 110 to 115 mm box.
            QCOMPARE_LE(runs[amount].right, 115 + 1e-3);
        } else {
            QCOMPARE(runs["Compensados"].size, 10.0);
            // The label at 190 mm would reach past the 200 mm margin, so it is moved left.
            QCOMPARE_LT(runs["Compensados"].left, 190); // moved back inside
        }
    }

    // Names an event, a computation or a computed value refers to must exist: a misspelt one
    // stops the report at its start instead of never running.
    void unknownNames_data() {
        QTest::addColumn<QString>("band");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("reads");
        QTest::addColumn<QString>("message");
        // The event is bound to "detalhe"; the message shows the name upper-cased.
        QTest::newRow("band") << "detalhe"
                              << ""
                              << ""
                              << "The report \"Teste\" binds an event to the unknown band \"DETALHE\".";
        QTest::newRow("variable") << ""
                                  << "saldo"
                                  << ""
                                  << "The report \"Teste\" computes the unknown variable \"SALDO\".";
        // The computation of "resultado" is replaced by one reading "SOMA", which nothing in the
        // summary provides.
        QTest::newRow("value read")
            << ""
            << "resultado"
            << "SOMA"
            << "A computed value reads \"SOMA\", which is no calculation, variable or "
               "field of its band.";
    }

    void unknownNames() {
        QFETCH(QString, band);
        QFETCH(QString, variable);
        QFETCH(QString, reads);
        QFETCH(QString, message);
        auto movements = amounts();
        Layout layout = listLayout("movimento");
        Element total;
        total.kind = ElementKind::Variable;
        total.name = "resultado";
        layout.summary.elements.push_back(total);
        Report report(layout);
        report.setPipeline("movimento", *movements);
        report.setCompute("resultado", [](const Values& v) { return QVariant(v.number("total") * 2); });
        if (!band.isEmpty())
            report.setBandBeforePrint(band, [] {});
        if (!variable.isEmpty())
            report.setCompute(variable, [reads](const Values& v) { return v.value(reads); });
        Generator generator(report);
        try {
            // The error is thrown from generateAll, when the report starts.
            generator.generateAll();
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.message(), message);
        }
    }

    // A page header and footer that fill the page leave no room for a band: an error, not
    // pages without end (A4 portrait, 277 mm between the margins).
    void headerAndFooterFillThePage_data() {
        QTest::addColumn<double>("header");
        QTest::addColumn<double>("footer");
        QTest::addColumn<bool>("room");
        // 200 + 70 = 270 mm leaves 7 of the 277 mm for other bands.
        QTest::newRow("room left") << 200.0 << 70.0 << true;
        // 200 + 77 = 277 mm fills the whole height between the margins.
        QTest::newRow("filled") << 200.0 << 77.0 << false;
        // A header far taller than the page must give the same error rather than looping.
        QTest::newRow("header taller than the page") << 3811.0 << 8.0 << false;
    }
    void headerAndFooterFillThePage() {
        QFETCH(double, header);
        QFETCH(double, footer);
        auto movements = amounts();
        Layout layout = listLayout("movimento");
        layout.pageHeader.height = header;
        layout.pageFooter.height = footer;
        Report report(layout);
        report.setPipeline("movimento", *movements);
        Generator generator(report);
        QFETCH(bool, room);
        // With room left, making the first page must simply succeed.
        if (room) {
            QVERIFY(generator.ensurePage(1));
            return;
        }
        try {
            // Making the first page throws; reaching QFAIL means it returned.
            generator.ensurePage(1);
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(
                e.message(),
                QString(
                    "The report \"Teste\": its page header and footer leave no room for the other bands."));
        }
    }

    // Each band's event gets the row the band shows: a group's header its first row, its
    // footer its last, the summary the report's last. The group break reads the next row
    // without moving the pipeline, which only goes forward.
    void eventsGetTheirRow() {
        auto movements = amounts();
        Layout layout = listLayout("movimento");
        Group group;
        group.name = "grupo";
        group.field = "GRUPO";
        group.header.height = 5;
        group.footer.height = 5;
        layout.groups = {group};
        Report report(layout);
        report.setPipeline("movimento", *movements);
        QStringList seen;
        // One event per band that prints; each records the band's name, its row number and the
        // row's description.
        for (const QString band : {"title", "grupo.header", "detail", "grupo.footer", "summary"})
            report.setBandBeforePrint(band, [&seen, band](const Row& row) {
                seen << band + QStringLiteral(" %1 ").arg(row.number()) + row.value("DESCRICAO").toString();
            });
        Generator generator(report);
        generator.generateAll();
        // A group's footer gets its last row (2, 4, 6) and the next header the following row,
        // though the break was found by looking ahead.
        QCOMPARE(seen, (QStringList{"title 0 Calc1", "grupo.header 0 Calc1", "detail 0 Calc1",
                                    "detail 1 Calc2", "detail 2 Calc3", "grupo.footer 2 Calc3",
                                    "grupo.header 3 Calc4", "detail 3 Calc4", "detail 4 Calc5",
                                    "grupo.footer 4 Calc5", "grupo.header 5 Calc6", "detail 5 Calc6",
                                    "detail 6 Calc7", "grupo.footer 6 Calc7", "summary 6 Calc7"}));
        // Moves never go backward; the look-ahead at each group break adds no move of its own.
        QCOMPARE(movements->moves, (QList<int>{0, 0, 1, 2, 3, 4, 5, 6, 6}));

        // Without rows the row is empty and its fields null; a field its pipeline lacks is an
        // error that names it.
        Rows none;
        Report empty(listLayout("movimento"));
        empty.setPipeline("movimento", none);
        QVariantList read;
        empty.setBandBeforePrint("title", [&read](const Row& row) {
            // Captured before the next line throws, so the test can check what an empty row
            // returns.
            read << row.isEmpty() << row.value("DESCRICAO");
            // Reading a field the pipeline does not have throws from inside the event.
            row.value("INEXISTENTE");
        });
        Generator nothing(empty);
        try {
            nothing.generateAll();
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.message(),
                     QString("A band's event reads the field \"INEXISTENTE\", which its row lacks."));
        }
        // An empty row reports isEmpty and gives a null value for a known field.
        QCOMPARE(read, (QVariantList{true, QVariant()}));
    }

    // A field the pipeline lacks is named in the error.
    void unknownField() {
        auto movements = amounts();
        Layout layout = listLayout("movimento");
        // The element reads a field the pipeline does not have.
        layout.detail.elements.push_back(field("INEXISTENTE", 0, 0, 10));
        layout.detail.elements.back().name = "campo";
        Report report(layout);
        report.setPipeline("movimento", *movements);
        Generator generator(report);
        // Only the type is checked here; the second report checks the wording.
        QVERIFY_THROWS_EXCEPTION(Error, generator.ensurePage(1));
        // The layout names pipeline "ausente", which is never set on this report.
        Report unbound(listLayout("ausente"));
        Generator other(unbound);
        try {
            other.ensurePage(1);
            QFAIL("no error");
        } catch (const Error& e) {
            // The message names the report, the pipeline and what uses it.
            QCOMPARE(e.message(),
                     QString("The report \"Teste\" has no pipeline \"ausente\" (used by the report)."));
        }
    }
};

// Builds the test executable's main, which runs every private slot of the class in order.
QTEST_MAIN(TestReportEngine)
#include "tst_report_engine.moc"
