// Sorting a consultation window's grid by a clicked column title, on a real database.
#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "frame/Application.h"
#include "support/Paths.h"
#include "support/TestBackend.h"
#include "ui/QueryModel.h"
#include "windows/C_Consult_Form5.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace fin081;

namespace {
const QString selectLine = QStringLiteral("select codigo, \"razao \"\"social\", cidade");
const QString fromLine = QStringLiteral("from fornecedor");
// The where and order markers are appended after the text when it has no order marker of its own;
// in every expected text the ORDER BY line comes after the order marker.
const QString whereLine = QStringLiteral("/* Clausula WHERE */");
const QString orderLine = QStringLiteral("/* Clausula ORDER BY */");
} // namespace

class TestCliqueTitulo : public QObject {
    Q_OBJECT
    TApplication app;
    QStringList errors;
    std::unique_ptr<test::ScratchDatabase> scratch;
    // Points into scratch and is valid only until cleanupTestCase resets scratch.
    db::Database* database = nullptr; // the scratch database's

    // A consultation window with a grid over the query; a title click sorts, as descendants bind it.
    struct Window {
        // The form owns the grid through the layout on its client area, while the model only holds
        // the query's address, so each test declares its query before its Window.
        std::unique_ptr<TF_Consult_Form5> form;
        QTableView* grid = new QTableView;
        std::unique_ptr<ui::QueryModel> model;

        Window(TApplication& app, db::Query& query)
            : form(app.createForm<TF_Consult_Form5>())
            , model(std::make_unique<ui::QueryModel>(&query)) {
            auto* layout = new QVBoxLayout(form->clientArea());
            layout->addWidget(grid);
            grid->setModel(model.get());
            auto* f = form.get();
            // The form is the connection's context object, so Qt drops the connection when the
            // form is destroyed; the lambda receives the logical index of the clicked section.
            connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, f,
                    guard(f, [f, g = grid](int section) { f->CliqueTitulo(g, section); }));
            form->show();
        }

        // Clicks the middle of a section in header viewport coordinates, so the click goes through
        // the header's own mouse handling and emits sectionClicked. For example, a section at x
        // 100 that is 50 wide is clicked at x 125.
        void clickTitle(int column) {
            QHeaderView* header = grid->horizontalHeader();
            const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
        }

        // Reads through the model rather than the view, so the list follows the row order of the
        // reopened query.
        QStringList column(int c) const {
            QStringList values;
            for (int r = 0; r < model->rowCount(); ++r)
                values << model->index(r, c).data().toString();
            return values;
        }
    };

private slots:
    void initTestCase() {
        // The default locale is set before anything is created, so text the test produces follows
        // Brazilian conventions.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        app.setOnException([this](QObject*, const std::exception& e) { errors << errorText(e); });
        FIN081_SCRATCH_OR_SKIP(scratch);
        // The three rows are in a different order for each column: by name the codes read 2, 3, 1;
        // by city (Belém, Curitiba, Recife) they read 3, 1, 2; by code they read 1, 2, 3. The
        // expectedCodes data relies on this.
        scratch->adminExec(
            "create table fornecedor (codigo integer, \"razao \"\"social\" varchar(40), cidade varchar(30))");
        scratch->adminExec("insert into fornecedor values (1, 'Zeta Ltda', 'Curitiba')");
        scratch->adminExec("insert into fornecedor values (2, 'Alfa S.A.', 'Recife')");
        scratch->adminExec("insert into fornecedor values (3, 'Beta ME', 'Belém')");
        database = &scratch->database();
    }

    // After this, database points at a destroyed object; nothing uses it later.
    void cleanupTestCase() { scratch.reset(); }

    // Cleared before each test function, so a test sees only the errors raised during its own
    // clicks.
    void init() { errors.clear(); }

    void sortsByTheClickedTitle_data() {
        QTest::addColumn<QStringList>("text");
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QStringList>("expectedText");
        // Holds the codes read from column 0 of the model after the last click, top row first.
        QTest::addColumn<QStringList>("expectedCodes");
        QTest::newRow("no marker: three lines appended")
            << QStringList{selectLine, fromLine} << QList<int>{1}
            << QStringList{selectLine, fromLine, whereLine, orderLine, "ORDER BY \"razao \"\"social\""}
            << QStringList{"2", "3", "1"};
        // A second click on the same title leaves a single ORDER BY line and keeps the ascending
        // order, not a descending one.
        QTest::newRow("same title twice: one order clause")
            << QStringList{selectLine, fromLine} << QList<int>{2, 2}
            << QStringList{selectLine, fromLine, whereLine, orderLine, "ORDER BY \"cidade\""}
            << QStringList{"3", "1", "2"};
        QTest::newRow("another title replaces the order")
            << QStringList{selectLine, fromLine} << QList<int>{1, 0}
            << QStringList{selectLine, fromLine, whereLine, orderLine, "ORDER BY \"codigo\""}
            << QStringList{"1", "2", "3"};
        // Lines before the order marker, including the text's own where condition, are kept. Only
        // the part after the marker is replaced. With codigo > 1, rows 2 (Recife) and 3 (Belém)
        // sort by city to 3, 2.
        QTest::newRow("the text's own order clause is dropped")
            << QStringList{selectLine,         fromLine,  whereLine,
                           "where codigo > 1", orderLine, "order by codigo desc"}
            << QList<int>{2} << QStringList{selectLine,         fromLine,  whereLine,
                                            "where codigo > 1", orderLine, "ORDER BY \"cidade\""}
            << QStringList{"3", "2"};
        // The first line begins with the marker text, yet the result is the same as with no
        // marker: three lines are appended.
        QTest::newRow("a marker on the first line counts as none")
            << QStringList{orderLine + " " + selectLine, fromLine} << QList<int>{1}
            << QStringList{orderLine + " " + selectLine, fromLine, whereLine, orderLine,
                           "ORDER BY \"razao \"\"social\""}
            << QStringList{"2", "3", "1"};
        // With two markers, only what follows the last one is replaced; the marker before it stays
        // as an ordinary line.
        QTest::newRow("the last marker counts")
            << QStringList{selectLine, fromLine, orderLine, orderLine, "order by 1"} << QList<int>{1}
            << QStringList{selectLine, fromLine, orderLine, orderLine, "ORDER BY \"razao \"\"social\""}
            << QStringList{"2", "3", "1"};
    }

    void sortsByTheClickedTitle() {
        QFETCH(QStringList, text);
        QFETCH(QList<int>, clicks);
        // The query is opened before the Window exists, so the model is built over a live result
        // set.
        db::Query query(*database);
        query.setLines(text);
        query.open();
        Window w(app, query);
        // The header needs its on-screen geometry before clickTitle can compute section positions.
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        w.grid->setColumnWidth(1, 150);
        for (int column : clicks)
            w.clickTitle(column);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QTEST(query.lines(), "expectedText");
        QVERIFY(query.isActive());
        QTEST(w.column(0), "expectedCodes");
        // After the reopen, the current cell is on the top row, in the clicked column.
        QCOMPARE(w.grid->currentIndex().row(), 0);
        QCOMPARE(w.grid->currentIndex().column(), clicks.last());
        QCOMPARE(w.grid->columnWidth(1), 150); // the grid keeps its columns
        // An override cursor set during the reopen must be restored by the time the click returns.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void failedReopenReachesTheErrorHandler() {
        scratch->adminExec("create table efemera (codigo integer)");
        scratch->adminExec("insert into efemera values (1)");
        db::Query query(*database);
        query.setLines({"select codigo", "from efemera"});
        query.open();
        Window w(app, query);
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        // Dropping the table after the first open makes the reopen triggered by the click fail
        // inside the slot.
        scratch->adminExec("drop table efemera");
        w.clickTitle(0);
        // The failure reaches the application's exception handler exactly once, and its text names
        // the missing table.
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains("efemera"), qPrintable(errors[0]));
        // The text is still rewritten, but the query is left closed and the model empty, with its
        // one column kept. The window stays open.
        QVERIFY(!query.isActive());
        QCOMPARE(query.lines(),
                 QStringList({"select codigo", "from efemera", whereLine, orderLine, "ORDER BY \"codigo\""}));
        QCOMPARE(w.model->rowCount(), 0);
        QCOMPARE(w.model->columnCount(), 1);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QVERIFY(w.form->isVisible());
    }

    // What a person sees after clicking the second title: the field names as column titles,
    // the suppliers by name from the top row down, the first row's clicked cell selected.
    void sortedGridAsShown() {
        db::Query query(*database);
        query.setLines({selectLine, fromLine});
        query.open();
        Window w(app, query);
        w.form->setWindowTitle("Fornecedores");
        w.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
        w.clickTitle(1);
        const QImage picture = w.form->grab().toImage();
        // The picture is saved under a file name that includes the backend name, so runs against
        // different databases do not overwrite each other.
        QVERIFY(picture.save(test::screenshotPath("consult_grid_" + test::backendName() + ".png")));

        QHeaderView* header = w.grid->horizontalHeader();
        QStringList titles;
        // Reads titles in visual order through logicalIndex, so the list matches what is on screen
        // even if sections were moved.
        for (int visual = 0; visual < header->count(); ++visual)
            titles << w.model->headerData(header->logicalIndex(visual), Qt::Horizontal).toString();
        QCOMPARE(titles, QStringList({"codigo", "razao \"social", "cidade"}));
        QStringList shown;
        for (int row = 0; row < 3; ++row) {
            // Each cell is hit at its row's vertical middle and two pixels inside its column's
            // left edge, so indexAt returns the cell a person would read there.
            const int y = w.grid->rowViewportPosition(row) + w.grid->rowHeight(row) / 2;
            QStringList cells;
            for (int column = 0; column < 3; ++column)
                cells << w.grid->indexAt(QPoint(w.grid->columnViewportPosition(column) + 2, y))
                             .data()
                             .toString();
            shown << cells.join(" | ");
        }
        QCOMPARE(shown,
                 QStringList({"2 | Alfa S.A. | Recife", "3 | Beta ME | Belém", "1 | Zeta Ltda | Curitiba"}));
        // Beyond its text, the selected cell is in the selection colour (the style may shade
        // it a little), the one below in the grid's base colour.
        auto besideText = [&](int row, int column) {
            // Samples three pixels inside the cell's right edge, beyond the short text. The point
            // is mapped to form coordinates because the picture was grabbed from the form.
            const QRect cell = w.grid->visualRect(w.model->index(row, column));
            return picture.pixelColor(
                w.grid->viewport()->mapTo(w.form.get(), QPoint(cell.right() - 3, cell.center().y())));
        };
        // Allows a difference of up to 3 per colour channel.
        auto near = [](const QColor& a, const QColor& b) {
            return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 &&
                   qAbs(a.blue() - b.blue()) <= 3;
        };
        const QColor selected = besideText(0, 1);
        QVERIFY2(near(selected, w.grid->palette().color(QPalette::Active, QPalette::Highlight)),
                 qPrintable(selected.name()));
        // An unselected cell must match the base colour exactly, with no tolerance.
        QCOMPARE(besideText(1, 1), w.grid->palette().color(QPalette::Active, QPalette::Base));
    }
};

QTEST_MAIN(TestCliqueTitulo)
#include "tst_clique_titulo.moc"
