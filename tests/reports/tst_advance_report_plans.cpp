// The report's queries read every branch title by title through the tables' indexes, however
// large the report: SQLite's plans on the demo sample (whose statistics, unlike the tiny
// sample's, make a scan of a movement table the dearer choice) scan no table that grows with
// the business: where one did, a report of one day would read every invoice or transaction,
// and a documents query would do so for each title.
#include "connection/U_Datamodule_Library.h"
#include "db/Query.h"
#include "reports/advance_tracking/AdvanceReportQueries.h"
#include "support/LibrarySession.h"
#include "support/TestBackend.h"

#include <QHash>
#include <QTest>

using namespace fin081;
using namespace fin081::advance_tracking;

namespace {

// Aliases of the tables that grow with the business: titles, advance records and their
// reimbursements, receivables, instalments, invoices, payments with advances, transactions,
// occurrences, cost lines, travel advances, suppliers. TP and S name such a table only inside
// TITULO; outside it they are the statement's own rows (the titles read, the documents).
const QStringList kGrowing{"AF", "A1", "A2", "A3", "A4",  "AV", "AX", "AR", "R4", "RX", "TR", "VN",
                           "V2", "VX", "NE", "PA", "TPA", "TT", "TX", "HO", "CT", "V",  "F"};
const QStringList kGrowingInTitles{"TP", "S"};

// The growing tables the plan of the query, as bound, scans whole.
QString scannedGrowingTables(db::Query& query) {
    db::Query plan(db::kDataBaseAlias);
    plan.setText(QStringLiteral("EXPLAIN QUERY PLAN ") + query.text());
    for (db::Param& p : plan.params())
        p = *query.findParam(p.name());
    plan.open();
    QHash<int, int> parentOf;
    QHash<int, QString> detailOf;
    QStringList scanned;
    for (plan.first(); !plan.eof(); plan.next()) {
        const int id = static_cast<int>(plan.field(0).asInteger());
        parentOf[id] = static_cast<int>(plan.field(1).asInteger());
        detailOf[id] = plan.field(3).asString();
        if (!detailOf[id].startsWith(QLatin1String("SCAN ")))
            continue;
        const QString table = detailOf[id].mid(5).section(u' ', 0, 0);
        bool inTitles = false;
        for (int up = parentOf[id]; up != 0 && !inTitles; up = parentOf.value(up))
            inTitles = detailOf.value(up).startsWith(QLatin1String("MATERIALIZE TITULO"));
        if (kGrowing.contains(table) || (inTitles && kGrowingInTitles.contains(table)))
            scanned << detailOf[id];
    }
    return scanned.join(QStringLiteral("; "));
}

} // namespace

class TestAdvanceReportPlans : public QObject {
    Q_OBJECT
    std::unique_ptr<test::ScratchDatabase> scratch;
    std::unique_ptr<TApplication> app;

private slots:
    void initTestCase() {
        if (test::postgres())
            QSKIP("the plans checked are SQLite's; PostgreSQL's are in bench/README.md");
        FIN081_SCRATCH_OR_SKIP(scratch);
        app = test::openLibrarySession(*scratch, sample::Scale::Demo).app;
    }

    void cleanupTestCase() {
        app.reset();
        scratch.reset();
    }

    void branchesReadTitleByTitle_data() {
        QTest::addColumn<ReportForm>("form");
        QTest::addColumn<bool>("documents");
        QTest::newRow("analytic") << ReportForm::Analytic << false;
        QTest::newRow("documents") << ReportForm::Analytic << true;
        QTest::newRow("synthetic") << ReportForm::Synthetic << false;
    }

    void branchesReadTitleByTitle() {
        QFETCH(ReportForm, form);
        QFETCH(bool, documents);
        ReportParameters p;
        p.form = form;
        p.from = QDate(2024, 1, 1);
        p.to = p.base = QDate(2024, 1, 1);
        p.pending = p.compensated = true;
        AdvanceReportQueries queries;
        db::Query& main = queries.bind(p);
        try {
            main.open(); // the ordering applies as the query opens
            main.close();
            QCOMPARE(scannedGrowingTables(documents ? queries.bindDocuments(1) : main), QString());
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
    }
};

QTEST_MAIN(TestAdvanceReportPlans)
#include "tst_advance_report_plans.moc"
