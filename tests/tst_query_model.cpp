// The grids' model over a long result, in a real grid: rows come in batches as it scrolls.
#include "db/Query.h"
#include "support/TestBackend.h"
#include "ui/QueryModel.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

using namespace fin081;
using test::postgres;

class TestQueryModel : public QObject {
    Q_OBJECT
    std::unique_ptr<test::ScratchDatabase> scratch;

private slots:
    void initTestCase() {
        FIN081_SCRATCH_OR_SKIP(scratch);
        scratch->adminExec("create table linhas (n integer, nome varchar(20))");
        scratch->adminExec(
            postgres() ? "insert into linhas select g, 'linha ' || g from generate_series(1, 1000) g"
                       : "with recursive s(g) as (select 1 union all select g + 1 from s where g < 1000)"
                         " insert into linhas select g, 'linha ' || g from s");
    }

    void cleanupTestCase() { scratch.reset(); }

    void rowsComeAsTheGridScrolls() {
        db::Query q(scratch->database());
        q.setText("select n, nome from linhas order by n");
        q.open();
        ui::QueryModel model(&q);
        QTableView grid;
        grid.resize(300, 200);
        grid.setModel(&model);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        // The first batch only: the grid shows its first rows without the rest being read.
        QCOMPARE(model.rowCount(), 100);
        QCOMPARE(q.fetchedCount(), 100);
        QCOMPARE(model.index(0, 1).data().toString(), QString("linha 1"));

        // At the bottom of the shown rows the grid asks for the next batch.
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        QTRY_COMPARE(model.rowCount(), 200);
        QCOMPARE(model.index(199, 0).data(Qt::UserRole).toLongLong(), 200);
        QVERIFY(q.fetchedCount() < 1000);

        // Rows the query reads for its own reasons join the grid when asked.
        QCOMPARE(q.recordCount(), 1000);
        model.showFetchedRows();
        QCOMPARE(model.rowCount(), 1000);
        QVERIFY(!model.canFetchMore({}));
        QCOMPARE(model.index(999, 1).data().toString(), QString("linha 1000"));

        // Reopened, the grid starts again from the first batch.
        q.close();
        q.open();
        model.refresh();
        QCOMPARE(model.rowCount(), 100);
    }
};

QTEST_MAIN(TestQueryModel)
#include "tst_query_model.moc"
