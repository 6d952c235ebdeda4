// The report's three queries over the tiny sample (host/sample/TinyData.cpp says what each
// title is for), read through the CSV the unattended run writes. Every figure below was worked
// out by hand from the fixture: the period is the first quarter of 2024, the base date its
// last day unless a case says otherwise.
#include "connection/U_Datamodule_Library.h"
#include "db/Error.h"
#include "db/Query.h"
#include "frame/Application.h"
#include "reports/advance_tracking/AdvanceReportQueries.h"
#include "reports/advance_tracking/ReportCsv.h"
#include "support/LibrarySession.h"
#include "support/TestBackend.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace fin081;
using namespace fin081::advance_tracking;

// Registers ReportParameters with Qt's metatype system, which addColumn<ReportParameters> and
// QFETCH need before a data table can carry whole parameter sets.
Q_DECLARE_METATYPE(fin081::advance_tracking::ReportParameters)

namespace {

// The fields of one CSV line (quoted fields may hold commas and doubled quotes).
QStringList csvFields(const QString& line) {
    // A single pass with one quoted flag decides what each character means, so `a,"b,""c"""`
    // splits into the two fields a and b,"c": the comma inside quotes is kept and each doubled
    // quote becomes one quote.
    QStringList fields;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // A doubled quote counts only inside quotes and only when a second character follows; the
        // second quote is skipped so it cannot toggle the flag back.
        if (quoted && c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
            current += u'"';
            ++i;
        } else if (c == u'"') {
            // A lone quote is dropped and switches between quoted and unquoted text, so it may
            // open or close anywhere in a field.
            quoted = !quoted;
        } else if (c == u',' && !quoted) {
            // Only a comma outside quotes ends the field; the current text is moved to the list
            // and the buffer is emptied for the next one.
            fields << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last field has no closing comma, so it is pushed after the loop; an empty line still
    // gives one empty field, and a trailing comma gives a trailing empty one.
    fields << current;
    return fields;
}

// The file's rows, each as the chosen columns joined by '|'.
QStringList csvRows(const QString& path, const QStringList& columns) {
    // Rows are matched to columns by the header's names, not by position, so the expected strings
    // below do not depend on the column order the export writes.
    QFile file(path);
    // A file that cannot be opened becomes a one-row result naming the path, so the QCOMPARE that
    // follows fails with that text instead of comparing against nothing.
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot read ") + path};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // For an empty file, value(0) gives an empty string, so the header is a single empty name and
    // no row is read.
    const QStringList header = csvFields(lines.value(0));
    QStringList rows;
    // Starts at 1 to skip the header line.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = csvFields(lines[i]);
        QStringList picked;
        for (const QString& c : columns)
            picked << fields.value(header.indexOf(c), QStringLiteral("<no column %1>").arg(c));
        // Picked fields are joined with '|', giving strings such as
        // "1001|1|10000|3000|4000|3000|4000" that the tests compare.
        rows << picked.join(u'|');
    }
    return rows;
}

// The period is January to March 2024 with the base date on 31 March and both the pending and the
// compensated branch asked for; every other field keeps its ReportParameters default, and each
// case changes only what it tests.
ReportParameters firstQuarter() {
    ReportParameters p;
    p.from = QDate(2024, 1, 1);
    p.to = QDate(2024, 3, 31);
    p.base = QDate(2024, 3, 31);
    p.pending = true;
    p.compensated = true;
    return p;
}

// The columns picked from each file, in the order their values appear, '|'-joined, in the expected
// rows: titles from the analytic main file, documents from its documents file, and rows from the
// synthetic main file.
const QStringList kTitleColumns{"CHAVE",       "CODIGO_EMPRESA",   "VALOR_ADIANTAMENTO", "T_COMPENSADO",
                                "T_RESARCIDO", "TOTAL_COMPENSADO", "TOTAL_RESARCIDO"};
const QStringList kDocumentColumns{"CHAVE",      "TIPO",      "DOC",          "DATA_DOC",    "VALOR_DOC",
                                   "COMPENSADO", "RESARCIDO", "T_COMPENSADO", "T_RESARCIDO", "SALDO"};
const QStringList kSyntheticColumns{
    "CODIGO_FORNECEDOR", "RAZAO_SOCIAL_EMPRESA", "VALOR_ADIANTAMENTO", "COMPENSADO", "RESARCIDO", "SALDO"};
} // namespace

// One scratch database and one library session serve every test function; a function that changes
// the sample puts it back before it ends, so later functions still see the fixture the hand-worked
// figures come from.
class TestAdvanceReportQueries : public QObject {
    Q_OBJECT
    std::unique_ptr<test::ScratchDatabase> scratch;
    // Released before scratch in cleanupTestCase, so the application goes before the database it
    // was opened on.
    std::unique_ptr<TApplication> app;
    TDataModule_Library* dm = nullptr;
    // Each run writes its CSV files here; QTemporaryDir removes the directory and its files when
    // the test object is destroyed.
    QTemporaryDir dir;

    // Paths of the files one run wrote; documents stays empty for the synthetic form, which has no
    // documents file.
    struct Output {
        QString main, documents;
    };

    // A fresh AdvanceReportQueries for each call, so no binding from an earlier case carries over;
    // the name "quarter" gives quarter.csv and, for the analytic form only, quarter-docs.csv.
    Output run(const ReportParameters& p, const QString& name) {
        AdvanceReportQueries queries;
        Output out{dir.filePath(name + QStringLiteral(".csv")),
                   p.form == ReportForm::Analytic ? dir.filePath(name + QStringLiteral("-docs.csv"))
                                                  : QString()};
        // Runs the report unattended and writes the CSV files the tests then read back through
        // csvRows.
        exportReportCsv(queries, p, out.main, out.documents);
        return out;
    }

private slots:
    void initTestCase() {
        // Every run writes into dir, so the whole test stops here if the temporary directory could
        // not be made.
        QVERIFY(dir.isValid());
        FIN081_SCRATCH_OR_SKIP(scratch);
        // Opens the session with its default sample, the tiny one the figures were worked out
        // from; the session is local, so the application is moved out to keep it alive for every
        // test function.
        test::LibrarySession session = test::openLibrarySession(*scratch);
        app = std::move(session.app);
        dm = session.dm;
    }

    void cleanupTestCase() {
        // The application is reset first, then the scratch database.
        app.reset();
        scratch.reset();
    }

    // Every branch at once: pending and compensated, all companies and suppliers.
    void analyticFirstQuarter() {
        // Every filter is left at its default, so all branches, companies and suppliers show.
        const Output out = run(firstQuarter(), QStringLiteral("quarter"));
        // Each TOTAL column repeats its supplier's sum on each of that supplier's titles: for 103
        // the TOTAL_COMPENSADO is 7000 + 3000 + 1200 + 0 + 0 = 11200, the T_COMPENSADO of 1002,
        // 1005, 1021 (both lines) and 1022.
        const QStringList titles{
            // 101: reimbursed 4000 by RS-9001, compensated 3000 (transaction); 1019 in company 2.
            "1001|1|10000|3000|4000|3000|4000",
            "1006|1|7500|0|0|3000|4000",
            "1019|2|2750|0|0|3000|4000",
            // 102: compensated by the occurrence dated 01.02.2024.
            "1004|2|5000|5000|0|5000|0",
            // 103: instalments 4000 + 3000; one invoice (3000 of 3200); paid title 1103 from the
            // advance record's 4800, and the advance itself at the title's 5000; 1022's invoice
            // came after the base date.
            "1002|1|8000|7000|0|11200|0",
            "1005|1|3000|3000|0|11200|0",
            "1021|1|4800|1200|0|11200|0",
            "1021|1|5000|0|0|11200|0",
            "1022|1|3000|0|0|11200|0",
            // 104: paid title 1101 (1102 was paid after the base date); 1008 is of a settlement
            // type dropped while pending ones are asked for, and so is the compensated 1009.
            "1003|1|6000|2500|0|2500|0",
            "1018|1|3200|0|0|2500|0",
            // 105: 2000 dollars at 4.953 (index of the issue date) = 9906, an instalment of 800
            // dollars = 3962.4, reimbursed 500 dollars at 4.9845 = 2492.25; 1000 at the closing
            // rate 5.10; 1500 euros at the index 5.3655 though the closing rate is null.
            "1010|1|9906|3962.4|2492.25|3962.4|2492.25",
            "1011|2|5100|0|0|3962.4|2492.25",
            "1012|3|8048.25|0|0|3962.4|2492.25",
            // 106: no tax ids, still listed without the network filter.
            "1016|3|2500|0|0|0|0",
        };
        // Compares the title rows in the order the report prints them, which is also the order the
        // supplier groups appear.
        QCOMPARE(csvRows(out.main, kTitleColumns), titles);

        // SALDO runs down each title's documents, taking off what each one compensates or
        // reimburses: for 1002, 8000 − 3000 = 5000, then 5000 − 4000 = 1000; for 1001, 10000 −
        // 3000 = 7000, then 7000 − 4000 = 3000.
        const QStringList documents{
            "1001|N|TIT - AD-1001|2024-01-05|10000|3000|0|3000|4000|7000",
            "1001|R|TIT - RS-9001|2024-02-05|4000|0|4000|3000|4000|3000",
            "1006|N|TIT - AD-1006|2024-02-08|7500|0|0|0|0|7500",
            // 1019: its commitment 99 is unknown, so no document qualifies.
            "1004|N|TIT - AD-1004|2024-01-30|5000|0|0|5000|0|5000",
            "1004|N|OCR-Compensação do adiantamento co|2024-02-01||5000|0|5000|0|0",
            "1002|N|TIT - AD-1002|2024-01-12|8000|0|0|7000|0|8000",
            "1002|N|NF - 4501|2024-02-10|12000|3000|0|7000|0|5000",
            "1002|N|NF - 4501|2024-02-10|12000|4000|0|7000|0|1000",
            "1005|N|TIT - AD-1005|2024-02-01|3000|0|0|3000|0|3000",
            "1005|N|NF - 4620|2024-02-22|3200|3000|0|3000|0|0",
            // Printed under each of the title's two lines.
            "1021|N|TIT - AD-1021|2024-03-18|5000|0|0|1200|0|5000",
            "1021|N|TIT.AD NF-45110|2024-03-28|1200|1200|0|1200|0|3600",
            "1021|N|TIT - AD-1021|2024-03-18|5000|0|0|1200|0|5000",
            "1021|N|TIT.AD NF-45110|2024-03-28|1200|1200|0|1200|0|3600",
            // 1022: its documents are dated after the base date.
            "1003|N|TIT - AD-1003|2024-01-18|6000|0|0|4000|0|6000",
            "1003|N|TIT.AD NF-88120|2024-02-12|2500|2500|0|4000|0|3500",
            "1018|N|TIT - AD-1018|2024-03-11|3200|0|0|0|0|3200",
            "1010|N|TIT - IM-1010|2024-01-16|9906|0|0|3962.4|2492.25|9906",
            "1010|N|NF - 9120|2024-01-29|12877.8|3962.4|0|3962.4|2492.25|5943.6",
            "1010|R|TIT - RS-9002|2024-03-01|2492.25|0|2492.25|3962.4|2492.25|3451.35",
            "1011|N|TIT - IM-1011|2024-02-01|5100|0|0|0|0|5100",
            // 1012: converted by the plain rule its value is null, so nothing is pending.
            "1016|N|TIT - AD-1016|2024-03-04|2500|0|0|0|0|2500",
        };
        // The documents file holds every title's documents one after another; a title with no
        // qualifying document, such as 1019, adds no line.
        QCOMPARE(csvRows(out.documents, kDocumentColumns), documents);

        // Caption and date columns of the main file; only the first row, title 1001 of supplier
        // 101, is checked.
        const QStringList headers =
            csvRows(out.main,
                    {"DESCRICAO_FORNECEDOR", "QUEBRA_FORNECEDOR", "RAZAO_FORNECEDOR", "RAZAO_SOCIAL_EMPRESA",
                     "CONTA_CONTABIL", "DATA_INICIAL", "DATA_FINAL", "DATA_BASE", "NUMERO_TITULO", "DATA"});
        QCOMPARE(headers.value(0),
                 QString("101 - Cooperativa Agroindustrial Vale do Iguaçu|"
                         "Cooperativa Agroindustrial Vale do Iguaçu 101|< TODOS >|< TODAS >|"
                         "< TODAS >|2024-01-01|2024-03-31|2024-03-31|AD-1001|2024-01-10"));
    }

    // Each row gives the parameters plus the expected title and document rows, in the columns
    // named in the comments on each column.
    void analyticByParameters_data() {
        QTest::addColumn<ReportParameters>("parameters");
        QTest::addColumn<QStringList>("titles");    // CHAVE, T_COMPENSADO, T_RESARCIDO, TOTAL_COMPENSADO
        QTest::addColumn<QStringList>("documents"); // CHAVE, DOC, SALDO

        ReportParameters p = firstQuarter();
        // Without compensated titles, 1004 and 1005 drop out; 103's total falls from 11200 to
        // 11200 − 3000 = 8200, 1005's compensation no longer counting.
        p.compensated = false;
        QTest::newRow("pending only")
            << p << QStringList{"1001|3000|4000|3000", "1006|0|0|3000",
                                "1019|0|0|3000",       "1002|7000|0|8200",
                                "1021|1200|0|8200",    "1021|0|0|8200",
                                "1022|0|0|8200",       "1003|2500|0|2500",
                                "1018|0|0|2500",       "1010|3962.4|2492.25|3962.4",
                                "1011|0|0|3962.4",     "1012|0|0|3962.4",
                                "1016|0|0|0"}
            << QStringList{
                   "1001|TIT - AD-1001|7000",    "1001|TIT - RS-9001|3000",   "1006|TIT - AD-1006|7500",
                   "1002|TIT - AD-1002|8000",    "1002|NF - 4501|5000",       "1002|NF - 4501|1000",
                   "1021|TIT - AD-1021|5000",    "1021|TIT.AD NF-45110|3600", "1021|TIT - AD-1021|5000",
                   "1021|TIT.AD NF-45110|3600",  "1003|TIT - AD-1003|6000",   "1003|TIT.AD NF-88120|3500",
                   "1018|TIT - AD-1018|3200",    "1010|TIT - IM-1010|9906",   "1010|NF - 9120|5943.6",
                   "1010|TIT - RS-9002|3451.35", "1011|TIT - IM-1011|5100",   "1016|TIT - AD-1016|2500"};

        p = firstQuarter();
        // Only compensated titles remain, so supplier totals equal each title's own compensation,
        // and every document list ends at a SALDO of 0.
        p.pending = false;
        // 1009 is listed: the settlement type drops only while pending ones are asked for.
        QTest::newRow("compensated only")
            << p << QStringList{"1004|5000|0|5000", "1005|3000|0|3000", "1009|2000|0|2000"}
            << QStringList{"1004|TIT - AD-1004|5000", "1004|OCR-Compensação do adiantamento co|0",
                           "1005|TIT - AD-1005|3000", "1005|NF - 4620|0",
                           "1009|TIT - AD-1009|2000", "1009|NF - 3391|0"};

        // pending is still false from the case before, so this row turns both branches off and
        // expects an empty main file and an empty documents file.
        p.compensated = false;
        QTest::newRow("neither") << p << QStringList{} << QStringList{};

        p = firstQuarter();
        // Only company 2's titles remain; the totals are re-added within the company, so 101's
        // 1019 now shows 0 where the full run showed 3000.
        p.company = 2;
        QTest::newRow("company 2") << p << QStringList{"1019|0|0|0", "1004|5000|0|5000", "1011|0|0|0"}
                                   << QStringList{"1004|TIT - AD-1004|5000",
                                                  "1004|OCR-Compensação do adiantamento co|0",
                                                  "1011|TIT - IM-1011|5100"};

        p = firstQuarter();
        // Supplier 101 alone: titles 1001, 1006 and 1019.
        p.supplier = 101;
        QTest::newRow("supplier 101")
            << p << QStringList{"1001|3000|4000|3000", "1006|0|0|3000", "1019|0|0|3000"}
            << QStringList{"1001|TIT - AD-1001|7000", "1001|TIT - RS-9001|3000", "1006|TIT - AD-1006|7500"};

        // 102 shares 101's head-office tax id.
        p.network = true;
        // network now widens supplier 101 to suppliers sharing its head-office tax id, adding 1004
        // of supplier 102.
        QTest::newRow("supplier 101, network")
            << p << QStringList{"1001|3000|4000|3000", "1006|0|0|3000", "1019|0|0|3000", "1004|5000|0|5000"}
            << QStringList{"1001|TIT - AD-1001|7000", "1001|TIT - RS-9001|3000", "1006|TIT - AD-1006|7500",
                           "1004|TIT - AD-1004|5000", "1004|OCR-Compensação do adiantamento co|0"};

        // Each supplier is its own network, except 106 who has no tax ids.
        p.supplier = 0;
        // With supplier reset to 0, network still filters: 106's title 1016 has no tax ids and is
        // dropped, while every other supplier stays.
        QTest::newRow("all suppliers, network")
            << p << QStringList{"1001|3000|4000|3000", "1006|0|0|3000",     "1019|0|0|3000",
                                "1004|5000|0|5000",    "1002|7000|0|11200", "1005|3000|0|11200",
                                "1021|1200|0|11200",   "1021|0|0|11200",    "1022|0|0|11200",
                                "1003|2500|0|2500",    "1018|0|0|2500",     "1010|3962.4|2492.25|3962.4",
                                "1011|0|0|3962.4",     "1012|0|0|3962.4"}
            << QStringList{"1001|TIT - AD-1001|7000",
                           "1001|TIT - RS-9001|3000",
                           "1006|TIT - AD-1006|7500",
                           "1004|TIT - AD-1004|5000",
                           "1004|OCR-Compensação do adiantamento co|0",
                           "1002|TIT - AD-1002|8000",
                           "1002|NF - 4501|5000",
                           "1002|NF - 4501|1000",
                           "1005|TIT - AD-1005|3000",
                           "1005|NF - 4620|0",
                           "1021|TIT - AD-1021|5000",
                           "1021|TIT.AD NF-45110|3600",
                           "1021|TIT - AD-1021|5000",
                           "1021|TIT.AD NF-45110|3600",
                           "1003|TIT - AD-1003|6000",
                           "1003|TIT.AD NF-88120|3500",
                           "1018|TIT - AD-1018|3200",
                           "1010|TIT - IM-1010|9906",
                           "1010|NF - 9120|5943.6",
                           "1010|TIT - RS-9002|3451.35",
                           "1011|TIT - IM-1011|5100"};

        p = firstQuarter();
        // Only titles under commitment 10: 1019, 103's 1022 among them, stays, while 104 and 105's
        // titles drop out.
        p.commitment = 10;
        QTest::newRow("commitment 10")
            << p << QStringList{"1001|3000|4000|3000", "1006|0|0|3000",     "1004|5000|0|5000",
                                "1002|7000|0|11200",   "1005|3000|0|11200", "1021|1200|0|11200",
                                "1021|0|0|11200",      "1022|0|0|11200",    "1016|0|0|0"}
            << QStringList{"1001|TIT - AD-1001|7000",
                           "1001|TIT - RS-9001|3000",
                           "1006|TIT - AD-1006|7500",
                           "1004|TIT - AD-1004|5000",
                           "1004|OCR-Compensação do adiantamento co|0",
                           "1002|TIT - AD-1002|8000",
                           "1002|NF - 4501|5000",
                           "1002|NF - 4501|1000",
                           "1005|TIT - AD-1005|3000",
                           "1005|NF - 4620|0",
                           "1021|TIT - AD-1021|5000",
                           "1021|TIT.AD NF-45110|3600",
                           "1021|TIT - AD-1021|5000",
                           "1021|TIT.AD NF-45110|3600",
                           "1016|TIT - AD-1016|2500"};

        // Before the compensation of 1001 (15 Feb), the receipts of RS-9001 (20 Feb) and the
        // payment of 1101 (12 Feb): only what happened by 11 Feb counts, and documents dated
        // later (1016's and 1018's own issue dates among them) drop out.
        p = firstQuarter();
        // Moving the base date to 11 February removes what happened later: 1001 keeps a SALDO of
        // 10000 on both its lines because neither the compensation nor RS-9001's receipt counts
        // yet.
        p.base = QDate(2024, 2, 11);
        QTest::newRow("base date 2024-02-11")
            << p
            << QStringList{"1001|0|0|0",       "1006|0|0|0",      "1019|0|0|0",    "1004|5000|0|5000",
                           "1002|7000|0|7000", "1005|0|0|7000",   "1021|0|0|7000", "1021|0|0|7000",
                           "1022|0|0|7000",    "1003|0|0|0",      "1018|0|0|0",    "1010|3962.4|0|3962.4",
                           "1011|0|0|3962.4",  "1012|0|0|3962.4", "1016|0|0|0"}
            << QStringList{"1001|TIT - AD-1001|10000",
                           "1001|TIT - RS-9001|10000",
                           "1006|TIT - AD-1006|7500",
                           "1004|TIT - AD-1004|5000",
                           "1004|OCR-Compensação do adiantamento co|0",
                           "1002|TIT - AD-1002|8000",
                           "1002|NF - 4501|5000",
                           "1002|NF - 4501|1000",
                           "1005|TIT - AD-1005|3000",
                           "1003|TIT - AD-1003|6000",
                           "1010|TIT - IM-1010|9906",
                           "1010|NF - 9120|5943.6",
                           "1011|TIT - IM-1011|5100"};
    }

    // The data tag names the files, spaces turned into '-' ("pending only" writes pending-only.csv
    // and pending-only-docs.csv), so each row leaves its own files in dir.
    void analyticByParameters() {
        QFETCH(ReportParameters, parameters);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, documents);
        const Output out = run(parameters, QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        // Same columns as the "titles" data column, joined in that order.
        QCOMPARE(csvRows(out.main, {"CHAVE", "T_COMPENSADO", "T_RESARCIDO", "TOTAL_COMPENSADO"}), titles);
        QCOMPARE(csvRows(out.documents, {"CHAVE", "DOC", "SALDO"}), documents);
    }

    void filterCaptions() {
        // All four filters at once leave a single title, which is why one row is compared whole.
        ReportParameters p = firstQuarter();
        p.supplier = 101;
        p.network = true;
        p.company = 2;
        p.commitment = 10;
        // The captions name the chosen company and commitment with their codes in parentheses,
        // where the unfiltered run shows the "< TODAS >" placeholders.
        const Output out = run(p, QStringLiteral("captions"));
        // The network filter lists each row's own supplier.
        QCOMPARE(
            csvRows(out.main, {"RAZAO_FORNECEDOR", "RAZAO_SOCIAL_EMPRESA", "CONTA_CONTABIL"}),
            QStringList{
                "102 - Cooperativa Agroindustrial Vale do Iguaçu - Toledo|"
                "( 2 ) - Araucária Distribuidora Ltda.|( 10 ) - Adiantamentos a fornecedores nacionais"});
        // Only the first documents row is checked; it carries the same supplier and company
        // captions as its title.
        QCOMPARE(csvRows(out.documents, {"RAZAO_FORNECEDOR", "RAZAO_SOCIAL_EMPRESA"}).value(0),
                 QString("102 - Cooperativa Agroindustrial Vale do Iguaçu - Toledo|"
                         "( 2 ) - Araucária Distribuidora Ltda."));
    }

    // One AdvanceReportQueries is reused for both runs, so this checks that switching the ordering
    // back undoes the earlier switch rather than starting from fresh text.
    void alphabeticOrder() {
        ReportParameters p = firstQuarter();
        p.ordering = Ordering::Alphabetic;
        AdvanceReportQueries queries;
        const QString first = dir.filePath(QStringLiteral("alpha.csv"));
        // An empty documents path writes only the main file, which is all the ordering check
        // reads.
        exportReportCsv(queries, p, first, {});
        QCOMPARE(csvRows(first, {"CHAVE"}).join(u' '),
                 QString("1010 1011 1012 1001 1006 1019 1004 1016 1002 1005 1021 1021 1022 1003 1018"));
        // The same queries switched back to numeric order give the numeric order again.
        p.ordering = Ordering::Numeric;
        // The second run uses the same queries object with the ordering set back to numeric.
        const QString second = dir.filePath(QStringLiteral("numeric.csv"));
        exportReportCsv(queries, p, second, {});
        QCOMPARE(csvRows(second, {"CHAVE"}).join(u' '),
                 QString("1001 1006 1019 1004 1002 1005 1021 1021 1022 1003 1018 1010 1011 1012 1016"));
        // After the switch back, the supplier code between the ORDEM_NUMERICA markers is live SQL,
        // while the company name key sits inside a block comment.
        QVERIFY(queries.Q_Relatorio.text().contains(
            "/*ORDEM_NUMERICA(I)*/ K.CODIGO_FORNECEDOR, /*ORDEM_NUMERICA(F)*/"));
        QVERIFY(queries.Q_Relatorio.text().contains(
            "/*ORDEM_ALFABETICA(R) K.RAZAO_SOCIAL, ORDEM_ALFABETICA(R)*/"));
    }

    // Each row gives parameters, expected synthetic rows in kSyntheticColumns order, and the
    // PERCENTUAL of each row.
    void synthetic_data() {
        QTest::addColumn<ReportParameters>("parameters");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<double>>("percentages");
        ReportParameters p = firstQuarter();
        // SALDO is VALOR_ADIANTAMENTO less COMPENSADO and RESARCIDO: for 105's first row, 9906 −
        // 800 − 2492.25 = 6613.75.
        p.form = ReportForm::Synthetic;
        // A supplier in two companies gives two rows. 1010 adds its 800-dollar instalment as
        // stored; 1012, converted by the plain rule, has no value and is not listed.
        QTest::newRow("first quarter")
            << p
            << QStringList{"101|< TODAS >|17500|3000|4000|10500", "101|< TODAS >|2750|0|0|2750",
                           "102|< TODAS >|5000|5000|0|0",         "103|< TODAS >|23800|11200|0|12600",
                           "104|< TODAS >|9200|2500|0|6700",      "105|< TODAS >|9906|800|2492.25|6613.75",
                           "105|< TODAS >|5100|0|0|5100",         "106|< TODAS >|2500|0|0|2500"}
            // Of 75756 in all.
            << QList<double>{23.10048048999419, 3.630075505570516, 6.600137282855484, 31.41665346639210,
                             12.14425260045409, 13.07619198479329, 6.732140028512593, 3.300068641427742};
        // pending stays false for both later rows; with company 2 a single row remains, so it
        // alone makes 100%.
        p.pending = false;
        p.company = 2;
        QTest::newRow("compensated, company 2")
            << p << QStringList{"102|( 2 ) - Araucária Distribuidora Ltda.|5000|5000|0|0"}
            << QList<double>{100};
        // Back to all companies: 5000 + 3000 + 2000 = 10000, giving 50, 30 and 20.
        p.company = 0;
        QTest::newRow("compensated") << p
                                     << QStringList{"102|< TODAS >|5000|5000|0|0",
                                                    "103|< TODAS >|3000|3000|0|0",
                                                    "104|< TODAS >|2000|2000|0|0"}
                                     << QList<double>{50, 30, 20};
    }

    // The row texts are compared exactly; percentages are compared as numbers within 5e-9, since
    // they come from divisions and are written as text.
    void synthetic() {
        QFETCH(ReportParameters, parameters);
        QFETCH(QStringList, rows);
        QFETCH(QList<double>, percentages);
        const Output out = run(parameters, QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        QCOMPARE(csvRows(out.main, kSyntheticColumns), rows);
        const QStringList percent = csvRows(out.main, {"PERCENTUAL"});
        // Matching the count first keeps the loop's percentages[i] in range.
        QCOMPARE(percent.size(), percentages.size());
        for (qsizetype i = 0; i < percent.size(); ++i)
            QVERIFY2(std::abs(percent[i].toDouble() - percentages[i]) < 5e-9, qPrintable(percent[i]));
    }

    // With supplier 103 the synthetic form fills the supplier captions from that supplier, while
    // the account filter, left unset, keeps its placeholder.
    void syntheticCaptions() {
        ReportParameters p = firstQuarter();
        p.form = ReportForm::Synthetic;
        p.supplier = 103;
        const Output out = run(p, QStringLiteral("synthetic-captions"));
        QCOMPARE(
            csvRows(out.main, {"DESCRICAO_FORNECEDOR", "RAZAO_SOCIAL", "QUEBRA_FORNECEDOR",
                               "RAZAO_FORNECEDOR", "CONTA_CONTABIL", "DATA_INICIAL", "DATA_FINAL"}),
            QStringList{"103 - Metalúrgica Campos Gerais Ltda.|Metalúrgica Campos Gerais Ltda.|"
                        "Metalúrgica Campos Gerais Ltda. 103|103Metalúrgica Campos Gerais Ltda.|< TODAS >|"
                        "2024-01-01|2024-03-31"});
    }

    // Advances adding up to nothing (a title of value 0, compensated by its invoice): the
    // percentage divides by zero and the database says so.
    void percentageOfNothing() {
        // The zero-valued title is dated in May, outside the first quarter the other cases read,
        // and settled on 3 May.
        scratch->sampleAdminExec(QStringLiteral(
            "INSERT INTO KALDO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
            "NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, DATA_BAIXA, VALOR, CODIGO_INDICE, "
            "VALOR_FECHAMENTO_CAMBIO, ORIGEM, SITUACAO_APROVACAO, SEQUENCIAL_NOTA_ENTRADA, "
            "CODIGO_TIPO_BAIXA) VALUES "
            "(1090, 1, 108, 'AD-1090', '2024-05-02', '2024-05-03', '2024-05-03', 0, 1, 0, 'A', 'A', 7002, "
            "1)"));
        // A cost line of value 0 under commitment 10 for that title.
        scratch->sampleAdminExec(
            QStringLiteral("INSERT INTO KALDO_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, "
                           "SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, CODIGO_CENTRO_CUSTO, VALOR) "
                           "VALUES (90, 1090, 10, 110, 0)"));
        ReportParameters p = firstQuarter();
        p.form = ReportForm::Synthetic;
        // The one-day period covers the inserted title's issue, due and settlement dates.
        p.from = p.to = p.base = QDate(2024, 5, 3);
        const QString path = dir.filePath(QStringLiteral("nothing.csv"));
        try {
            AdvanceReportQueries queries;
            // exportReportCsv is expected to throw before any file is written; reaching the next
            // line means it did not.
            exportReportCsv(queries, p, path, {});
            QFAIL("a division by zero was not reported");
        } catch (const Error& e) {
            // The failure must come from the database, as a Database-kind Error whose message
            // mentions zero.
            QCOMPARE(e.kind(), Error::Kind::Database);
            QVERIFY2(e.message().contains(QLatin1String("zero")), qPrintable(e.message()));
        }
        // A failed run must leave no partial file behind.
        QVERIFY(!QFile::exists(path));
        // Removes the cost line, then the title, the reverse of their insertion order.
        scratch->sampleAdminExec(
            QStringLiteral("DELETE FROM KALDO_FIN.CUSTO_TITULO_PAGAR WHERE ID_CUSTO_TITULO_PAGAR = 90"));
        scratch->sampleAdminExec(
            QStringLiteral("DELETE FROM KALDO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1090"));
    }

    // An occurrence complement that is not a date stops the report with the database's error.
    void complementNotADate() {
        // A date that does not exist in the occurrence's complement.
        scratch->sampleAdminExec(QStringLiteral("UPDATE KALDO_FIN.HISTORICO_OCORRENCIA SET COMPLEMENTO = "
                                                "'31.02.2024' WHERE ID_HISTORICO_OCORRENCIA = 1"));
        const ReportParameters p = firstQuarter();
        const QString path = dir.filePath(QStringLiteral("bad-date.csv"));
        try {
            AdvanceReportQueries queries;
            exportReportCsv(queries, p, path, {});
            QFAIL("a complement that is no date was read");
        } catch (const Error& e) {
            // Only the presence of this code in the message is checked.
            QVERIFY2(e.message().contains(QLatin1String("ORA-01847")), qPrintable(e.message()));
        }
        QVERIFY(!QFile::exists(path));
        // Puts back the date analyticFirstQuarter relies on for 102's compensation.
        scratch->sampleAdminExec(QStringLiteral("UPDATE KALDO_FIN.HISTORICO_OCORRENCIA SET COMPLEMENTO = "
                                                "'01.02.2024' WHERE ID_HISTORICO_OCORRENCIA = 1"));
    }

    // A title's documents are read as it prints: what a server reads ahead with earlier titles
    // serves only for a moment and only that run, so a change shows once that moment is past
    // and in the next run.
    void documentsAreReadAsTheTitlePrints() {
        // Reads the DOC column of every row, from the first.
        const auto documentsOf = [](db::Query& documents) {
            QStringList docs;
            for (documents.first(); !documents.eof(); documents.next())
                docs << documents.field(QStringLiteral("DOC")).asString();
            return docs;
        };
        // Renumbers an invoice through the admin connection, outside the report's own queries.
        const auto setInvoice = [this](int from, int to) {
            scratch->sampleAdminExec(QStringLiteral("UPDATE KALDO_MAT.NOTA_ENTRADA SET NOTA_ENTRADA = %1 "
                                                    "WHERE NOTA_ENTRADA = %2")
                                         .arg(to)
                                         .arg(from));
        };
        const QStringList before{"TIT - AD-1002", "NF - 4501", "NF - 4501"};
        const QStringList after{"TIT - AD-1002", "NF - 4599", "NF - 4599"};
        AdvanceReportQueries queries;
        // The titles query of the analytic form, whose current record chooses which title's
        // documents are read.
        db::Query& titles = queries.main(ReportForm::Analytic);
        // Binding and opening starts a run; the documents of the first title, 1001, are read while
        // the invoice still has its old number.
        queries.bind(firstQuarter()).open();
        QCOMPARE(documentsOf(queries.openDocuments(titles.recNo())).value(0),
                 QStringLiteral("TIT - AD-1001"));
        // The scope guard puts the number back if a check below returns early.
        setInvoice(4501, 4599);
        const auto restore = qScopeGuard([&] { setInvoice(4599, 4501); });
        // Waits past the read-ahead age plus 200 ms, so anything read ahead with title 1001 is too
        // old to serve.
        QThread::msleep(static_cast<unsigned long>(AdvanceReportQueries::kReadAheadAge.count()) + 200);
        titles.moveTo(4);
        // Checks that the record at position 4 is AD-1002, whose invoice was renumbered, before
        // its documents are read.
        QCOMPARE(titles.field(QStringLiteral("NUMERO_TITULO")).asString(), QStringLiteral("AD-1002"));
        // The documents show the new number 4599: they were read now, not served from the earlier
        // read-ahead.
        QCOMPARE(documentsOf(queries.openDocuments(titles.recNo())), after);

        // Puts the number back before a new run; the guard's own update later finds no 4599 and
        // changes nothing.
        setInvoice(4599, 4501);
        // Binding again starts the next run, which must read the restored number.
        queries.bind(firstQuarter()).open();
        titles.moveTo(4);
        QCOMPARE(documentsOf(queries.openDocuments(titles.recNo())), before);
    }

    void refusedPeriod() {
        ReportParameters p = firstQuarter();
        // The period ends one day before it starts.
        p.to = p.from.addDays(-1);
        const QString path = dir.filePath(QStringLiteral("refused.csv"));
        AdvanceReportQueries queries;
        // The period is refused with an Error, not an empty report.
        QVERIFY_THROWS_EXCEPTION(Error, exportReportCsv(queries, p, path, {}));
        QVERIFY(!QFile::exists(path));
        // DATA_INICIAL is still unbound, so the refusal came before any parameter of the main
        // query was bound.
        QVERIFY(!queries.Q_Relatorio.findParam(QStringLiteral("DATA_INICIAL"))->isBound());
    }

    // Expected texts: at most eight decimals, rounded (2.12345678912 gives 2.12345679), trailing
    // zeros and noise dropped (9906.000000000002 gives 9906), and minus zero written as 0.
    void csvNumbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << 10000.0 << "10000";
        QTest::newRow("cents") << 3962.4 << "3962.4";
        QTest::newRow("float noise") << 9906.000000000002 << "9906";
        QTest::newRow("noise after a difference") << 903.929004000001 << "903.929004";
        QTest::newRow("eight decimals") << 2.12345678912 << "2.12345679";
        QTest::newRow("fraction") << 0.5 << "0.5";
        QTest::newRow("negative") << -1234.56 << "-1234.56";
        QTest::newRow("small") << 0.000012 << "0.000012";
        QTest::newRow("large") << 123456789012.34 << "123456789012.34";
        QTest::newRow("minus zero") << -0.0 << "0";
    }

    // csvNumber alone, without the database: each data row's value must give exactly its text.
    void csvNumbers() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(csvNumber(value), text);
    }
};

// The test class is declared in this file, so its moc output is included here for Q_OBJECT.
QTEST_MAIN(TestAdvanceReportQueries)
#include "tst_advance_report_queries.moc"
