// The report's two layouts over the tiny sample (host/sample/TinyData.cpp), read back from the
// PDF they make: texts and figures as a Brazilian reader sees them, element positions, the
// header's check boxes and logo as drawn. The period is the first quarter of 2024 with the
// base date its last day; the figures are those worked out by hand for the report queries'
// test, formatted as the layouts print them.
#include "connection/SharedRoutines.h"
#include "connection/U_Datamodule_Library.h"
#include "engine/Generator.h"
#include "engine/Pipeline.h"
#include "engine/Renderer.h"
#include "engine/Report.h"
#include "frame/Application.h"
#include "reports/advance_tracking/AdvanceReportLayouts.h"
#include "support/LibrarySession.h"
#include "support/Paths.h"
#include "support/Pdf.h"
#include "support/Reports.h"
#include "support/TestBackend.h"
#include "ui/ReportPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <map>

using namespace fin081;
using namespace fin081::advance_tracking;

namespace {

constexpr double kMargin = 6.35;
constexpr double kTolerance = 0.3; // mm

ReportParameters firstQuarter(ReportForm form) {
    ReportParameters p;
    p.from = QDate(2024, 1, 1);
    p.to = QDate(2024, 3, 31);
    p.base = QDate(2024, 3, 31);
    p.pending = true;
    p.compensated = true;
    p.form = form;
    return p;
}

QString unescape(QString text) {
    return text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
}

// The words of each page as lines: words whose tops lie within 0.6 mm of the line's first
// word (a title and its first document differ by 0.265 mm), left to right.
QList<QStringList> pageRows(const QString& pdf) {
    std::map<int, std::vector<test::Word>> byPage;
    for (const test::Word& w : test::pdfWords(pdf))
        byPage[w.page].push_back(w);
    QList<QStringList> pages;
    for (auto& [page, words] : byPage) {
        std::stable_sort(words.begin(), words.end(),
                         [](const test::Word& a, const test::Word& b) { return a.box.top() < b.box.top(); });
        QStringList rows;
        for (size_t i = 0; i < words.size();) {
            size_t j = i;
            while (j < words.size() && words[j].box.top() - words[i].box.top() < 0.6)
                ++j;
            std::vector<test::Word> line(words.begin() + qsizetype(i), words.begin() + qsizetype(j));
            std::sort(line.begin(), line.end(),
                      [](const test::Word& a, const test::Word& b) { return a.box.left() < b.box.left(); });
            QStringList texts;
            for (const test::Word& w : line)
                texts << unescape(w.text);
            rows << texts.join(u' ');
            i = j;
        }
        pages << rows;
    }
    return pages;
}

// The first word on that page with that text.
QRectF boxOf(const std::vector<test::Word>& words, int page, const QString& text, int occurrence = 0) {
    for (const test::Word& w : words)
        if (w.page == page && unescape(w.text) == text && occurrence-- == 0)
            return w.box;
    return {};
}

// Non-white pixels of a picture at `dotsPerMm` inside a rectangle given in mm.
int ink(const QImage& image, const QRectF& mm, double dotsPerMm) {
    int count = 0;
    const QRect pixels(QPoint(qRound(mm.left() * dotsPerMm), qRound(mm.top() * dotsPerMm)),
                       QPoint(qRound(mm.right() * dotsPerMm), qRound(mm.bottom() * dotsPerMm)));
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            count += qGray(image.pixel(x, y)) < 200;
    return count;
}

const QString kAnalyticCaptions =
    "Empresa Chave Número Título Data Adiantamento Compensado Ressarcido Saldo Tit/Docto Data Valor";

} // namespace

class TestAdvanceReportLayouts : public QObject {
    Q_OBJECT
    std::unique_ptr<test::ScratchDatabase> scratch;
    std::unique_ptr<TApplication> app;
    TDataModule_Library* dm = nullptr;
    QString user;
    QTemporaryDir dir;

    // The layout of the chosen form, generated to a PDF as the window would print it.
    QString render(AdvanceReportLayouts& layouts, const ReportParameters& p, const QString& name) {
        engine::Generator generator(layouts.prepare(p));
        return test::writeReportPdf(generator, dir.path(), name);
    }

    // The footer's texts: the user, the server's date and time of printing, the page number.
    QString footer(int page) const {
        return QStringLiteral("DUNVOREL Software Usuário: %1 Emissâo: %2 Página: %3")
            .arg(user, DataHoraServidor().toString("dd/MM/yyyy hh:mm"))
            .arg(page);
    }

    // The first page as pdftoppm draws it, at 10 dots a millimetre.
    QImage firstPage(const QString& pdf) {
        const QString base = pdf.chopped(4);
        test::run("pdftoppm", {"-png", "-r", "254", "-f", "1", "-l", "1", "-singlefile", pdf, base});
        return QImage(base + ".png");
    }

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        QVERIFY(dir.isValid());
        FIN081_SCRATCH_OR_SKIP(scratch);
        test::LibrarySession session = test::openLibrarySession(*scratch);
        user = session.login.user;
        app = std::move(session.app);
        dm = session.dm;
    }

    void cleanupTestCase() {
        app.reset();
        scratch.reset();
    }

    void init() { dm->SetEmpresa(1); }

    // The whole analytic report: supplier groups, each title with its documents beside and
    // under it, the group totals (sum, largest compensated and reimbursed totals, balance), the
    // grand total. Supplier 104 no longer fits under 103 and moves whole to page 2: its title's
    // documents print there once, and the totals count its rows once.
    void analyticFirstQuarter() {
        AdvanceReportQueries queries;
        AdvanceReportLayouts layouts(queries);
        const QString pdf = render(layouts, firstQuarter(ReportForm::Analytic), "analitico");
        const QStringList header{"Acompanhamento de Adiantamento a Fornecedores - Analítico",
                                 "Pendentes Compensados",
                                 "Empresa: < TODAS >",
                                 "Fornecedor: < TODOS >",
                                 "Conta Contábil: < TODAS >",
                                 "Período: 01/01/2024 a 31/03/2024",
                                 "Data Base: 31/03/2024 FIN081"};
        const QStringList page1 =
            header +
            QStringList{
                "Fornecedor: 101 - Cooperativa Agroindustrial Vale do Iguaçu", kAnalyticCaptions,
                "1 1001 AD-1001 10/01/2024 10.000,00 3.000,00 7.000,00 TIT - AD-1001 05/01/2024 10.000,00",
                "4.000,00 3.000,00 TIT - RS-9001 05/02/2024 4.000,00",
                "1 1006 AD-1006 10/02/2024 7.500,00 7.500,00 TIT - AD-1006 08/02/2024 7.500,00",
                // 1019: no document qualifies, an empty child report.
                "2 1019 AD-1019 15/03/2024 2.750,00", "Total: 20.250,00 3.000,00 4.000,00 13.250,00",
                "Fornecedor: 102 - Cooperativa Agroindustrial Vale do Iguaçu - Toledo", kAnalyticCaptions,
                "2 1004 AD-1004 01/02/2024 5.000,00 5.000,00 TIT - AD-1004 30/01/2024 5.000,00",
                // Its text wraps at a word; nothing reimbursed: a blank column.
                "5.000,00 0,00 OCR-Compensação do 01/02/2024", "adiantamento co",
                "Total: 5.000,00 5.000,00 0,00", "Fornecedor: 103 - Metalúrgica Campos Gerais Ltda.",
                kAnalyticCaptions,
                "1 1002 AD-1002 15/01/2024 8.000,00 8.000,00 TIT - AD-1002 12/01/2024 8.000,00",
                "3.000,00 5.000,00 NF - 4501 10/02/2024 12.000,00",
                "4.000,00 1.000,00 NF - 4501 10/02/2024 12.000,00",
                "1 1005 AD-1005 05/02/2024 3.000,00 3.000,00 TIT - AD-1005 01/02/2024 3.000,00",
                "3.000,00 0,00 NF - 4620 22/02/2024 3.200,00",
                "1 1021 AD-1021 20/03/2024 4.800,00 5.000,00 TIT - AD-1021 18/03/2024 5.000,00",
                "1.200,00 3.600,00 TIT.AD NF-45110 28/03/2024 1.200,00",
                "1 1021 AD-1021 20/03/2024 5.000,00 5.000,00 TIT - AD-1021 18/03/2024 5.000,00",
                "1.200,00 3.600,00 TIT.AD NF-45110 28/03/2024 1.200,00", "1 1022 AD-1022 25/03/2024 3.000,00",
                "Total: 23.800,00 11.200,00 12.600,00", footer(1)};
        const QStringList page2 =
            header +
            QStringList{"Fornecedor: 104 - Transportes Rodosserra Ltda.", kAnalyticCaptions,
                        "1 1003 AD-1003 20/01/2024 6.000,00 6.000,00 TIT - AD-1003 18/01/2024 6.000,00",
                        "2.500,00 3.500,00 TIT.AD NF-88120 12/02/2024 2.500,00",
                        "1 1018 AD-1018 12/03/2024 3.200,00 3.200,00 TIT - AD-1018 11/03/2024 3.200,00",
                        "Total: 9.200,00 2.500,00 6.700,00",
                        "Fornecedor: 105 - Atlântico Importação e Comércio Exterior Ltda.", kAnalyticCaptions,
                        "1 1010 IM-1010 18/01/2024 9.906,00 9.906,00 TIT - IM-1010 16/01/2024 9.906,00",
                        "3.962,40 5.943,60 NF - 9120 29/01/2024 12.877,80",
                        "2.492,25 3.451,35 TIT - RS-9002 01/03/2024 2.492,25",
                        "2 1011 IM-1011 02/02/2024 5.100,00 5.100,00 TIT - IM-1011 01/02/2024 5.100,00",
                        "3 1012 IM-1012 21/02/2024 8.048,25", "Total: 23.054,25 3.962,40 2.492,25 16.599,60",
                        "Fornecedor: 106 - João Carlos Ferreira", kAnalyticCaptions,
                        "3 1016 AD-1016 05/03/2024 2.500,00 2.500,00 TIT - AD-1016 04/03/2024 2.500,00",
                        // Nothing compensated or reimbursed: both columns blank.
                        "Total: 2.500,00 2.500,00",
                        // 83804.25 − 25662.40 − 6492.25
                        "TOTAL 83.804,25 25.662,40 6.492,25 51.649,60", footer(2)};
        const QList<QStringList> pages = pageRows(pdf);
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages[0], page1);
        QCOMPARE(pages[1], page2);

        // The outline: the suppliers, closed, their titles beneath (1021's two lines are one
        // title), each opening where its group starts; 104 opens page 2, where it moved.
        const std::vector<test::OutlineItem> outline = test::pdfOutline(pdf);
        QCOMPARE(test::outlineLines(outline),
                 QStringList({"101 - Cooperativa Agroindustrial Vale do Iguaçu -> p. 1",
                              "  AD-1001 - 10/01/2024 -> p. 1",
                              "  AD-1006 - 10/02/2024 -> p. 1",
                              "  AD-1019 - 15/03/2024 -> p. 1",
                              "102 - Cooperativa Agroindustrial Vale do Iguaçu - Toledo -> p. 1",
                              "  AD-1004 - 01/02/2024 -> p. 1",
                              "103 - Metalúrgica Campos Gerais Ltda. -> p. 1",
                              "  AD-1002 - 15/01/2024 -> p. 1",
                              "  AD-1005 - 05/02/2024 -> p. 1",
                              "  AD-1021 - 20/03/2024 -> p. 1",
                              "  AD-1022 - 25/03/2024 -> p. 1",
                              "104 - Transportes Rodosserra Ltda. -> p. 2",
                              "  AD-1003 - 20/01/2024 -> p. 2",
                              "  AD-1018 - 12/03/2024 -> p. 2",
                              "105 - Atlântico Importação e Comércio Exterior Ltda. -> p. 2",
                              "  IM-1010 - 18/01/2024 -> p. 2",
                              "  IM-1011 - 02/02/2024 -> p. 2",
                              "  IM-1012 - 21/02/2024 -> p. 2",
                              "106 - João Carlos Ferreira -> p. 2",
                              "  AD-1016 - 05/03/2024 -> p. 2"}));
        for (const test::OutlineItem& item : outline)
            QCOMPARE(item.closed, item.level == 0);
        // Under the page header (42.6); a title under its supplier's header (15.61).
        QCOMPARE_LT(std::abs(outline[0].top - (kMargin + 42.6)), 0.01);
        QCOMPARE_LT(std::abs(outline[1].top - (kMargin + 42.6 + 15.61)), 0.01);
        QCOMPARE_LT(std::abs(outline[11].top - (kMargin + 42.6)), 0.01);
        QCOMPARE_LT(std::abs(outline[12].top - (kMargin + 42.6 + 15.61)), 0.01);
    }

    // Positions in mm from the page's corner: the header at the margin, the first detail line
    // under the page header (42.6) and the supplier's header (15.61), its first document level
    // with it (child title 1.058), the supplier's footer under the title lines (1001 grows to
    // 1.058 + 2 × 3.175, 1006 and 1019 keep 4.498), the page footer at the page's bottom.
    void analyticPositions() {
        AdvanceReportQueries queries;
        AdvanceReportLayouts layouts(queries);
        const auto words = test::pdfWords(render(layouts, firstQuarter(ReportForm::Analytic), "posicoes"));
        const double detail = kMargin + 42.6 + 15.61;
        const double footer1 = detail + (1.058 + 2 * 3.175) + 4.498 + 4.498;
        const double pageFooter = 210 - kMargin - 6.879;
        struct Expected {
            const char* text;
            double x; // left edge, or right edge when right-aligned
            bool right;
            double top;
        };
        const Expected expected[] = {
            {"Empresa:", kMargin + 10.319 + 15.875, true, kMargin + 19.315},
            {"Período:", kMargin + 11.906 + 14.288, true, kMargin + 33.073},
            {"Chave", kMargin + 16.67 + 17.198, true, kMargin + 42.6 + 10.583},
            {"1001", kMargin + 16.67 + 17.198, true, detail + 1.323},
            {"AD-1001", kMargin + 35.984, false, detail + 1.323},
            {"7.000,00", kMargin + 169.598 + 25.135, true, detail + 1.058},
            {"05/01/2024", kMargin + 232.304, false, detail + 1.058},
            {"Total:", kMargin + 1.058, false, footer1 + 1.323},
            {"20.250,00", kMargin + 87.577 + 28.046, true, footer1 + 1.323},
            {"13.250,00", kMargin + 170.657 + 24.077, true, footer1 + 1.323},
            {"Usuário:", kMargin + 83.608, false, pageFooter + 0.794},
        };
        // "DUNVOREL Software", centred on its box.
        const double middle = (boxOf(words, 1, "DUNVOREL").left() + boxOf(words, 1, "Software").right()) / 2;
        QCOMPARE_LT(std::abs(middle - (kMargin + 1.323 + 26.374 / 2)), kTolerance);
        QCOMPARE_LT(std::abs(boxOf(words, 1, "DUNVOREL").top() - (pageFooter + 0.794)), kTolerance);
        for (const Expected& e : expected) {
            const QRectF box = boxOf(words, 1, e.text);
            QVERIFY2(!box.isNull(), e.text);
            const double x = e.right ? box.right() : box.left();
            QVERIFY2(std::abs(x - e.x) < kTolerance,
                     qPrintable(QString("%1: x %2, not %3").arg(e.text).arg(x).arg(e.x)));
            QVERIFY2(std::abs(box.top() - e.top) < kTolerance,
                     qPrintable(QString("%1: top %2, not %3").arg(e.text).arg(box.top()).arg(e.top)));
        }
    }

    // One line per supplier and company, their share of all advances, the totals; the
    // percentages add up to 100,00 %.
    void syntheticFirstQuarter() {
        AdvanceReportQueries queries;
        AdvanceReportLayouts layouts(queries);
        const QString pdf = render(layouts, firstQuarter(ReportForm::Synthetic), "sintetico");
        const QStringList expected{
            "Acompanhamento de Adiantamento a Fornecedores - Sintético", "Pendentes Compensados",
            "Empresa: < TODAS >", "Fornecedor: < TODOS >", "Conta Contábil: < TODAS >",
            "Período: 01/01/2024 a 31/03/2024", "FIN081", "Fornecedor Total % Compensado Ressarcido Saldo",
            // 101 in companies 1 and 2: two lines with the same supplier text.
            "101 - Cooperativa Agroindustrial Vale do Iguaçu 17.500,00 23,10 % 3.000,00 4.000,00 10.500,00",
            "101 - Cooperativa Agroindustrial Vale do Iguaçu 2.750,00 3,63 % 0,00 0,00 2.750,00",
            "102 - Cooperativa Agroindustrial Vale do Iguaçu - Toledo 5.000,00 6,60 % 5.000,00 0,00 0,00",
            "103 - Metalúrgica Campos Gerais Ltda. 23.800,00 31,42 % 11.200,00 0,00 12.600,00",
            "104 - Transportes Rodosserra Ltda. 9.200,00 12,14 % 2.500,00 0,00 6.700,00",
            "105 - Atlântico Importação e Comércio Exterior Ltda. 9.906,00 13,08 % 800,00 2.492,25 6.613,75",
            "105 - Atlântico Importação e Comércio Exterior Ltda. 5.100,00 6,73 % 0,00 0,00 5.100,00",
            "106 - João Carlos Ferreira 2.500,00 3,30 % 0,00 0,00 2.500,00",
            "TOTAL 75.756,00 100,00 % 22.500,00 6.492,25 46.763,75", footer(1)};
        const QList<QStringList> pages = pageRows(pdf);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages[0], expected);
        // No groups: the outline lists the pages, as the layout says.
        QCOMPARE(test::outlineLines(test::pdfOutline(pdf)), QStringList{"Página 1 -> p. 1"});

        // Positions: the header, a line, the summary under eight lines of 3.969, the footer.
        const auto words = test::pdfWords(pdf);
        const double detail = kMargin + 43.127;
        const double summary = detail + 8 * 3.969;
        const double pageFooter = 210 - kMargin - 9.525;
        QCOMPARE_LT(std::abs(boxOf(words, 1, "Empresa:").right() - (kMargin + 10.319 + 15.875)), kTolerance);
        QCOMPARE_LT(std::abs(boxOf(words, 1, "Empresa:").top() - (kMargin + 19.315)), kTolerance);
        QCOMPARE_LT(std::abs(boxOf(words, 1, "17.500,00").right() - (kMargin + 106.892 + 25.929)),
                    kTolerance);
        QCOMPARE_LT(std::abs(boxOf(words, 1, "17.500,00").top() - detail), kTolerance);
        QCOMPARE_LT(std::abs(boxOf(words, 1, "TOTAL").left() - (kMargin + 6.879)), kTolerance);
        QCOMPARE_LT(std::abs(boxOf(words, 1, "TOTAL").top() - (summary + 0.529)), kTolerance);
        QCOMPARE_LT(std::abs(boxOf(words, 1, "46.763,75").right() - (kMargin + 215.636 + 24.077)),
                    kTolerance);
        QCOMPARE_LT(std::abs(boxOf(words, 1, "Usuário:").left() - (kMargin + 83.608)), kTolerance);
        QCOMPARE_LT(std::abs(boxOf(words, 1, "Usuário:").top() - (pageFooter + 0.794)), kTolerance);
    }

    // More reimbursed than advanced (RS-9001 received 24 000 instead of 4 000): the document's
    // running balance prints with a minus, the supplier's and the grand balance in parentheses.
    void negativeBalances() {
        scratch->sampleAdminExec("update KALDO_FIN.BAIXA_TITULO_RECEBER set VALOR_BAIXA = 22500 "
                                 "where ID_BAIXA_TITULO_RECEBER = 2");
        const auto restore = qScopeGuard([this] {
            scratch->sampleAdminExec("update KALDO_FIN.BAIXA_TITULO_RECEBER set VALOR_BAIXA = 2500 "
                                     "where ID_BAIXA_TITULO_RECEBER = 2");
        });
        AdvanceReportQueries queries;
        AdvanceReportLayouts layouts(queries);
        ReportParameters p = firstQuarter(ReportForm::Analytic);
        p.supplier = 101;
        const QStringList rows = pageRows(render(layouts, p, "negativo")).value(0);
        // 7000 − 24000; 20250 − 3000 − 24000.
        QVERIFY(rows.contains("24.000,00 -17.000,00 TIT - RS-9001 05/02/2024 4.000,00"));
        QVERIFY(rows.contains("Total: 20.250,00 3.000,00 24.000,00 (6.750,00)"));
        QVERIFY(rows.contains("TOTAL 20.250,00 3.000,00 24.000,00 (6.750,00)"));
    }

    // The header's check boxes follow the status choices of each run, and the logo is drawn
    // when the session's company has one, fetched once in the layouts' life: company 3 has
    // none, and a later run for company 1 does not fetch it again.
    void checkBoxesAndLogo_data() {
        QTest::addColumn<ReportForm>("form");
        QTest::addColumn<double>("pendingLeft"); // the check boxes, mm from their band's left
        QTest::addColumn<double>("compensatedLeft");
        QTest::addColumn<double>("top");
        QTest::newRow("analytic") << ReportForm::Analytic << 223.044 << 254.265 << 16.14;
        QTest::newRow("synthetic") << ReportForm::Synthetic << 223.044 << 254.794 << 16.139;
    }

    void checkBoxesAndLogo() {
        QFETCH(ReportForm, form);
        QFETCH(double, pendingLeft);
        QFETCH(double, compensatedLeft);
        QFETCH(double, top);
        constexpr double dotsPerMm = 10;
        const QRectF logo(kMargin, kMargin, 37.042, 14.817);
        // Inside the box's frame: only the mark.
        auto inside = [&](double left) { return QRectF(kMargin + left + 1, kMargin + top + 1, 2.2, 2.2); };

        AdvanceReportQueries queries;
        AdvanceReportLayouts layouts(queries);
        const QString tag = QTest::currentDataTag();
        dm->SetEmpresa(3);
        ReportParameters p = firstQuarter(form);
        p.compensated = false;
        const QImage pending = firstPage(render(layouts, p, tag + "-pendentes"));
        QVERIFY(!pending.isNull());
        QCOMPARE(ink(pending, logo, dotsPerMm), 0);
        QCOMPARE_GT(ink(pending, inside(pendingLeft), dotsPerMm), 20);
        QCOMPARE(ink(pending, inside(compensatedLeft), dotsPerMm), 0);

        dm->SetEmpresa(1);
        p.pending = false;
        p.compensated = true;
        const QImage compensated = firstPage(render(layouts, p, tag + "-compensados"));
        QCOMPARE(ink(compensated, logo, dotsPerMm), 0); // not fetched again
        QCOMPARE(ink(compensated, inside(pendingLeft), dotsPerMm), 0);
        QCOMPARE_GT(ink(compensated, inside(compensatedLeft), dotsPerMm), 20);

        AdvanceReportLayouts fresh(queries);
        const QImage withLogo = firstPage(render(fresh, p, tag + "-logo"));
        QCOMPARE_GT(ink(withLogo, logo, dotsPerMm), 1000);
        withLogo.save(test::screenshotPath(tag + "-first-page.png"));
    }

    // The analytic layout over 600 suppliers of one title each (five groups a page): every
    // page has its header and footer, and page numbers of two and three digits print whole,
    // growing leftward from their box's right edge and apart from "Página:".
    void manyPages() {
        AdvanceReportQueries queries;
        AdvanceReportLayouts layouts(queries);
        engine::Report many(layouts.ppReport1->layout());
        engine::MemoryPipeline titles({"RAZAO_SOCIAL_EMPRESA", "RAZAO_FORNECEDOR", "CONTA_CONTABIL",
                                       "DATA_INICIAL", "DATA_FINAL", "DATA_BASE", "CODIGO_FORNECEDOR",
                                       "DESCRICAO_FORNECEDOR", "CHAVE", "CODIGO_EMPRESA", "NUMERO_TITULO",
                                       "DATA", "VALOR_ADIANTAMENTO", "T_COMPENSADO", "T_RESARCIDO",
                                       "TOTAL_COMPENSADO", "TOTAL_RESARCIDO"},
                                      {});
        for (int i = 1; i <= 600; ++i)
            titles.addRow({"< TODAS >", "< TODOS >", "< TODAS >", QDate(2024, 1, 1), QDate(2024, 3, 31),
                           QDate(2024, 3, 31), double(i), QString("%1 - Fornecedor").arg(i), double(i), 1.0,
                           QString("AD-%1").arg(i), QDate(2024, 2, 1), 100.0, 0.0, 0.0, 0.0, 0.0});
        engine::MemoryPipeline documents({"COMPENSADO", "RESARCIDO", "SALDO", "DOC", "DATA_DOC", "VALOR_DOC"},
                                         {});
        many.setPipeline("ppDBPipeline1", titles);
        many.setPipeline("ppDBPipeline3", documents);
        engine::Generator generator(many);
        const QString pdf = test::writeReportPdf(generator, dir.path(), "paginas");
        QCOMPARE(test::pdfPageCount(pdf), 120);

        // The box (1.566 mm) is as wide as one digit of 8 pt Arial (1.569 mm).
        const auto words = test::pdfWords(pdf);
        const double right = kMargin + 282.311 + 1.566;
        const double footerTop = 210 - kMargin - 6.879 + 0.794;
        for (int page : {1, 9, 10, 99, 100, 120}) {
            QVERIFY(!boxOf(words, page, "Analítico").isNull());
            const QString number = QString::number(page);
            const test::Word* last = nullptr;
            for (const test::Word& w : words)
                if (w.page == page && std::abs(w.box.top() - footerTop) < kTolerance &&
                    (!last || w.box.right() > last->box.right()))
                    last = &w;
            QVERIFY(last);
            QCOMPARE(last->text, number);
            QCOMPARE_LT(boxOf(words, page, "Página:").right(), last->box.left());
            QVERIFY2(std::abs(last->box.right() - right) < kTolerance,
                     qPrintable(
                         QString("page %1 ends at %2, not %3").arg(page).arg(last->box.right()).arg(right)));
        }
    }

    // With no row to show, the header says what was chosen, as the rows would have said it.
    void headerWithoutRows_data() {
        QTest::addColumn<ReportForm>("form");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QStringList>("header");
        const QStringList all{"Empresa: < TODAS >", "Fornecedor: < TODOS >", "Conta Contábil: < TODAS >",
                              "Período: 01/01/2030 a 31/03/2030"};
        const QStringList chosen{"Empresa: ( 1 ) - Araucária Alimentos S.A.",
                                 "Fornecedor: 101 - Cooperativa Agroindustrial Vale do Iguaçu",
                                 "Conta Contábil: ( 10 ) - Adiantamentos a fornecedores nacionais",
                                 "Período: 01/01/2030 a 31/03/2030"};
        QTest::newRow("analytic, all")
            << ReportForm::Analytic << false << (all + QStringList{"Data Base: 31/03/2030 FIN081"});
        QTest::newRow("analytic, chosen")
            << ReportForm::Analytic << true << (chosen + QStringList{"Data Base: 31/03/2030 FIN081"});
        QStringList synthetic = chosen;
        synthetic[1] = "Fornecedor: 101Cooperativa Agroindustrial Vale do Iguaçu"; // as its query writes it
        QTest::newRow("synthetic, all") << ReportForm::Synthetic << false << all;
        QTest::newRow("synthetic, chosen") << ReportForm::Synthetic << true << synthetic;
    }

    void headerWithoutRows() {
        QFETCH(ReportForm, form);
        QFETCH(bool, chosen);
        QFETCH(QStringList, header);
        AdvanceReportQueries queries;
        AdvanceReportLayouts layouts(queries);
        ReportParameters p = firstQuarter(form);
        p.from = QDate(2030, 1, 1);
        p.to = p.base = QDate(2030, 3, 31);
        if (chosen) {
            p.company = 1;
            p.supplier = 101;
            p.commitment = 10;
        }
        const QStringList rows = pageRows(render(layouts, p, "sem-linhas")).value(0);
        for (const QString& line : header)
            QVERIFY2(rows.contains(line), qPrintable(line + " not in " + rows.join(u'|')));
    }

    // The header's dates (dd/mm/yyyy in Arial 10 is wider than their 17.198 mm) print whole on
    // paper and on screen, which paint through the same renderer: the ink of the year's last
    // digit, beyond the box's edge.
    void datesPrintWhole() {
        AdvanceReportQueries queries;
        AdvanceReportLayouts layouts(queries);
        engine::Generator generator(layouts.prepare(firstQuarter(ReportForm::Analytic)));
        const QString pdf = test::writeReportPdf(generator, dir.path(), "datas");
        constexpr double dotsPerMm = 10;
        const QImage screen = engine::Renderer(generator).pageImage(1, dotsPerMm);
        const QImage paper = firstPage(pdf);
        for (const double top : {33.073, 37.571}) { // Período and Data Base
            const double boxRight = kMargin + 27.517 + 17.198;
            const QRectF lastDigit(boxRight + 0.1, kMargin + top + 1.2, 0.3, 1.6);
            QCOMPARE_GT(ink(paper, lastDigit, dotsPerMm), 0);
            QCOMPARE_GT(ink(screen, lastDigit, dotsPerMm), 0);
        }
        QVERIFY(pageRows(pdf).value(0).contains("Período: 01/01/2024 a 31/03/2024"));
    }

    // Both layouts over rows that carry the widest values each field holds (amounts of
    // 999.999.999.999,99 with both negative forms, names of 60 wide letters, four-digit page
    // numbers): on the pages from 1000, every word lies inside the printable area, no two words of a
    // line meet, every amount is a word of its own and whole, and names are whole or end in "…".
    void widestValues_data() {
        QTest::addColumn<ReportForm>("form");
        QTest::newRow("analytic") << ReportForm::Analytic;
        QTest::newRow("synthetic") << ReportForm::Synthetic;
    }

    void widestValues() {
        QFETCH(ReportForm, form);
        using db::FieldType;
        constexpr double big = 999999999999.99;
        const QString name = QString("MW").repeated(30);
        const QString supplier = "99999999 - " + name;
        const QString filter = "( 99999999 ) - " + name;
        const QDate date(2028, 12, 28);
        AdvanceReportQueries queries;
        AdvanceReportLayouts layouts(queries);
        const bool analytic = form == ReportForm::Analytic;
        engine::Report layout(analytic ? layouts.ppReport1->layout() : layouts.ppReport2->layout());
        engine::MemoryPipeline titles(
            {"RAZAO_SOCIAL_EMPRESA",
             "RAZAO_FORNECEDOR",
             "CONTA_CONTABIL",
             "DATA_INICIAL",
             "DATA_FINAL",
             "DATA_BASE",
             "CODIGO_FORNECEDOR",
             "DESCRICAO_FORNECEDOR",
             "CHAVE",
             "CODIGO_EMPRESA",
             "NUMERO_TITULO",
             "DATA",
             "VALOR_ADIANTAMENTO",
             "T_COMPENSADO",
             "T_RESARCIDO",
             "TOTAL_COMPENSADO",
             "TOTAL_RESARCIDO",
             "PERCENTUAL",
             "COMPENSADO",
             "RESARCIDO",
             "SALDO"},
            {FieldType::String, FieldType::String, FieldType::String, FieldType::Date,  FieldType::Date,
             FieldType::Date,   FieldType::Float,  FieldType::String, FieldType::Float, FieldType::Float,
             FieldType::String, FieldType::Date,   FieldType::Float,  FieldType::Float, FieldType::Float,
             FieldType::Float,  FieldType::Float,  FieldType::Float,  FieldType::Float, FieldType::Float,
             FieldType::Float});
        // Five supplier groups a page (analytic), 36 lines a page (synthetic): past page 1000.
        const int rows = analytic ? 5010 : 36040;
        for (int i = 1; i <= rows; ++i) {
            const double sign = i % 2 ? 1 : -1;
            titles.addRow({filter,
                           supplier,
                           filter,
                           date,
                           date,
                           date,
                           double(i),
                           supplier,
                           9999999999.0,
                           99999999.0,
                           QString("AD-9999999999999999"),
                           date,
                           sign * big,
                           big,
                           big,
                           big,
                           big,
                           -99999.99,
                           big,
                           -big,
                           -big});
        }
        engine::MemoryPipeline documents({"COMPENSADO", "RESARCIDO", "SALDO", "DOC", "DATA_DOC", "VALOR_DOC"},
                                         {FieldType::Float, FieldType::Float, FieldType::Float,
                                          FieldType::String, FieldType::Date, FieldType::Float});
        documents.addRow({big, big, -big, "NF - 999999999999999999999999999999", date, -big});
        documents.addRow({-big, -big, big, "TIT - AD-9999999999999999", date, big});
        layout.setPipeline(analytic ? "ppDBPipeline1" : "ppDBPipeline2", titles);
        layout.setPipeline("ppDBPipeline3", documents);
        // The balances, as the report window computes them.
        const auto balance = [](const char* sum, const char* compensated, const char* reimbursed) {
            return [=](const engine::Values& v) {
                return QVariant(v.number(sum) - v.number(compensated) - v.number(reimbursed));
            };
        };
        if (analytic) {
            layout.setCompute("SaldoFornecedor",
                              balance("SomaAdiantamento", "MaxCompensado", "MaxResarcido"));
            layout.setCompute("SaldoGeral",
                              balance("TotalAdiantamento", "TotalCompensado", "TotalResarcido"));
        }
        layout.element("ppLabelUsuario").text = "Usuário: " + QString(30, u'W'); // a login of 30
        engine::Generator generator(layout);
        QPrinter printer(QPrinter::HighResolution);
        ui::setUpPrinter(printer, layout.layout().page);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = dir.filePath(QString("maiores-%1.pdf").arg(QTest::currentDataTag()));
        printer.setOutputFileName(pdf);
        ui::printPages(generator, printer, 1000); // to the end
        const int last = generator.pageCount();
        QCOMPARE_GE(last, 1001);
        if (const QString keep = qEnvironmentVariable("FIN081_REPORT_OUT"); !keep.isEmpty())
            QFile::copy(pdf, QDir(keep).filePath(QFileInfo(pdf).fileName()));
        const auto words = test::pdfWords(pdf);
        QCOMPARE_GT(words.size(), size_t(100));

        static const QRegularExpression amount(QStringLiteral("^\\(?-?\\d{1,3}(\\.\\d{3})*,\\d\\d\\)?$"));
        static const QRegularExpression number(QStringLiteral("[\\d.]+,\\d"));
        QSet<QString> pages;
        for (const test::Word& w : words) {
            const QString text = unescape(w.text);
            const QRectF& b = w.box;
            QVERIFY2(b.left() >= kMargin - 0.05 && b.right() <= 297 - kMargin + 0.05 &&
                         b.top() >= kMargin - 0.05 && b.bottom() <= 210 - kMargin + 0.05,
                     qPrintable(QString("%1 at %2-%3").arg(text).arg(b.left()).arg(b.right())));
            if (text.contains(number))
                QVERIFY2(text.contains(amount) || text.contains(QRegularExpression("^-?\\d+,\\d\\d$")),
                         qPrintable(text));
            if (text.startsWith("MW"))
                QVERIFY2(text == name || (text.endsWith(u'…') && name.startsWith(text.chopped(1))),
                         qPrintable(text));
            if (QRegularExpression("^\\d{4}$").match(text).hasMatch())
                pages.insert(text);
            for (const test::Word& o : words) {
                if (&o == &w || o.page != w.page)
                    continue;
                const double overlap = std::min(o.box.bottom(), b.bottom()) - std::max(o.box.top(), b.top());
                if (overlap > 0.4 * std::min(o.box.height(), b.height()) && o.box.right() > b.left() + 0.01 &&
                    b.right() > o.box.left() + 0.01)
                    QFAIL(qPrintable(unescape(o.text) + " meets " + text));
            }
        }
        for (int page = 1000; page <= last; ++page)
            QVERIFY2(pages.contains(QString::number(page)), qPrintable(QString::number(page)));
    }
};

QTEST_MAIN(TestAdvanceReportLayouts)
#include "tst_advance_report_layouts.moc"
