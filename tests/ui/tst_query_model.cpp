// The grids' model over a long result, in a real grid.
#include "db/Database.h"
#include "db/Error.h"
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

    // The grid holds the whole list: its scroll bar and Ctrl+End reach the last row, and no
    // row is read while Qt scrolls or paints.
    void theGridHoldsTheWholeList() {
        db::Query q(scratch->database());
        q.setText("select n, nome from linhas order by n");
        q.open();
        ui::QueryModel model(&q);
        QTableView grid;
        grid.resize(300, 200);
        grid.setModel(&model);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(model.rowCount(), 1000);
        QVERIFY(q.isFetchedAll());
        QCOMPARE(model.index(0, 1).data().toString(), QString("linha 1"));

        // The scroll bar at its end shows the last row.
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        QCOMPARE(grid.rowAt(grid.viewport()->height() - 1), 999);
        // Ctrl+End goes to it from the top, at once.
        grid.setCurrentIndex(model.index(0, 0));
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(grid.currentIndex().row(), 999);
        QCOMPARE(model.index(999, 1).data().toString(), QString("linha 1000"));
        QCOMPARE(model.index(999, 0).data(Qt::UserRole).toLongLong(), 1000);

        // Reopened, the grid shows the new result whole again.
        q.close();
        model.refresh();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 2); // the titles stay while the query is closed
        q.setText("select n, nome from linhas where n > 990 order by n");
        q.open();
        model.refresh();
        QCOMPARE(model.rowCount(), 10);
    }

    // A row that cannot be read: the error is thrown to whoever refreshes (a window's handler,
    // under its guard), the query is closed and the grid shows no row of the partial result.
    void aRowThatCannotBeReadClosesTheQuery() {
        db::Query q(scratch->database());
        ui::QueryModel model(&q);
        // Row 150 overflows (SQLite: only that row; PostgreSQL reads the whole result as the
        // statement runs, so it fails there).
        q.setText("select n, nome from linhas where abs(n - 150 - 9223372036854775807 - 1) >= 0");
        QString failure;
        try {
            q.open();
            model.refresh();
        } catch (const Error& e) {
            failure = e.message();
        }
        QVERIFY2(failure.contains("overflow") || failure.contains("out of range"), qPrintable(failure));
        QVERIFY(!q.isActive());
        QCOMPARE(q.fetchedCount(), 0);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(scratch->database().openQueryCount(), std::size_t(0));
    }
};

QTEST_MAIN(TestQueryModel)
#include "tst_query_model.moc"
