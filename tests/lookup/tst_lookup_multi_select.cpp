// The multi-select lookup dialog over the tiny sample, driven through its widgets.
#include "db/Database.h"
#include "db/Query.h"
#include "frame/Application.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "support/ModalAnswer.h"
#include "support/TestBackend.h"
#include "support/WindowFixture.h"
#include "ui/SpeedButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace fin081;

namespace {
// Ten advances, largest first: 501 502 506 503 504 508 505 509 510 507. The code is a number:
// a search on it converts it to text on the database's side.
QString advances(const QString& sel) {
    // %1 is the SEL expression, the starting tick of each row: "0" leaves every row unticked, and
    // a case expression preselects some. The <= 510 filter keeps the ten advances listed above.
    return QStringLiteral("select %1 as SEL, ID_ADIANTAMENTO_FORNECEDOR as CODIGO, "
                          "VALOR_ADIANTAMENTO as VALOR from KALDO_FIN.ADIANTAMENTO_FORNECEDOR "
                          "where ID_ADIANTAMENTO_FORNECEDOR <= 510 "
                          "order by VALOR_ADIANTAMENTO desc, ID_ADIANTAMENTO_FORNECEDOR")
        .arg(sel);
}
// Suppliers of Paraná count as active here.
const QString suppliers =
    QStringLiteral("select cast(CODIGO_FORNECEDOR as varchar(10)) as CODIGO, NOME_FANTASIA as NOME, "
                   "case when UF = 'PR' then 1 else 0 end as ATIVO from KALDO_MAT.FORNECEDOR "
                   "order by CODIGO_FORNECEDOR");
// The suppliers' trade names, without a situation column.
const QString names =
    QStringLiteral("select cast(CODIGO_FORNECEDOR as varchar(10)) as CODIGO, NOME_FANTASIA as NOME "
                   "from KALDO_MAT.FORNECEDOR order by CODIGO_FORNECEDOR");
// 729 rows, codes 111 to 999 of the digits 1 to 9 in order: more than the grid reads at first.
QString manyRows(const QString& sel) {
    // Each of the three cross-joined copies of the nine suppliers gives one digit, its code minus
    // 100. For example, A=102, B=103 and C=109 give 200 + 30 + 9 = 239. Nine cubed makes 729 rows.
    return QStringLiteral("select %1 as SEL, CODIGO from (select (A.CODIGO_FORNECEDOR - 100) * 100 + "
                          "(B.CODIGO_FORNECEDOR - 100) * 10 + (C.CODIGO_FORNECEDOR - 100) as CODIGO "
                          "from KALDO_MAT.FORNECEDOR A cross join KALDO_MAT.FORNECEDOR B "
                          "cross join KALDO_MAT.FORNECEDOR C) CODIGOS order by CODIGO")
        .arg(sel);
}
// The message expected when neither situation box is ticked.
const QString situationMessage = QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !");
} // namespace

class TestLookupMultiSelect : public QObject {
    Q_OBJECT
    test::WindowFixture fixture;
    // One form shared by all tests. defaultsAfterEveryCall shows parametrosPesquisa is back at its
    // defaults after each call, so each test sets only what it needs.
    TF_PesquisaGlobal5Report* form = nullptr;

    // Opens the dialog and answers it, once shown, with what a user does.
    std::unique_ptr<QStringList> run(const std::function<void()>& user) {
        bool answered = false;
        test::ModalAnswer answer(
            [&](QWidget* w) { return w == form && w->isActiveWindow(); }, // keys reach it once active
            [&](QWidget*) {
                answered = true;
                user();
            });
        auto result = form->Open();
        if (form->isVisible()) // the user did not leave it: do not hang the next test
            form->reject();
        // QVERIFY returns from the function it is in, which must return void; the lambda called at
        // once gives it one. A dialog that never became active, and so was never answered, fails
        // the test.
        [&] { QVERIFY(answered); }();
        // A null pointer means the call was cancelled or failed; otherwise it holds the codes of
        // the ticked rows.
        return result;
    }

    QTableView* grid() const { return form->cxGrid1; }

    // Moves the current row one arrow key at a time, down or up, until it reaches `row`.
    void goToRow(int row) {
        QVERIFY(row < grid()->model()->rowCount()); // else the keys below never get there
        while (grid()->currentIndex().row() < row)
            QTest::keyClick(grid(), Qt::Key_Down);
        while (grid()->currentIndex().row() > row)
            QTest::keyClick(grid(), Qt::Key_Up);
    }

    // Ticks or unticks a row with the space bar on its check box.
    void toggle(int row) {
        grid()->setFocus();
        // Home first, so every toggle counts from row 0 whatever row the previous one left
        // current.
        QTest::keyClick(grid(), Qt::Key_Home);
        goToRow(row);
        QTest::keyClick(grid(), Qt::Key_Space);
    }

    // In multi-select mode column 0 holds the tick, so the code is in column 1; otherwise the code
    // is in column 0.
    QStringList shownCodes() const {
        QStringList codes;
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            codes << grid()->model()->index(r, form->multiSelect() ? 1 : 0).data().toString();
        return codes;
    }

    // A right click: the context menu asked for as the mouse asks.
    static void rightClick(QWidget* w) {
        // Sent at once with Mouse as the reason, at (5,5) in the widget and the matching global
        // point, so the widget's context-menu handling runs as it would for a real right click.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(w, &event);
    }

    static void clickItem(QMenu* menu, QAction* item) {
        // Clicks the centre of the item's rectangle inside the open menu.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    }

    // The values parametrosPesquisa must hold after any Open, whatever the call set before it.
    static void verifyDefaults(const TParametrosPesquisa& p) {
        QCOMPARE(p.Sql, QString());
        QCOMPARE(p.ResultField.toInt(), 1);
        QCOMPARE(p.DefaultField.toInt(), 2);
        QCOMPARE(p.DefaultOperator.toInt(), 3);
        QCOMPARE(p.nomeCampoAtivo, QString());
        QCOMPARE(p.Style, 1);
        QCOMPARE(p.utilizaMultiplasSelecao, false);
    }

    // DefaultField 1 is set for every multi-select call. searchOnANumber expects it to leave
    // CODIGO selected in the column list.
    void multi(const QString& sql) {
        form->parametrosPesquisa.Sql = sql;
        form->parametrosPesquisa.utilizaMultiplasSelecao = true;
        form->parametrosPesquisa.DefaultField = 1;
    }

private slots:
    void initTestCase() {
        FIN081_WINDOWS_OR_SKIP(fixture);
        form = fixture.app().createForm<TF_PesquisaGlobal5Report>();
    }

    void cleanupTestCase() {
        delete form;
        fixture.stop();
    }

    void init() {
        fixture.errors.clear();
        // The search text is cleared so one test's typed text never reaches the next call.
        form->Word_Search->clear();
    }

    void cleanup() { QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.join('\n'))); }

    void returnsTheTickedRowsInQueryOrder() {
        multi(advances("0"));
        QPoint position;
        const auto codes = run([&] {
            position = form->pos();
            QCOMPARE(shownCodes(),
                     QStringList({"501", "502", "506", "503", "504", "508", "505", "509", "510", "507"}));
            QVERIFY(form->pnlMultiplasSelecao->isVisible());
            QVERIFY(!form->pnlAtivo->isVisible());
            // The tick column has no title.
            QCOMPARE(grid()->model()->headerData(0, Qt::Horizontal).toString(), QString());
            // Rows 7, 1 and 4 hold 509, 502 and 504 in the list above. They come back in query
            // order, 502, 504, 509, not in the order they were ticked.
            toggle(7);
            toggle(1);
            toggle(4);
            QTest::keyClick(grid(), Qt::Key_Return);
        });
        QVERIFY(codes);
        QCOMPARE(*codes, QStringList({"502", "504", "509"}));
        QCOMPARE(position, QPoint(209, 128)); // the designed place, not centred
    }

    // Rows the caller preselected count wherever they lie (232 is row 101, 999 the last).
    void preselectedRowsBeyondTheGrid_data() {
        QTest::addColumn<QString>("sel");
        QTest::addColumn<QStringList>("expected");
        // Rows follow the digits. Code 232 is at index (2-1)*81 + (3-1)*9 + (2-1) = 100, the 101st
        // row, and 999 is at index 728, the last.
        QTest::newRow("first, 101st and last")
            << "case when CODIGO in (111, 232, 999) then 1 else 0 end" << QStringList{"111", "232", "999"};
        QTest::newRow("none") << "0" << QStringList{};
    }

    void preselectedRowsBeyondTheGrid() {
        QFETCH(QString, sel);
        multi(manyRows(sel));
        // OK at once, without scrolling, so preselected rows the grid has not yet read must still
        // be counted.
        const auto codes = run([this] { form->B_OK->click(); });
        QVERIFY(codes);
        QTEST(*codes, "expected");
    }

    // A number searched as text (a pattern, a case function) on every backend; compared as a
    // number as typed otherwise.
    void searchOnANumber_data() {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        // Every code from 501 to 510 contains "0", so all ten stay and the dialog stays open.
        QTest::newRow("Maiúsculas, Contendo")
            << "RadioMaiuscula"
            << "Contendo"
            << "0" << QStringList{"501", "502", "506", "503", "504", "508", "505", "509", "510", "507"};
        QTest::newRow("Minúsculas, Finalizado") << "RadioMinuscula"
                                                << "Finalizado"
                                                << "6" << QStringList{"506"};
        QTest::newRow("Idêntico, Iniciado") << "RadioIdentico"
                                            << "Iniciado"
                                            << "51" << QStringList{"510"};
        // Compared as numbers: 508, 509 and 510 exceed 507, listed in the query's order by value.
        QTest::newRow("Idêntico, >") << "RadioIdentico"
                                     << ">"
                                     << "507" << QStringList{"508", "509", "510"};
    }

    void searchOnANumber() {
        QFETCH(QString, radio);
        QFETCH(QString, operador);
        QFETCH(QString, typed);
        multi(advances("0"));
        QStringList shown;
        const auto codes = run([&] {
            form->findChild<QRadioButton*>(radio)->setChecked(true);
            form->ComboBox2->setCurrentText(operador);
            QCOMPARE(form->ComboBox1->currentText().toUpper(), QString("CODIGO"));
            QTest::keyClicks(form->Word_Search, typed);
            QTest::mouseClick(form->B_Localiza, Qt::LeftButton);
            shown = shownCodes();
            if (form->isVisible())
                form->B_Cancela->click();
        });
        QTEST(shown, "shown");
        // A single hit closes the dialog with that row, so the call returns it. Several hits leave
        // the dialog open for Cancela, which returns null.
        if (shown.size() == 1) // one hit accepts itself
            QCOMPARE(codes ? *codes : QStringList{}, shown);
        // Upper case is restored so the next data row starts from the same choice.
        form->RadioMaiuscula->setChecked(true);
    }

    void oneRowIsReturnedWhateverItsTick() {
        // Narrows the query to the single advance 507.
        multi(advances("0").replace("<= 510", "= 507"));
        const auto codes = run([this] {
            QCOMPARE(shownCodes(), QStringList({"507"}));
            QVERIFY(form->isVisible()); // the search on show does not accept the single row
            form->B_OK->click();
        });
        QVERIFY(codes);
        QCOMPARE(*codes, QStringList({"507"}));
    }

    void marking_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("expected");
        // The SEL case in marking preselects 501 and 503. Inverting ticks the other eight, in
        // query order.
        QTest::newRow("as preselected") << QString() << QStringList{"501", "503"};
        QTest::newRow("select all") << "b_SelecionarTodos" << QStringList{"501", "502", "506", "503", "504",
                                                                          "508", "505", "509", "510", "507"};
        QTest::newRow("unselect all") << "b_DesmarcarTodos" << QStringList{};
        QTest::newRow("invert") << "b_InverterSelecao"
                                << QStringList{"502", "506", "504", "508", "505", "509", "510", "507"};
    }

    void marking() {
        QFETCH(QString, button);
        multi(advances("case when ID_ADIANTAMENTO_FORNECEDOR in (501, 503) then 1 else 0 end"));
        const auto codes = run([&] {
            // Row 5 is made current before the button, so the check below shows the button did not
            // move the current row.
            goToRow(5);
            if (!button.isEmpty())
                QTest::mouseClick(form->findChild<QAbstractButton*>(button), Qt::LeftButton);
            QCOMPARE(grid()->currentIndex().row(), 5); // back on the row it was on
            form->B_OK->click();
        });
        QVERIFY(codes);
        QTEST(*codes, "expected");
    }

    void doubleClickTicksAndConfirms() {
        multi(advances("0"));
        const auto codes = run([this] {
            // Column 1, the code, of row 3, which holds 503. The first click makes it current; the
            // double click ticks it and confirms, so only 503 comes back.
            const QRect cell = grid()->visualRect(grid()->model()->index(3, 1));
            QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
        });
        QVERIFY(codes);
        QCOMPARE(*codes, QStringList({"503"}));
    }

    void enterInTheSearchBoxAcceptsASingleHit() {
        multi(advances("0"));
        const auto codes = run([this] {
            // "508" matches one row, so Enter accepts it without OK.
            QTest::keyClicks(form->Word_Search, "508");
            QTest::keyClick(form->Word_Search, Qt::Key_Return);
        });
        QVERIFY(codes);
        QCOMPARE(*codes, QStringList({"508"}));
    }

    void situationFilter_data() {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("message");
        // In `suppliers` ATIVO is 1 for UF 'PR': 101, 102, 103, 106, 107 and 108. The inactive
        // ones are 104, 105 and 109.
        const QStringList active{"101", "102", "103", "106", "107", "108"};
        QTest::newRow("on show: active only") << QStringList{} << active << false;
        QTest::newRow("both") << QStringList{"chkInativos"}
                              << QStringList{"101", "102", "103", "104", "105", "106", "107", "108", "109"}
                              << false;
        QTest::newRow("inactive only")
            << QStringList{"chkInativos", "chkAtivos"} << QStringList{"104", "105", "109"} << false;
        // Unticking Ativos while Inativos is still unticked raises the message and keeps the rows
        // already shown.
        QTest::newRow("neither: the message, rows kept") << QStringList{"chkAtivos"} << active << true;
    }

    void situationFilter() {
        QFETCH(QStringList, clicks);
        QFETCH(bool, message);
        form->parametrosPesquisa.Sql = suppliers;
        QStringList messages;
        test::ModalAnswer box([this](QWidget* w) { return w != form; },
                              [&](QWidget* w) {
                                  messages << static_cast<QMessageBox*>(w)->text();
                                  static_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
                              });
        const auto codes = run([&] {
            QVERIFY(form->pnlAtivo->isVisible());
            QVERIFY(!form->pnlMultiplasSelecao->isVisible());
            // DefaultField keeps its default, 2, which selects NOME, the second column.
            QCOMPARE(form->ComboBox1->currentText().toUpper(), QString("NOME"));
            for (const QString& name : clicks)
                QTest::mouseClick(form->findChild<QCheckBox*>(name), Qt::LeftButton);
            QTEST(shownCodes(), "expected");
            form->B_Cancela->click();
        });
        // Cancela ends every row of this test, so no result comes back.
        QVERIFY(!codes);
        QCOMPARE(messages, message ? QStringList{situationMessage} : QStringList{});
    }

    // "ativo" anywhere in the text turns the situation filter on, column or not.
    void ativoInTheTextWithoutTheColumn() {
        form->parametrosPesquisa.Sql =
            "select cast(CODIGO_FORNECEDOR as varchar(10)) as CODIGO, NOME_FANTASIA as NOME "
            "from KALDO_MAT.FORNECEDOR where ativo = 1";
        const auto codes = run([this] {
            QVERIFY(form->pnlAtivo->isVisible());
            QCOMPARE(fixture.errors.size(), 1); // the search on show
            QVERIFY2(fixture.errors[0].contains("ativo", Qt::CaseInsensitive), qPrintable(fixture.errors[0]));
            // The backend rejects the unknown column, so the query stays closed. F3 then tries
            // again and adds a second error.
            QVERIFY(!form->Query().isActive());
            QTest::keyClick(form->Word_Search, Qt::Key_F3);
            QCOMPARE(fixture.errors.size(), 2);
            form->B_Cancela->click();
        });
        QVERIFY(!codes);
        // The two expected errors are cleared so cleanup does not fail the test.
        fixture.errors.clear();
    }

    // Seen as a person sees it: the current row white on dark blue, inactive rows in red.
    void coloursOfRows() {
        form->parametrosPesquisa.Sql = suppliers;
        run([this] {
            QTest::mouseClick(form->chkInativos, Qt::LeftButton);
            // The viewport is grabbed once, after the click that also shows inactive rows. Each
            // cell's pixels are then scanned one by one.
            const QImage picture = grid()->viewport()->grab().toImage();
            auto cellHas = [&](int row, const std::function<bool(const QColor&)>& test) {
                const QRect cell = grid()->visualRect(grid()->model()->index(row, 1));
                for (int y = cell.top(); y <= cell.bottom(); ++y)
                    for (int x = cell.left(); x <= cell.right(); ++x)
                        if (test(picture.pixelColor(x, y)))
                            return true;
                return false;
            };
            // Red is matched loosely so shades and smoothing still count. The dark blue must match
            // exactly.
            auto red = [](const QColor& c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; };
            auto darkBlue = [](const QColor& c) { return c == QColor(10, 36, 106); };
            QVERIFY(cellHas(0, darkBlue));  // 101, current
            QVERIFY(!cellHas(1, darkBlue)); // 102
            QVERIFY(!cellHas(1, red));      // 102, active
            QVERIFY(cellHas(3, red));       // 104, inactive
            form->B_Cancela->click();
        });
    }

    // The case choices and buttons by their Alt keys: the search by upper case, lower case or
    // as typed; several hits stay for OK or Cancela, one accepts itself.
    void caseChoicesByAltKeys_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("closing");
        QTest::addColumn<QStringList>("expected"); // {"Null"}: cancelled
        // "co" is upper-cased, so it matches 101, 102 and 105. Alt+O confirms the first row, which
        // is current.
        QTest::newRow("Maiúsculas, OK") << int(Qt::Key_M) << "co" << QStringList{"101", "102", "105"}
                                        << int(Qt::Key_O) << QStringList{"101"};
        QTest::newRow("Minúsculas, OK") << int(Qt::Key_N) << "CO" << QStringList{"101", "102", "105"}
                                        << int(Qt::Key_O) << QStringList{"101"};
        // As typed, lower-case "co" matches only 105, which closes the dialog by itself; "Co"
        // matches 101 and 102.
        QTest::newRow("Idêntico, one hit")
            << int(Qt::Key_I) << "co" << QStringList{"105"} << 0 << QStringList{"105"};
        QTest::newRow("Idêntico, Cancela")
            << int(Qt::Key_I) << "Co" << QStringList{"101", "102"} << int(Qt::Key_C) << QStringList{"Null"};
    }

    void caseChoicesByAltKeys() {
        QFETCH(int, choice);
        QFETCH(QString, typed);
        QFETCH(int, closing);
        form->parametrosPesquisa.Sql = names;
        const QRadioButton* radio = choice == Qt::Key_M   ? form->RadioMaiuscula
                                    : choice == Qt::Key_N ? form->RadioMinuscula
                                                          : form->RadioIdentico;
        QStringList shown;
        const auto codes = run([&] {
            // The stored int is turned back into a key for the Alt press.
            QTest::keyClick(form, Qt::Key(choice), Qt::AltModifier);
            QTRY_VERIFY(radio->isChecked());                   // the button clicks itself a moment later
            QTest::keyClick(form, Qt::Key_L, Qt::AltModifier); // the search on the empty text: all
            QCOMPARE(shownCodes().size(), 9);
            QTest::keyClicks(form->Word_Search, typed);
            QTest::keyClick(form->Word_Search, Qt::Key_Return);
            shown = shownCodes();
            if (closing != 0)
                QTest::keyClick(form, Qt::Key(closing), Qt::AltModifier);
            else if (form->isVisible())
                form->reject(); // one hit should have closed it: the test fails below
        });
        QTEST(shown, "shown");
        // "Null" stands for a cancelled call, so the expectation fits in a string list.
        QTEST(codes ? *codes : QStringList{"Null"}, "expected");
        // Upper case is restored so later tests start from the same choice.
        form->RadioMaiuscula->setChecked(true);
    }

    // The context menus by the mouse: the form's Cancela closes the dialog, the search box's
    // Localizar searches.
    void contextMenus() {
        form->parametrosPesquisa.Sql = names;
        QStringList shown;
        const auto codes = run([&] {
            // "vale" matches 101 and 102 once Localizar runs from the search box's menu.
            QTest::keyClicks(form->Word_Search, "vale");
            rightClick(form->Word_Search);
            QTRY_VERIFY(form->PopupMenu2->isVisible());
            clickItem(form->PopupMenu2, form->Localizar1);
            shown = shownCodes();
            // The panel's menu is PopupMenu1, whose Cancela item ends the call with no result.
            rightClick(form->Panel1);
            QTRY_VERIFY(form->PopupMenu1->isVisible());
            clickItem(form->PopupMenu1, form->Cancela1);
        });
        QCOMPARE(shown, QStringList({"101", "102"}));
        QVERIFY(!codes);
    }

    void defaultsAfterEveryCall_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("how"); // 0 Esc, 1 Cancela, 2 OK
        QTest::addColumn<bool>("result");
        QTest::newRow("Esc") << advances("0") << 0 << false;
        QTest::newRow("Cancela") << advances("0") << 1 << false;
        QTest::newRow("OK") << advances("0") << 2 << true;
        // A negative `how` means Open is expected to return without showing, so it is called
        // directly rather than through run.
        QTest::newRow("a wrong query") << "select * from no_such_table" << -1 << false;
        // SEL and eleven more columns make twelve. The test expects Open to refuse this without
        // showing and without reporting an error.
        QTest::newRow("twelve fields")
            << "select 0 as SEL, 1 as C1, 2 as C2, 3 as C3, 4 as C4, 5 as C5, 6 as C6, 7 as C7, 8 as C8, "
               "9 as C9, 10 as C10, 11 as C11 from KALDO_MAT.FORNECEDOR"
            << -1 << false;
    }

    void defaultsAfterEveryCall() {
        QFETCH(QString, sql);
        QFETCH(int, how);
        multi(sql);
        // ResultField and DefaultOperator are set away from their defaults, so verifyDefaults
        // shows they were put back.
        form->parametrosPesquisa.ResultField = 2;
        form->parametrosPesquisa.DefaultOperator = 1;
        std::unique_ptr<QStringList> codes;
        if (how < 0) {
            codes = form->Open(); // fails before showing, silently
        } else {
            codes = run([&] {
                if (how == 0)
                    QTest::keyClick(grid(), Qt::Key_Escape);
                else
                    QTest::mouseClick(how == 1 ? form->B_Cancela : form->B_OK, Qt::LeftButton);
            });
        }
        QTEST(bool(codes), "result");
        verifyDefaults(form->parametrosPesquisa);
        // The query is closed however the call ended.
        QVERIFY(!form->Query().isActive());
    }
};

QTEST_MAIN(TestLookupMultiSelect)
#include "tst_lookup_multi_select.moc"
