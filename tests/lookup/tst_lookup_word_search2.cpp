// The word-search lookup dialog's variant TF_PesquisaGlobal2 over the tiny sample's suppliers:
// no initial ordering, ROWID shown, no automatic acceptance, its own operator order.
#include "frame/Application.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "support/LookupFixture.h"
#include "support/Paths.h"
#include "support/TestBackend.h"
#include "ui/QueryModel.h"
#include "ui/SpeedButton.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace fin081;

namespace {

// ROWID is the code times ten, so the four columns differ: supplier 101 has ROWID 1010. Their
// order fixes the 1-based field numbers Open takes: 1 ROWID, 2 Razão Social, 3 Código, 4 Cidade.
const QString kSuppliers =
    QStringLiteral("select f.codigo_fornecedor * 10 \"ROWID\", f.razao_social \"Razão Social\",\n"
                   "       f.codigo_fornecedor \"Código\", f.cidade \"Cidade\"\n"
                   "  from kaldo_mat.fornecedor f");

using test::code;

// Column c counts from zero here, so column 2 is Código, the value Open returns for resultField 3.
QStringList column(TF_PesquisaGlobal2* d, int c) {
    return test::codes(d->DataSource1, c);
}

// Ascending by code, whatever order the rows came in.
QStringList sorted(QStringList codes) {
    // The wrapped query carries no ORDER BY, so the backend may return matches in any order;
    // sorting makes the comparison independent of it.
    std::sort(codes.begin(), codes.end());
    return codes;
}

} // namespace

// Drives one TF_PesquisaGlobal2 instance through all its tests; init and cleanup hand it to the
// fixture around each test function and each data row, so every run starts from the fixture's
// word-search state.
class TestLookupWordSearch2 : public QObject {
    Q_OBJECT
    test::LookupFixture fixture;
    // Created once in initTestCase and reused by every test, so state left by one run is only
    // reset through fixture.beforeWordSearch and afterWordSearch.
    TF_PesquisaGlobal2* dialog = nullptr;

    // Runs Open; `during` acts on the shown dialog once it is active and must end it.
    QVariant open(const QString& sql, int resultField, int defaultField, int defaultOperator, pgStyle style,
                  const std::function<void(TF_PesquisaGlobal2*)>& during) {
        // The lambda captures the arguments by reference; answerLookup calls it while they are
        // still alive, and `during` must click OK, Cancel or a closing key, or Open never returns.
        return test::answerLookup<TF_PesquisaGlobal2>(
            [&] { return dialog->Open(sql, resultField, defaultField, defaultOperator, style); }, during);
    }

private slots:
    void initTestCase() {
        FIN081_WINDOWS_OR_SKIP(fixture);
        dialog = fixture.app().createForm<TF_PesquisaGlobal2>();
        // The global now points at the same instance the tests drive.
        F_PesquisaGlobal2 = dialog;
    }

    void cleanupTestCase() {
        F_PesquisaGlobal2 = nullptr; // cleared before its object goes, as the library does
        fixture.stop();
    }

    void init() { fixture.beforeWordSearch(dialog); }
    void cleanup() { fixture.afterWordSearch(dialog); }

    // Open: the skeleton without an ordering line; every column offered, ROWID too, counted
    // by the preselections; the operators in this dialog's order.
    void openPreselects_data() {
        // defaultField and defaultOperator count from 1, as Open takes them: field 4 is Cidade,
        // and operator 9 is "<>" in this dialog's order.
        QTest::addColumn<int>("defaultField");
        QTest::addColumn<int>("defaultOperator");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("op");
        QTest::newRow("1, 1") << 1 << 1 << "ROWID"
                              << "Contendo";
        QTest::newRow("2, 2") << 2 << 2 << "Razão Social"
                              << "Iniciado";
        QTest::newRow("4, 3") << 4 << 3 << "Cidade"
                              << "Finalizado";
        QTest::newRow("3, 4") << 3 << 4 << "Código"
                              << "=";
        QTest::newRow("3, 9") << 3 << 9 << "Código"
                              << "<>";
    }

    void openPreselects() {
        QFETCH(int, defaultField);
        QFETCH(int, defaultOperator);
        QStringList lines;
        QStringList fields;
        QString field;
        QString op;
        int shownColumns = 0;
        bool searchEnabled = false;
        bool focusInSearch = false;
        // resultField 1 asks for ROWID, so r holds the first row's ROWID rather than its code.
        const QVariant r =
            open(kSuppliers, 1, defaultField, defaultOperator, pgWordSearch, [&](TF_PesquisaGlobal2* d) {
                lines = d->Query.lines();
                for (int i = 0; i < d->ComboBox1->count(); ++i)
                    fields << d->ComboBox1->itemText(i);
                field = d->ComboBox1->currentText();
                op = d->ComboBox2->currentText();
                for (int c = 0; c < d->DataSource1->columnCount(); ++c)
                    shownColumns += d->DBGrid1->isColumnHidden(c) ? 0 : 1;
                searchEnabled = d->B_Pesquisa->isEnabled();
                focusInSearch = QApplication::focusWidget() == d->Word_Search;
                // Only the first data row saves a screenshot, giving one image per backend.
                if (defaultField == 1)
                    QVERIFY(d->grab().save(
                        test::screenshotPath("lookup_word_search2_" + test::backendName() + ".png")));
                // Clicking OK ends the modal run so Open can return the current row's value.
                d->B_OK->click();
            });
        // The caller's SQL is wrapped as a subquery named PESQUISA; the WHERE and ORDER BY
        // placeholders stay empty until a search fills them.
        QCOMPARE(lines, QStringList({"SELECT * FROM (", kSuppliers, ") PESQUISA", "/* Clausula WHERE */",
                                     "/* Clausula ORDER BY */"}));
        QCOMPARE(fields, QStringList({"ROWID", "Razão Social", "Código", "Cidade"}));
        QTEST(field, "field");
        QTEST(op, "op");
        QCOMPARE(shownColumns, 4);
        QVERIFY(searchEnabled); // enabled from the start, whatever the text
        QVERIFY(focusInSearch);
        QVERIFY(!r.isNull()); // the first row's ROWID, in the query's own order
        // The title ends in a space with nothing after it.
        QCOMPARE(dialog->windowTitle(), QString("Pesquisa "));
    }

    // The search stays open whatever the number of rows; Enter in the grid then confirms.
    void searchThenEnterInTheGrid_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("op"); // in this dialog's order
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        // Each row names the column, the operator counted from 1, the case choice (M, N or I) and
        // the text typed. For example, ">=, a number" uses operator 8, ">=", so typing 108 keeps
        // codes 108 and 109.
        QTest::newRow("Contendo, Maiúsculas") << "Razão Social" << 1 << "M"
                                              << "vale" << QStringList{"101", "102"};
        QTest::newRow("Iniciado, Minúsculas") << "Razão Social" << 2 << "N"
                                              << "COOP" << QStringList{"101", "102"};
        QTest::newRow("Finalizado, Idêntico, other case") << "Razão Social" << 3 << "I"
                                                          << "LTDA." << QStringList{};
        QTest::newRow("one hit stays open") << "Cidade" << 4 << "M"
                                            << "londrina" << QStringList{"108"};
        QTest::newRow("a quote") << "Razão Social" << 1 << "I"
                                 << "d'Oeste" << QStringList{};
        QTest::newRow("a number, Contendo") << "Código" << 1 << "M"
                                            << "9" << QStringList{"109"};
        QTest::newRow(">=, a number") << "Código" << 8 << "I"
                                      << "108" << QStringList{"108", "109"};
    }

    void searchThenEnterInTheGrid() {
        QFETCH(QString, field);
        QFETCH(int, op);
        QFETCH(QString, choice);
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        QStringList rows;
        bool visible = false;
        QWidget* focus = nullptr;
        const QVariant r = open(kSuppliers, 3, 2, 1, pgWordSearch, [&](TF_PesquisaGlobal2* d) {
            d->ComboBox1->setCurrentIndex(d->ComboBox1->findText(field));
            // The data counts operators from 1 like Open, while combo box indices start at 0.
            d->ComboBox2->setCurrentIndex(op - 1);
            (choice == "M"   ? d->RadioMaiuscula
             : choice == "N" ? d->RadioMinuscula
                             : d->RadioIdentico)
                ->click();
            d->Word_Search->setText(typed);
            QTest::keyClick(d->Word_Search, Qt::Key_Return); // the panel's "Localizar": search, then the grid
            visible = d->isVisible();
            focus = QApplication::focusWidget();
            // Read before Enter in the grid closes the dialog and the rows become unreachable.
            rows = column(d, 2);
            // Enter in the grid accepts the current row; with no rows the result is null.
            QTest::keyClick(d->DBGrid1, Qt::Key_Return);
        });
        QVERIFY(visible);
        QCOMPARE(focus, dialog->DBGrid1);
        QCOMPARE(sorted(rows), found);
        // After a search the current row is the first one shown, so Open returns its Código;
        // code() of a null result gives "Null".
        QCOMPARE(code(r), found.isEmpty() ? QString("Null") : rows.first());
    }

    // Enter anywhere in the search panel searches, F3 too; in single mode neither is there.
    void keysOfThePanel_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("Enter in the column list") << "enter combo";
        QTest::newRow("Enter on a case choice") << "enter radio";
        QTest::newRow("F3 in the grid") << "f3";
        QTest::newRow("Pesquisar button") << "button";
    }

    void keysOfThePanel() {
        QFETCH(QString, key);
        int rows = -1;
        const QVariant r = open(kSuppliers, 3, 2, 1, pgWordSearch, [&](TF_PesquisaGlobal2* d) {
            // With Razão Social and Contendo preselected, "toledo" matches one supplier. Each key
            // route must run the search to leave exactly that row.
            d->Word_Search->setText("toledo");
            if (key == "enter combo") {
                d->ComboBox2->setFocus();
                QTest::keyClick(d->ComboBox2, Qt::Key_Return);
            } else if (key == "enter radio") {
                d->RadioIdentico->setFocus();
                // Key_Enter is the keypad key, as opposed to Key_Return used elsewhere.
                QTest::keyClick(d->RadioIdentico, Qt::Key_Enter);
            } else if (key == "f3") {
                d->DBGrid1->setFocus();
                QTest::keyClick(d->DBGrid1, Qt::Key_F3);
            } else {
                d->B_Pesquisa->click();
            }
            rows = d->DataSource1->rowCount();
            // Cancel ends the run without a value, which the null check below expects.
            d->B_Cancela->click();
        });
        QCOMPARE(rows, 1);
        QVERIFY(r.isNull());
    }

    // pgSingle hides the search panel and disables the F3 item. F3 must not touch the query,
    // checked by its line count, and Escape closes the dialog with a null result.
    void singleMode() {
        QStringList log;
        const QVariant r = open(kSuppliers, 3, 2, 1, pgSingle, [&](TF_PesquisaGlobal2* d) {
            // QString::arg on a bool prints 0 or 1, hence "panel 0" in the expected log.
            log << QString("panel %1, F3 item %2")
                       .arg(d->Panel1->isVisible())
                       .arg(d->Pesquisar1->isEnabled());
            const int before = d->Query.lines().size();
            QTest::keyClick(d->DBGrid1, Qt::Key_F3);
            log << QString("F3 changed the text %1").arg(d->Query.lines().size() != before);
            QTest::keyClick(d->DBGrid1, Qt::Key_Escape);
        });
        QCOMPARE(log, QStringList({"panel 0, F3 item 0", "F3 changed the text 0"}));
        QVERIFY(r.isNull());
    }
};

// QTEST_MAIN builds the QApplication the widgets need; the .moc include below is required because
// the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestLookupWordSearch2)
#include "tst_lookup_word_search2.moc"
