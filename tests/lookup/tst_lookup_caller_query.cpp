// The lookup over a caller-written query: the match modes, the title sort, the results.
#include "db/Database.h"
#include "db/Query.h"
#include "frame/Application.h"
#include "lookup/C_PesquisaGlobal.h"
#include "support/ModalAnswer.h"
#include "support/TestBackend.h"
#include "support/WindowFixture.h"
#include "ui/SpeedButton.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace fin081;

namespace {
// The caller's query for the word-search cases: `:WordSearch` takes the typed text, and the `order
// by` is the part a title click rewrites. titleClicksAlternate expects the line break before it to
// come out as a single blank.
const QString searched =
    QStringLiteral("select CODIGO_FORNECEDOR as CODIGO, NOME_FANTASIA as NOME, UF from KALDO_MAT.FORNECEDOR\n"
                   "where upper(NOME_FANTASIA) like :WordSearch\norder by CODIGO_FORNECEDOR");
} // namespace

class TestLookupCallerQuery : public QObject {
    Q_OBJECT
    test::WindowFixture fixture;
    // Created once in initTestCase and shared by every test, so each test sets the query text,
    // WordSearch and ResultField it relies on.
    TF_PesquisaGlobal* form = nullptr;

    // Runs Open, and `user` acts on the shown form. If those steps leave the form open, it is
    // rejected so that Open has returned and the next test does not start behind a modal dialog.
    QVariant run(const std::function<void()>& user) {
        test::ModalAnswer answer([this](QWidget* w) { return w == form; }, [&](QWidget*) { user(); });
        const QVariant result = form->Open();
        if (form->isVisible())
            form->reject();
        return result;
    }

    // Reads column 0 of every row the grid's model holds, top down. Every query here puts the
    // supplier code first.
    QStringList codes() const {
        QStringList c;
        for (int r = 0; r < form->DBGrid1->model()->rowCount(); ++r)
            c << form->DBGrid1->model()->index(r, 0).data().toString();
        return c;
    }

    // Clicks the middle of a title. The x is the section's left edge in the viewport plus half its
    // width, and the y is half the header's height, so the click lands on that section wherever
    // the header is scrolled.
    void clickTitle(int column) {
        QHeaderView* header = form->DBGrid1->horizontalHeader();
        const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    }

private slots:
    void initTestCase() {
        FIN081_WINDOWS_OR_SKIP(fixture);
        form = fixture.app().createForm<TF_PesquisaGlobal>();
    }

    void cleanupTestCase() {
        delete form;
        fixture.stop();
    }

    void init() { fixture.errors.clear(); }
    // A test fails if any error reached the handler, so a search that goes wrong without a visible
    // sign still fails.
    void cleanup() { QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.join('\n'))); }

    // Each row gives the radio button's object name, the text typed, and the codes expected in the
    // grid afterwards, in CODIGO_FORNECEDOR order.
    void matchModes_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("content") << "RadioConteudo"
                                 << "coopervale" << QStringList{"101", "102"};
        QTest::newRow("content, blanks trimmed") << "RadioConteudo"
                                                 << "  toledo " << QStringList{"102"};
        QTest::newRow("starts with") << "RadioIniciado"
                                     << "rodo" << QStringList{"104"};
        QTest::newRow("starts with, not inside") << "RadioIniciado"
                                                 << "turismo" << QStringList{};
        QTest::newRow("ends with") << "RadioFinalizado"
                                   << "turismo" << QStringList{"107"};
        // The quote is taken as part of the value: the search finds nothing and raises no error,
        // which cleanup checks.
        QTest::newRow("a quote taken literally") << "RadioConteudo"
                                                 << "o'" << QStringList{};
    }

    void matchModes() {
        QFETCH(QString, mode);
        QFETCH(QString, typed);
        form->Query().setText(searched);
        form->WordSearch = true;
        form->ResultField = 2;
        const QVariant result = run([&] {
            // Before anything is typed, all nine sample suppliers are listed.
            QCOMPARE(codes().size(), 9); // the empty text matches every name
            QTest::mouseClick(form->findChild<QRadioButton*>(mode), Qt::LeftButton);
            QTest::keyClicks(form->Word_Search, typed);
            QTest::keyClick(form->Word_Search, Qt::Key_Return);
            // Several hits and no hit alike leave the dialog open, so Cancela below always ends
            // the call with a null result.
            QTEST(codes(), "expected");
            QVERIFY(form->isVisible()); // no automatic acceptance
            form->B_Cancela->click();
        });
        QVERIFY(result.isNull());
        // Puts the content mode back so the next row does not inherit the mode this one clicked.
        form->RadioConteudo->setChecked(true);
    }

    // Without WordSearch the search panel is hidden and the F3 item disabled, and the text's own
    // where keeps 104, 105 and 109. Down from the first row, then Return, confirms row 1 (code
    // 105), which ResultField 1 makes the result.
    void withoutWordSearch() {
        form->Query().setText(
            "select CODIGO_FORNECEDOR as CODIGO from KALDO_MAT.FORNECEDOR where UF <> 'PR'");
        form->WordSearch = false;
        form->ResultField = 1;
        const QVariant result = run([this] {
            QVERIFY(!form->Panel1->isVisible());
            QVERIFY(!form->Pesquisar1->isEnabled());
            QCOMPARE(codes(), QStringList({"104", "105", "109"}));
            form->DBGrid1->setFocus();
            QTest::keyClick(form->DBGrid1, Qt::Key_Down);
            QTest::keyClick(form->DBGrid1, Qt::Key_Return);
        });
        QCOMPARE(result.toString(), QString("105"));
        QCOMPARE(form->GetResults(1).toString(), QString("105"));
        // The query selects one column, so there is no field 2.
        QVERIFY(form->GetResults(2).isNull());
        // Open leaves the query closed once the dialog is gone.
        QVERIFY(!form->Query().isActive());
    }

    // After a confirmed row, a later call's results are its own: OK on an empty result leaves
    // none (no other call's row), Cancela leaves the confirmed row's.
    void resultsOfALaterCall_data() {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("kept");
        QTest::newRow("OK on an empty result") << true << QString();
        QTest::newRow("Cancela") << false << "105";
    }

    void resultsOfALaterCall() {
        QFETCH(bool, ok);
        form->WordSearch = false;
        form->ResultField = 1;
        form->Query().setText(
            "select CODIGO_FORNECEDOR as CODIGO, UF from KALDO_MAT.FORNECEDOR where UF = 'SC'");
        // The 'SC' query has one row, 105. OK returns it, and field 2 holds its UF.
        QCOMPARE(run([this] { form->B_OK->click(); }).toString(), QString("105"));
        QCOMPARE(form->GetResults(2).toString(), QString("SC"));

        form->Query().setText(
            "select CODIGO_FORNECEDOR as CODIGO, UF from KALDO_MAT.FORNECEDOR where UF = 'AM'");
        const QVariant result = run([&] {
            QCOMPARE(codes(), QStringList{});
            (ok ? form->B_OK : form->B_Cancela)->click();
        });
        QVERIFY(result.isNull());
        // A null result becomes an empty string here so it can be compared with "kept", which is
        // empty in the OK row.
        QTEST(form->GetResults(1).isNull() ? QString() : form->GetResults(1).toString(), "kept");
        // Field 2 is null only after OK on the empty result; after Cancela it still holds "SC"
        // from the confirmed call.
        QCOMPARE(form->GetResults(2).isNull(), ok);
    }

    // Rows give the number of clicks on column 0's title, the codes expected, and the direction
    // the text must end with. Clicks alternate, starting with ascending.
    void titleClicksAlternate_data() {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("direction");
        QTest::newRow("one: ascending")
            << 1 << QStringList{"101", "102", "103", "105", "108", "109"} << "ASC";
        QTest::newRow("two: descending")
            << 2 << QStringList{"109", "108", "105", "103", "102", "101"} << "DESC";
        QTest::newRow("three: ascending")
            << 3 << QStringList{"101", "102", "103", "105", "108", "109"} << "ASC";
    }

    // The typed filter (a parameter) and the text's own filter survive the sort.
    void titleClicksAlternate() {
        QFETCH(int, clicks);
        QFETCH(QString, direction);
        form->Query().setText(searched);
        form->WordSearch = true;
        run([&] {
            // "l" keeps the six codes of the data rows, and the sort must not lose them.
            QTest::keyClicks(form->Word_Search, "l");
            QTest::keyClick(form->Word_Search, Qt::Key_Return);
            for (int i = 0; i < clicks; ++i)
                clickTitle(0);
            QTEST(codes(), "expected");
            const QString text = form->Query().text();
            QVERIFY2(text.contains("where upper(NOME_FANTASIA) like :WordSearch order by"), qPrintable(text));
            QVERIFY2(text.endsWith(direction + " /* ORDER " + direction + " */"), qPrintable(text));
            form->B_Cancela->click();
        });
    }

    void rejectedSortKeepsTheRows() {
        // The first "where" is inside an alias: the rewritten text does not parse.
        const QString text = "select CODIGO_FORNECEDOR as CODIGO, UF as SOMEWHERE from KALDO_MAT.FORNECEDOR "
                             "where UF <> 'PR'";
        form->Query().setText(text);
        form->WordSearch = false;
        QStringList messages;
        // This answer takes any window but the form, which here is the message box the failed sort
        // raises; its text is kept and checked after the call.
        test::ModalAnswer box([this](QWidget* w) { return w != form; },
                              [&](QWidget* w) {
                                  messages << static_cast<QMessageBox*>(w)->text();
                                  static_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
                              });
        run([&] {
            const QStringList before = codes();
            clickTitle(0);
            // The failed sort leaves the rows, the text and the open query exactly as they were.
            QCOMPARE(codes(), before);
            QCOMPARE(form->Query().text(), text);
            QVERIFY(form->Query().isActive());
            form->B_Cancela->click();
        });
        QCOMPARE(messages, QStringList{"Erro no filtro!"});
        // The wait cursor is not left set after the failed sort.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }
};

QTEST_MAIN(TestLookupCallerQuery)
#include "tst_lookup_caller_query.moc"
