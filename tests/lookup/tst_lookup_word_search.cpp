// The word-search lookup dialog over the tiny sample's suppliers, through real keys and clicks.
#include "db/Dialect.h"
#include "db/Query.h"
#include "frame/Application.h"
#include "lookup/C_PesquisaGlobal5.h"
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
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

using namespace fin081;

namespace {

// The suppliers with the names, codes and cities the report's lookup shows; the tiny sample
// holds nine (codes 101 to 109).
const QString kSuppliers =
    QStringLiteral("select f.razao_social \"Razão Social\", f.codigo_fornecedor \"Código\",\n"
                   "       f.cidade \"Cidade\"\n"
                   "  from kaldo_mat.fornecedor f");

// Names with the characters that would break a query text pasted together.
const QString kAwkwardNames =
    QStringLiteral("select 'O''Brien Comércio' \"Nome\", 1 \"Código\" from dual union all\n"
                   "select '100% Algodão', 2 from dual union all\n"
                   "select '1000 Algodão', 3 from dual union all\n"
                   "select 'Linha_1', 4 from dual union all\n"
                   "select 'LinhaX1', 5 from dual union all\n"
                   "select 'a -- b; c /* d */', 6 from dual union all\n"
                   "select 'fim;', 7 from dual");

using test::code;

// The codes in the grid's rows, top down.
QStringList codes(TF_PesquisaGlobal5* d, int column) {
    // Reads the given column of DataSource1, the model behind the grid, top down.
    return test::codes(d->DataSource1, column);
}

// The filter line a search writes, whatever the typed value.
QString filter(const QString& expression, const QString& comparison) {
    // For example, filter("\"Cidade\"", "=") gives WHERE "Cidade" = :PESQUISA_VALOR. The typed
    // value never appears in the line.
    return QStringLiteral("WHERE %1 %2 :PESQUISA_VALOR").arg(expression, comparison);
}

} // namespace

class TestLookupWordSearch : public QObject {
    Q_OBJECT
    test::LookupFixture fixture;
    // Shared by every test, and also published through the global F_PesquisaGlobal5 in
    // initTestCase.
    TF_PesquisaGlobal5* dialog = nullptr;

    // Runs Open; `during` acts on the shown dialog once it is active and must end it (the
    // dialog is cancelled afterwards otherwise, and the test fails).
    QVariant open(const QString& sql, int resultField, int defaultField, int defaultOperator, pgStyle style,
                  const QString& orderField, const std::function<void(TF_PesquisaGlobal5*)>& during,
                  bool* shown = nullptr) {
        // Open's arguments pass through unchanged. The helper hands the shown dialog to `during`
        // and, through `shown`, reports whether the dialog was shown at all.
        return test::answerLookup<TF_PesquisaGlobal5>(
            [&] { return dialog->Open(sql, resultField, defaultField, defaultOperator, style, orderField); },
            during, shown);
    }

    // Chooses column, operator and case, types the value and clicks Localizar.
    static void search(TF_PesquisaGlobal5* d, const QString& column, int op, QRadioButton* choice,
                       const QString& typed) {
        // findText gives -1 for a title the list lacks, and that index leaves no column selected.
        d->ComboBox1->setCurrentIndex(d->ComboBox1->findText(column));
        // op is 1-based as in the data tables: 1 Iniciado up to 9 <>, in the order looksAsDesigned
        // checks.
        d->ComboBox2->setCurrentIndex(op - 1);
        // click, not setChecked, so the button's own handler runs as it would for a user.
        choice->click();
        d->Word_Search->setText(typed);
        d->B_Localiza->click();
    }

    static QRadioButton* radio(TF_PesquisaGlobal5* d, const QString& choice) {
        // Any choice other than "M" or "N" gives Idêntico.
        return choice == "M" ? d->RadioMaiuscula : choice == "N" ? d->RadioMinuscula : d->RadioIdentico;
    }

    // The query text as Open writes it.
    static QStringList skeleton(const QString& sql) {
        // Five lines. A non-empty orderField adds a sixth, ORDER BY line; an empty one adds
        // nothing.
        return {"SELECT * FROM (", sql, ") PESQUISA", "/* Clausula WHERE */", "/* Clausula ORDER BY */"};
    }

    // The query text after a search, and an ordering.
    static QStringList filtered(const QString& sql, const QString& filterLine, const QString& orderLine) {
        // The WHERE line follows its marker comment and the ORDER BY line follows its own, so a
        // search and a sort each replace only their line.
        return {"SELECT * FROM (",         sql,      ") PESQUISA", "/* Clausula WHERE */", filterLine,
                "/* Clausula ORDER BY */", orderLine};
    }

private slots:
    void initTestCase() {
        FIN081_WINDOWS_OR_SKIP(fixture);
        dialog = fixture.app().createForm<TF_PesquisaGlobal5>();
        F_PesquisaGlobal5 = dialog;
    }

    void cleanupTestCase() {
        F_PesquisaGlobal5 = nullptr; // cleared before its object goes, as the library does
        fixture.stop();
    }

    void init() { fixture.beforeWordSearch(dialog); }
    void cleanup() { fixture.afterWordSearch(dialog); }

    // Checks the designed names, operator list, captions, hint and shortcuts, then opens once to
    // read the place, size and visible titles.
    void looksAsDesigned() {
        QCOMPARE(dialog->objectName(), QString("F_PesquisaGlobal5"));
        QCOMPARE(dialog->windowTitle(), QString("Pesquisa "));
        QStringList operators;
        for (int i = 0; i < dialog->ComboBox2->count(); ++i)
            operators << dialog->ComboBox2->itemText(i);
        QCOMPARE(operators,
                 QStringList({"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}));
        QCOMPARE(dialog->B_OK->text(), QString("&OK"));
        QCOMPARE(dialog->B_Cancela->text(), QString("&Cancela"));
        QCOMPARE(dialog->B_Localiza->text(), QString("&Localizar"));
        QCOMPARE(dialog->B_Localiza->hint(), QString("Localiza um registro"));
        QCOMPARE(dialog->Pesquisar1->shortcut(), QKeySequence(Qt::Key_F3));
        QCOMPARE(dialog->Cancela1->shortcut(), QKeySequence(Qt::Key_Escape));
        QCOMPARE(dialog->OK1->shortcut(), QKeySequence(Qt::Key_Return));

        QPoint position;
        QSize client;
        QStringList titles;
        // Result column 2 (Código), default column 1, operator 1 (Iniciado), ordered by Código.
        const QVariant r = open(kSuppliers, 2, 1, 1, pgWordSearch, "Código", [&](TF_PesquisaGlobal5* d) {
            position = d->pos();
            client = d->size();
            for (int c = 0; c < d->DataSource1->columnCount(); ++c)
                if (!d->DBGrid1->isColumnHidden(c))
                    titles << d->DataSource1->headerData(c, Qt::Horizontal).toString();
            // A screenshot is saved under the backend's name, so each backend keeps its own
            // picture.
            QVERIFY(
                d->grab().save(test::screenshotPath("lookup_word_search_" + test::backendName() + ".png")));
            d->B_Cancela->click();
        });
        QVERIFY(r.isNull());
        QCOMPARE(position, QPoint(209, 128)); // the designed place, not centred
        // The designed client size.
        QCOMPARE(client, QSize(540, 438));
        // The three titles of kSuppliers; none is hidden.
        QCOMPARE(titles, QStringList({"Razão Social", "Código", "Cidade"}));
    }

    // Open writes the skeleton, the ordering by the trimmed name in double quotes, and opens.
    void openWritesTheSkeleton() {
        QStringList lines;
        QStringList rows;
        QString column;
        int op = -1;
        bool focusInSearch = false;
        // defaultField 3 selects Cidade, and defaultOperator 4 selects the fourth operator, "=".
        // The orderField "  Cidade " is trimmed and quoted as "Cidade".
        const QVariant r = open(kSuppliers, 2, 3, 4, pgWordSearch, "  Cidade ", [&](TF_PesquisaGlobal5* d) {
            lines = d->Query.lines();
            rows = codes(d, 1);
            column = d->ComboBox1->currentText();
            op = d->ComboBox2->currentIndex();
            focusInSearch = QApplication::focusWidget() == d->Word_Search;
            d->B_OK->click();
        });
        QCOMPARE(lines, skeleton(kSuppliers) << "ORDER BY \"Cidade\"");
        // Cascavel, Caxias do Sul, Curitiba, Itajaí, Londrina, Maringá, Ponta Grossa, São Paulo, Toledo
        QCOMPARE(rows, QStringList({"101", "104", "107", "105", "108", "106", "103", "109", "102"}));
        QCOMPARE(column, QString("Cidade"));
        QCOMPARE(op, 3); // "="
        QVERIFY(focusInSearch);
        QCOMPARE(code(r), QString("101")); // the first row, current on OK
        // The code comes back as a 64-bit integer, not as text.
        QCOMPARE(r.typeId(), QMetaType::LongLong);
    }

    void searchesByOperatorAndCase_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("choice"); // M, N, I: Maiúsculas, Minúsculas, Idêntico
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filterLine");
        QTest::addColumn<QStringList>("found"); // by code
        // The case choice wraps the column: Upper for Maiúsculas, Lower for Minúsculas, and
        // nothing for Idêntico. The typed value is always bound by itself.
        const QString upper = "Upper(\"Razão Social\")";
        const QString lower = "Lower(\"Razão Social\")";
        const QString name = "\"Razão Social\"";
        const QString city = "\"Cidade\"";
        QTest::newRow("Iniciado, Maiúsculas") << "Razão Social" << 1 << "M"
                                              << "coop" << filter(upper, "LIKE") << QStringList{"101", "102"};
        QTest::newRow("Iniciado, Minúsculas") << "Razão Social" << 1 << "N"
                                              << "COOP" << filter(lower, "LIKE") << QStringList{"101", "102"};
        // Idêntico compares the text as typed: lower-case "coop" finds nothing, while "Coop" on
        // the next row finds 101 and 102.
        QTest::newRow("Iniciado, Idêntico, other case") << "Razão Social" << 1 << "I"
                                                        << "coop" << filter(name, "LIKE") << QStringList{};
        QTest::newRow("Iniciado, Idêntico") << "Razão Social" << 1 << "I"
                                            << "Coop" << filter(name, "LIKE") << QStringList{"101", "102"};
        QTest::newRow("Finalizado, Maiúsculas")
            << "Razão Social" << 2 << "M"
            << "ltda." << filter(upper, "LIKE") << QStringList{"103", "104", "105", "107", "108"};
        QTest::newRow("Finalizado, Idêntico, other case") << "Razão Social" << 2 << "I"
                                                          << "LTDA." << filter(name, "LIKE") << QStringList{};
        // Only ASCII letters change case (see caseMappingIsAsciiOnly). "agência" becomes "AGêNCIA"
        // and finds nothing, while "agÊncia" becomes "AGÊNCIA" and finds 107.
        QTest::newRow("Contendo, Maiúsculas, accent typed in lower case")
            << "Razão Social" << 3 << "M"
            << "agência" << filter(upper, "LIKE") << QStringList{};
        QTest::newRow("Contendo, Maiúsculas, accent typed in upper case")
            << "Razão Social" << 3 << "M"
            << "agÊncia" << filter(upper, "LIKE") << QStringList{"107"};
        QTest::newRow("Contendo, Minúsculas, accent typed in upper case")
            << "Razão Social" << 3 << "N"
            << "AGÊNCIA" << filter(lower, "LIKE") << QStringList{};
        QTest::newRow("Contendo, Minúsculas") << "Razão Social" << 3 << "N"
                                              << "AGência" << filter(lower, "LIKE") << QStringList{"107"};
        QTest::newRow("Contendo, Idêntico") << "Razão Social" << 3 << "I"
                                            << "Iguaçu" << filter(name, "LIKE") << QStringList{"101", "102"};
        // Blanks and tabs around the text are trimmed, so the pattern is built from "vale do".
        QTest::newRow("Contendo, blanks around")
            << "Razão Social" << 3 << "M"
            << "  \t vale do  " << filter(upper, "LIKE") << QStringList{"101", "102"};
        QTest::newRow("=, Maiúsculas")
            << "Cidade" << 4 << "M"
            << "curitiba" << filter("Upper(\"Cidade\")", "=") << QStringList{"107"};
        QTest::newRow("=, Minúsculas")
            << "Cidade" << 4 << "N"
            << "CURITIBA" << filter("Lower(\"Cidade\")", "=") << QStringList{"107"};
        QTest::newRow("=, Idêntico") << "Cidade" << 4 << "I"
                                     << "Curitiba" << filter(city, "=") << QStringList{"107"};
        QTest::newRow("=, Idêntico, other case") << "Cidade" << 4 << "I"
                                                 << "curitiba" << filter(city, "=") << QStringList{};
        QTest::newRow("=, a number") << "Código" << 4 << "I"
                                     << "103" << filter("\"Código\"", "=") << QStringList{"103"};
        // A number where text is wanted: converted as the host's server does.
        const QString number = fixture.database().connection().dialect().textOf("\"Código\"");
        QTest::newRow("a number, =, Maiúsculas")
            << "Código" << 4 << "M"
            << "103" << filter("Upper(" + number + ")", "=") << QStringList{"103"};
        QTest::newRow("a number, Contendo, Idêntico") << "Código" << 3 << "I"
                                                      << "7" << filter(number, "LIKE") << QStringList{"107"};
        // Every code from 101 to 109 starts with "10".
        QTest::newRow("a number, Iniciado, Minúsculas")
            << "Código" << 1 << "N"
            << "10" << filter("Lower(" + number + ")", "LIKE")
            << QStringList{"101", "102", "103", "104", "105", "106", "107", "108", "109"};
        // Cities in order: Cascavel 101, Caxias do Sul 104, Curitiba 107, Itajaí 105, Londrina
        // 108, Maringá 106, Ponta Grossa 103, São Paulo 109, Toledo 102. Only Cascavel sorts
        // before Caxias do Sul.
        QTest::newRow("<") << "Cidade" << 5 << "I"
                           << "Caxias do Sul" << filter(city, "<") << QStringList{"101"};
        QTest::newRow("<=") << "Cidade" << 6 << "I"
                            << "Caxias do Sul" << filter(city, "<=") << QStringList{"101", "104"};
        QTest::newRow(">") << "Cidade" << 7 << "I"
                           << "São Paulo" << filter(city, ">") << QStringList{"102"};
        // Ponta Grossa, São Paulo and Toledo are at or after Ponta Grossa; the grid lists them by
        // code: 102, 103, 109.
        QTest::newRow(">=") << "Cidade" << 8 << "I"
                            << "Ponta Grossa" << filter(city, ">=") << QStringList{"102", "103", "109"};
        // Everything except Curitiba (107), compared in upper case.
        QTest::newRow("<>") << "Cidade" << 9 << "M"
                            << "curitiba" << filter("Upper(\"Cidade\")", "<>")
                            << QStringList{"101", "102", "103", "104", "105", "106", "108", "109"};
    }

    void searchesByOperatorAndCase() {
        QFETCH(QString, column);
        QFETCH(int, op);
        QFETCH(QString, choice);
        QFETCH(QString, typed);
        QFETCH(QString, filterLine);
        QFETCH(QStringList, found);
        QStringList rows;
        QStringList lines;
        bool closedByItself = false;
        // The helper then sets the column, operator, case and text of the data row.
        const QVariant r = open(kSuppliers, 2, 1, 1, pgWordSearch, "Código", [&](TF_PesquisaGlobal5* d) {
            search(d, column, op, radio(d, choice), typed);
            lines = d->Query.lines();
            closedByItself = !d->isVisible();
            if (!closedByItself) {
                rows = codes(d, 1);
                d->B_Cancela->click();
            }
        });
        // The search writes only the WHERE line; the ORDER BY line from Open stays.
        QCOMPARE(lines, filtered(kSuppliers, filterLine, "ORDER BY \"Código\""));
        // Exactly one row closes the dialog with it; more leave it open.
        QCOMPARE(closedByItself, found.size() == 1);
        if (closedByItself)
            QCOMPARE(QStringList{code(r)}, found);
        else
            QCOMPARE(rows, found);
        // Trimming applies to the searched value, not to the box, which still shows the text with
        // its blanks.
        QCOMPARE(dialog->Word_Search->text(), typed); // the box keeps what was typed
    }

    // The typed value goes to the query as a bound string: quotes, comment and statement
    // characters are taken as they are, % and _ as the wildcards they are.
    void typedValueIsBoundNotWritten_data() {
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("comparison");
        QTest::addColumn<QString>("bound");
        QTest::addColumn<QStringList>("found");
        // Columns: the operator, the text typed, the comparison in the filter line, the value
        // bound to :PESQUISA_VALOR, and the codes found.
        QTest::newRow("a quote, equal") << 4 << "O'Brien Comércio"
                                        << "="
                                        << "O'Brien Comércio" << QStringList{"1"};
        QTest::newRow("a quote, contained") << 3 << "'"
                                            << "LIKE"
                                            << "%'%" << QStringList{"1"};
        // The quotes stay inside the bound value, so the condition never becomes part of the query
        // text, and no name matches.
        QTest::newRow("a quote that would close the literal") << 3 << "x' or '1'='1"
                                                              << "LIKE"
                                                              << "%x' or '1'='1%" << QStringList{};
        // Iniciado appends %, so "100%" becomes "100%%". Its first % is a wildcard too, so "100%
        // Algodão" (2) and "1000 Algodão" (3) both match.
        QTest::newRow("% is a wildcard") << 1 << "100%"
                                         << "LIKE"
                                         << "100%%" << QStringList{"2", "3"};
        QTest::newRow("% inside") << 3 << "0%A"
                                  << "LIKE"
                                  << "%0%A%" << QStringList{"2", "3"};
        // With = no pattern is built; the % is an ordinary character and only code 2 matches.
        QTest::newRow("% with =, literal") << 4 << "100% Algodão"
                                           << "="
                                           << "100% Algodão" << QStringList{"2"};
        // _ stands for any one character, so "Linha_%" finds Linha_1 (4) and LinhaX1 (5). With =
        // on the next row, only code 4 matches.
        QTest::newRow("_ is a wildcard") << 1 << "Linha_"
                                         << "LIKE"
                                         << "Linha_%" << QStringList{"4", "5"};
        QTest::newRow("_ with =, literal") << 4 << "Linha_1"
                                           << "="
                                           << "Linha_1" << QStringList{"4"};
        QTest::newRow("a comment start --") << 3 << "-- b;"
                                            << "LIKE"
                                            << "%-- b;%" << QStringList{"6"};
        QTest::newRow("a comment start /*") << 3 << "/*"
                                            << "LIKE"
                                            << "%/*%" << QStringList{"6"};
        // Finalizado puts % in front, so "%;" matches only "fim;".
        QTest::newRow("a statement end ;") << 2 << ";"
                                           << "LIKE"
                                           << "%;" << QStringList{"7"};
        QTest::newRow("a statement after ;") << 4 << "fim;' ; delete from dual; --"
                                             << "="
                                             << "fim;' ; delete from dual; --" << QStringList{};
        // A parameter name typed into the box is bound as plain text; it is not replaced by a
        // value.
        QTest::newRow("a parameter") << 3 << ":PESQUISA_VALOR"
                                     << "LIKE"
                                     << "%:PESQUISA_VALOR%" << QStringList{};
    }

    void typedValueIsBoundNotWritten() {
        QFETCH(int, op);
        QFETCH(QString, typed);
        QFETCH(QString, comparison);
        QFETCH(QString, bound);
        QFETCH(QStringList, found);
        QStringList before;
        QStringList after;
        QString value;
        QStringList rows;
        bool closedByItself = false;
        const QVariant r = open(kAwkwardNames, 2, 1, 1, pgWordSearch, "Código", [&](TF_PesquisaGlobal5* d) {
            // Captured before the search: the skeleton with its ORDER BY line.
            before = d->Query.lines();
            search(d, "Nome", op, d->RadioIdentico, typed);
            closedByItself = !d->isVisible();
            after = d->Query.lines();
            // If the query has no such parameter, value stays empty and the comparison below
            // fails.
            if (const db::Param* p = d->Query.findParam("PESQUISA_VALOR"))
                value = p->value().toString();
            if (!closedByItself) {
                rows = codes(d, 1);
                d->B_Cancela->click();
            }
        });
        QCOMPARE(before, skeleton(kAwkwardNames) << "ORDER BY \"Código\"");
        QCOMPARE(after, filtered(kAwkwardNames, filter("\"Nome\"", comparison), "ORDER BY \"Código\""));
        QCOMPARE(value, bound);
        // Predicado alone, given the operator's title, yields the same bound value without a
        // query.
        QCOMPARE(dialog->Predicado(dialog->ComboBox2->itemText(op - 1), typed).valor, bound);
        if (closedByItself)
            QCOMPARE(QStringList{code(r)}, found);
        else
            QCOMPARE(rows, found);
        // The query still reads what it read: nothing the value held was run.
        db::Query check(fixture.database());
        // After the row whose text held a delete statement, dual still has its one row.
        check.setText("select count(*) n from dual");
        check.open();
        QCOMPARE(check.field(0).asInteger(), 1);
    }

    // Columns: the operator's title, the value given, the comparison expected, and the value
    // expected to be bound.
    void predicado_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("comparison");
        QTest::addColumn<QString>("bound");
        QTest::newRow("Iniciado") << "Iniciado"
                                  << "ab"
                                  << "LIKE :PESQUISA_VALOR"
                                  << "ab%";
        QTest::newRow("Finalizado") << "Finalizado"
                                    << "ab"
                                    << "LIKE :PESQUISA_VALOR"
                                    << "%ab";
        QTest::newRow("Contendo") << "Contendo"
                                  << "ab"
                                  << "LIKE :PESQUISA_VALOR"
                                  << "%ab%";
        QTest::newRow("=") << "="
                           << "ab"
                           << "= :PESQUISA_VALOR"
                           << "ab";
        QTest::newRow("<") << "<"
                           << "ab"
                           << "< :PESQUISA_VALOR"
                           << "ab";
        QTest::newRow("<=") << "<="
                            << "ab"
                            << "<= :PESQUISA_VALOR"
                            << "ab";
        QTest::newRow(">") << ">"
                           << "ab"
                           << "> :PESQUISA_VALOR"
                           << "ab";
        QTest::newRow(">=") << ">="
                            << "ab"
                            << ">= :PESQUISA_VALOR"
                            << "ab";
        QTest::newRow("<>") << "<>"
                            << "ab"
                            << "<> :PESQUISA_VALOR"
                            << "ab";
        // The blanks, the tab, the line ends and the control character \x01 at both ends are
        // removed, leaving "a b", which Contendo wraps in %.
        QTest::newRow("blanks and controls trimmed") << "Contendo"
                                                     << " \t\r\n a b \x01"
                                                     << "LIKE :PESQUISA_VALOR"
                                                     << "%a b%";
        // U+00A0 is not trimmed, so the bound value keeps it.
        QTest::newRow("a no-break space stays")
            << "=" << QString::fromUtf8("\u00a0ab") << "= :PESQUISA_VALOR" << QString::fromUtf8("\u00a0ab");
        // An empty value with Iniciado binds "%" alone, which in LIKE matches every non-null text.
        QTest::newRow("empty") << "Iniciado"
                               << ""
                               << "LIKE :PESQUISA_VALOR"
                               << "%";
    }

    void predicado() {
        QFETCH(QString, op);
        QFETCH(QString, value);
        // Predicado needs neither a shown dialog nor an open query.
        const TPredicado p = dialog->Predicado(op, value);
        QTEST(p.comparacao, "comparison");
        QTEST(p.valor, "bound");
    }

    void caseMappingIsAsciiOnly() {
        // Only a to z and A to Z change case; ç, ú, Ã and ã stay as given.
        QCOMPARE(lookup::asciiUpper("açúcar Ãb z"), QString("AçúCAR ÃB Z"));
        QCOMPARE(lookup::asciiLower("AÇÚCAR ãB Z"), QString("aÇÚcar ãb z"));
    }

    // Several hits by Enter in the search box: the first row current, the dialog open and the
    // focus still in the box. Enter in the grid then confirms.
    void severalHitsLeaveTheFocusInTheSearchBox() {
        bool visible = false;
        QWidget* focus = nullptr;
        int currentRow = -1;
        int rows = 0;
        const QVariant r = open(kSuppliers, 2, 1, 3, pgWordSearch, "Código", [&](TF_PesquisaGlobal5* d) {
            // Row 4 is made current before the search, so the check below shows the search puts
            // the first row current.
            d->DBGrid1->setCurrentIndex(d->DataSource1->index(4, 0));
            // "ltda" with Contendo (operator 3) and upper case matches 103, 104, 105, 107 and 108.
            QTest::keyClicks(d->Word_Search, "ltda");
            QTest::keyClick(d->Word_Search, Qt::Key_Return);
            visible = d->isVisible();
            focus = QApplication::focusWidget();
            currentRow = d->DBGrid1->currentIndex().row();
            rows = d->DataSource1->rowCount();
            d->DBGrid1->setFocus();
            d->DBGrid1->setCurrentIndex(d->DataSource1->index(1, 0));
            // Row 1 is current and Enter in the grid confirms it, so 104 comes back.
            QTest::keyClick(d->DBGrid1, Qt::Key_Return);
        });
        QVERIFY(visible);
        QCOMPARE(focus, dialog->Word_Search);
        QCOMPARE(currentRow, 0);
        QCOMPARE(rows, 5);
        QCOMPARE(code(r), QString("104")); // the second of 103, 104, 105, 107, 108
    }

    // One hit by Enter in the search box: the dialog closes with that row, without OK.
    void oneHitClosesTheDialog() {
        // Default column 3 (Cidade) with "=": upper-cased "londrina" matches one city, 108, so the
        // call ends with it.
        const QVariant r = open(kSuppliers, 2, 3, 4, pgWordSearch, {}, [&](TF_PesquisaGlobal5* d) {
            QTest::keyClicks(d->Word_Search, "londrina");
            QTest::keyClick(d->Word_Search, Qt::Key_Return);
        });
        QCOMPARE(code(r), QString("108"));
    }

    // No hit: an empty grid, no message, the focus in the grid; OK then returns Null.
    void noHitThenOkReturnsNull() {
        bool visible = false;
        QWidget* focus = nullptr;
        int rows = -1;
        const QVariant r = open(kSuppliers, 2, 1, 1, pgWordSearch, {}, [&](TF_PesquisaGlobal5* d) {
            QTest::keyClicks(d->Word_Search, "nada disso");
            // The keypad Enter key searches too; no row matches and the dialog stays open.
            QTest::keyClick(d->Word_Search, Qt::Key_Enter);
            visible = d->isVisible();
            focus = QApplication::focusWidget();
            rows = d->DataSource1->rowCount();
            // With the focus in the empty grid, Return confirms, and with no row the call returns
            // null.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QVERIFY(visible);
        QCOMPARE(focus, dialog->DBGrid1);
        QCOMPARE(rows, 0);
        QVERIFY(r.isNull());
    }

    void cancelReturnsNull_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancela") << "button";
        QTest::newRow("Alt+C") << "alt+c";
        QTest::newRow("Esc in the search box") << "esc search";
        QTest::newRow("Esc in the grid") << "esc grid";
        QTest::newRow("menu item Cancela") << "menu";
        QTest::newRow("closing the window") << "close";
    }

    void cancelReturnsNull() {
        QFETCH(QString, how);
        bool rowCurrent = false;
        const QVariant r = open(kSuppliers, 2, 1, 1, pgWordSearch, {}, [&](TF_PesquisaGlobal5* d) {
            // Row 2 is made current, so null comes back even though a row was current.
            d->DBGrid1->setCurrentIndex(d->DataSource1->index(2, 0));
            rowCurrent = d->DBGrid1->currentIndex().isValid();
            if (how == "button") {
                d->B_Cancela->click();
            } else if (how == "alt+c") {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
                QTRY_VERIFY(!d->isVisible()); // a mnemonic clicks with a short animation
            } else if (how == "esc search") {
                QTest::keyClick(d->Word_Search, Qt::Key_Escape);
            } else if (how == "esc grid") {
                d->DBGrid1->setFocus();
                QTest::keyClick(d->DBGrid1, Qt::Key_Escape);
            } else if (how == "menu") {
                d->Cancela1->trigger();
            } else {
                // Closing the window counts as cancelling.
                d->close();
            }
        });
        QVERIFY(rowCurrent);
        QVERIFY(r.isNull());
    }

    // Esc closes an open list of the search panel and nothing more; the next Esc cancels.
    void escClosesAnOpenListFirst_data() {
        QTest::addColumn<QString>("list");
        QTest::newRow("columns") << "ComboBox1";
        QTest::newRow("operators") << "ComboBox2";
    }

    void escClosesAnOpenListFirst() {
        QFETCH(QString, list);
        QStringList log;
        const QVariant r = open(kSuppliers, 2, 1, 1, pgWordSearch, {}, [&](TF_PesquisaGlobal5* d) {
            auto* combo = d->findChild<QComboBox*>(list);
            combo->setFocus();
            // Alt+Down opens the combo box's list as a pop-up.
            QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
            QWidget* popup = QApplication::activePopupWidget();
            log << QString("list open: %1").arg(popup != nullptr);
            // Returning early leaves the log short, so the comparison below fails instead of
            // hanging.
            if (!popup)
                return;
            // As the window system delivers a key: to the window that has the focus.
            QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
            log << QString("Esc: list open %1, dialog shown %2")
                       .arg(QApplication::activePopupWidget() != nullptr)
                       .arg(d->isVisible());
            if (!d->isVisible())
                return;
            // The offscreen platform leaves the closed pop-up the active window; a window
            // manager gives the activation back to the dialog.
            QApplication::setActiveWindow(d);
            QTRY_COMPARE(QApplication::activeWindow(), d);
            QTest::keyClick(d->windowHandle(), Qt::Key_Escape);
            log << QString("Esc again: dialog shown %1").arg(d->isVisible());
        });
        QCOMPARE(log, QStringList(
                          {"list open: 1", "Esc: list open 0, dialog shown 1", "Esc again: dialog shown 0"}));
        QVERIFY(r.isNull());
    }

    void confirmReturnsTheCurrentRow_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK") << "button";
        QTest::newRow("Alt+O") << "alt+o";
        QTest::newRow("Enter in the grid") << "enter grid";
        QTest::newRow("double click") << "double click";
        QTest::newRow("menu item OK") << "menu";
    }

    void confirmReturnsTheCurrentRow() {
        QFETCH(QString, how);
        // Result column 3 is Cidade, so the city of the current row comes back as text.
        const QVariant r = open(kSuppliers, 3, 1, 1, pgWordSearch, "Código", [&](TF_PesquisaGlobal5* d) {
            d->DBGrid1->setFocus();
            d->DBGrid1->setCurrentIndex(d->DataSource1->index(2, 0));
            if (how == "button") {
                d->B_OK->click();
            } else if (how == "alt+o") {
                QTest::keyClick(d->DBGrid1, Qt::Key_O, Qt::AltModifier);
                QTRY_VERIFY(!d->isVisible());
            } else if (how == "enter grid") {
                QTest::keyClick(d->DBGrid1, Qt::Key_Return);
            } else if (how == "double click") {
                const QRect cell = d->DBGrid1->visualRect(d->DataSource1->index(2, 0));
                // The first click lands on the current row, and the double click then confirms it.
                QTest::mouseClick(d->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(d->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
            } else {
                d->OK1->trigger();
            }
        });
        QCOMPARE(r.toString(), QString("Ponta Grossa")); // the third by code, column 3
        QCOMPARE(r.typeId(), QMetaType::QString);
    }

    // F3 and Alt+L search; Alt+M, Alt+N and Alt+I choose the case.
    void keysOfTheSearch() {
        QStringList log;
        // A mnemonic presses its button and clicks it after a short animation.
        auto alt = [](Qt::Key key, QAbstractButton* button) {
            QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
            // Waits until the button is no longer down, which is when its click has happened.
            QVERIFY(QTest::qWaitFor([button] { return !button->isDown(); }));
        };
        const QVariant r = open(kSuppliers, 2, 1, 3, pgWordSearch, "Código", [&](TF_PesquisaGlobal5* d) {
            d->Word_Search->setText("VALE");
            alt(Qt::Key_I, d->RadioIdentico);
            log << QString("Idêntico %1").arg(d->RadioIdentico->isChecked());
            // F3 goes to whichever widget has the focus. "VALE" as typed matches nothing, so 0
            // rows.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
            log << QString("F3, Idêntico: %1 rows").arg(d->DataSource1->rowCount());
            alt(Qt::Key_N, d->RadioMinuscula);
            log << QString("Minúsculas %1").arg(d->RadioMinuscula->isChecked());
            // Lower-case "vale" with Minúsculas finds 101 and 102.
            d->Word_Search->setText("vale");
            alt(Qt::Key_L, d->B_Localiza);
            log << QString("Alt+L, Minúsculas: %1 rows").arg(d->DataSource1->rowCount());
            alt(Qt::Key_M, d->RadioMaiuscula);
            log << QString("Maiúsculas %1").arg(d->RadioMaiuscula->isChecked());
            // "toledo" with upper case and Contendo matches only 102. That one hit closes the
            // dialog, so the call returns 102.
            d->Word_Search->setText("toledo");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        });
        QCOMPARE(log, QStringList({"Idêntico 1", "F3, Idêntico: 0 rows", "Minúsculas 1",
                                   "Alt+L, Minúsculas: 2 rows", "Maiúsculas 1"}));
        QCOMPARE(code(r), QString("102"));
    }

    // Localizar is enabled by text in the box; Enter in an empty box still searches, for "".
    void localizarFollowsTheText() {
        QStringList log;
        const QVariant r = open(kSuppliers, 2, 1, 1, pgWordSearch, "Código", [&](TF_PesquisaGlobal5* d) {
            // Localizar is disabled while the box is empty.
            log << QString("empty: %1").arg(d->B_Localiza->isEnabled());
            QTest::keyClicks(d->Word_Search, "x");
            log << QString("x: %1").arg(d->B_Localiza->isEnabled());
            QTest::keyClick(d->Word_Search, Qt::Key_Backspace);
            log << QString("erased: %1").arg(d->B_Localiza->isEnabled());
            // With operator 1, Iniciado, the empty text binds "%" (see predicado), so all nine
            // rows show and the dialog stays open.
            QTest::keyClick(d->Word_Search, Qt::Key_Return);
            log << QString("Enter: %1 rows, %2").arg(d->DataSource1->rowCount()).arg(d->isVisible());
            d->B_Cancela->click();
        });
        QCOMPARE(log, QStringList({"empty: 0", "x: 1", "erased: 0", "Enter: 9 rows, 1"}));
        QVERIFY(r.isNull());
    }

    // A title click sorts ascending, keeps the filter; a later search keeps the sort.
    void sortThenSearchKeepsTheSort() {
        QStringList log;
        QStringList lines;
        const QVariant r = open(kSuppliers, 2, 1, 3, pgWordSearch, {}, [&](TF_PesquisaGlobal5* d) {
            QHeaderView* header = d->DBGrid1->horizontalHeader();
            auto clickTitle = [&](int column) {
                const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                    header->height() / 2);
                QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
            };
            // Column 2 is Cidade. After two clicks the rows are in city order, as the first log
            // entry shows.
            clickTitle(2);
            clickTitle(2); // ascending again
            log << codes(d, 1).join(',');
            d->Word_Search->setText("ltda");
            // "ltda" keeps the city order: 104, 107, 105, 108, 103.
            d->B_Localiza->click();
            log << codes(d, 1).join(',');
            lines = d->Query.lines();
            // Column 0 sorts by Razão Social, and the current cell goes back to row 0, column 0.
            clickTitle(0);
            log << codes(d, 1).join(',');
            log << QString::number(d->DBGrid1->currentIndex().row()) + "," +
                       QString::number(d->DBGrid1->currentIndex().column());
            d->Word_Search->setText("coop");
            // "coop" replaces the "ltda" filter and finds 101 and 102.
            d->B_Localiza->click(); // replaces the filter, keeps the order
            log << codes(d, 1).join(',');
            d->B_Cancela->click();
        });
        QVERIFY(r.isNull());
        QCOMPARE(log, QStringList({"101,104,107,105,108,106,103,109,102", "104,107,105,108,103",
                                   "105,107,103,108,104", "0,0", "101,102"}));
        // Captured after the first search: the WHERE line was added and the ORDER BY "Cidade" line
        // stayed.
        QCOMPARE(lines,
                 filtered(kSuppliers, filter("Upper(\"Razão Social\")", "LIKE"), "ORDER BY \"Cidade\""));
    }

    // A ROWID column: not in the grid nor the column list, counted by ResultField and DefaultField.
    void rowIdHiddenButReturnable_data() {
        QTest::addColumn<int>("resultField");
        QTest::addColumn<int>("defaultField");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("result");
        // defaultField 3 counts the hidden ROWID column, so it selects Código, the list's second
        // item.
        QTest::newRow("ROWID returned") << 1 << 3 << "Código"
                                        << "1010";
        // resultField 3 is Código, 101 for the first row by code; defaultField 2 is Razão Social.
        QTest::newRow("a column after it") << 3 << 2 << "Razão Social"
                                           << "101";
        // defaultField 1 names the hidden column, so the list has no selection. resultField 1
        // still returns 101 times 10.
        QTest::newRow("ROWID preselected: no selection") << 1 << 1 << ""
                                                         << "1010";
    }

    void rowIdHiddenButReturnable() {
        QFETCH(int, resultField);
        QFETCH(int, defaultField);
        // The ROWID column is the code times ten, for example 1010 for 101, which comes first by
        // Código.
        const QString sql = "select f.codigo_fornecedor * 10 \"ROWID\", f.razao_social \"Razão Social\",\n"
                            "       f.codigo_fornecedor \"Código\" from kaldo_mat.fornecedor f";
        QStringList items;
        QString selected;
        QList<bool> hidden;
        const QVariant r =
            open(sql, resultField, defaultField, 1, pgWordSearch, "Código", [&](TF_PesquisaGlobal5* d) {
                for (int i = 0; i < d->ComboBox1->count(); ++i)
                    items << d->ComboBox1->itemText(i);
                selected = d->ComboBox1->currentText();
                for (int c = 0; c < d->DataSource1->columnCount(); ++c)
                    hidden << d->DBGrid1->isColumnHidden(c);
                d->B_OK->click();
            });
        QCOMPARE(items, QStringList({"Razão Social", "Código"}));
        QTEST(selected, "selected");
        // Only the ROWID column is hidden.
        QCOMPARE(hidden, QList<bool>({true, false, false}));
        QTEST(code(r), "result");
    }

    // Single mode: no search panel, no Localizar, F3 does nothing, the focus in the grid; the
    // column list keeps what it held. Enter in the grid confirms.
    void singleModeAfterWordSearch() {
        // This first call leaves Cidade (default column 3) in the column list, and the single-mode
        // call must not change it.
        open(kSuppliers, 2, 3, 1, pgWordSearch, {}, [](TF_PesquisaGlobal5* d) { d->B_Cancela->click(); });
        QStringList log;
        const QVariant r = open(kSuppliers, 2, 1, 1, pgSingle, "Código", [&](TF_PesquisaGlobal5* d) {
            log << QString("panel %1, button %2, F3 item %3")
                       .arg(d->Panel1->isVisible())
                       .arg(d->B_Localiza->isVisible())
                       .arg(d->Pesquisar1->isEnabled());
            log << QString("focus in the grid %1").arg(QApplication::focusWidget() == d->DBGrid1);
            log << "column list " + d->ComboBox1->currentText();
            QTest::keyClick(d->DBGrid1, Qt::Key_F3);
            // Six lines: the skeleton and its ORDER BY. F3 added no WHERE line.
            log << QString("after F3: %1").arg(d->Query.lines().size());
            QTest::keyClick(d->DBGrid1, Qt::Key_Down);
            // Down from row 0, then Return, confirms row 1, code 102.
            QTest::keyClick(d->DBGrid1, Qt::Key_Return);
        });
        QCOMPARE(log, QStringList({"panel 0, button 0, F3 item 0", "focus in the grid 1",
                                   "column list Cidade", "after F3: 6"}));
        QCOMPARE(code(r), QString("102"));
        // Word search again: the panel is back.
        bool panel = false;
        open(kSuppliers, 2, 1, 1, pgWordSearch, {}, [&](TF_PesquisaGlobal5* d) {
            panel = d->Panel1->isVisible() && d->B_Localiza->isVisible() && d->Pesquisar1->isEnabled();
            d->B_Cancela->click();
        });
        QVERIFY(panel);
    }

    // Kept between calls: the search text (offered again, selected) and the case choice. Rebuilt:
    // the query text and the preselections.
    void stateBetweenCalls() {
        // The first call sets Idêntico, column index 2, operator index 8 (<>), searches "Vale" and
        // cancels.
        open(kSuppliers, 2, 1, 3, pgWordSearch, "Cidade", [](TF_PesquisaGlobal5* d) {
            d->RadioIdentico->click();
            d->ComboBox1->setCurrentIndex(2);
            d->ComboBox2->setCurrentIndex(8);
            d->Word_Search->setText("Vale");
            d->B_Localiza->click();
            d->B_Cancela->click();
        });
        QString text;
        QString selectedText;
        bool identico = false;
        bool enabled = false;
        QStringList lines;
        QString column;
        QString op;
        // The second call's defaultField 2 and defaultOperator 2 reset the column and operator,
        // while the text and the case choice carry over.
        open(kSuppliers, 2, 2, 2, pgWordSearch, {}, [&](TF_PesquisaGlobal5* d) {
            text = d->Word_Search->text();
            selectedText = d->Word_Search->selectedText();
            identico = d->RadioIdentico->isChecked();
            enabled = d->B_Localiza->isEnabled();
            lines = d->Query.lines();
            column = d->ComboBox1->currentText();
            op = d->ComboBox2->currentText();
            d->B_Cancela->click();
        });
        QCOMPARE(text, QString("Vale"));
        QCOMPARE(selectedText, QString("Vale"));
        QVERIFY(identico);
        QVERIFY(enabled);
        // No order field, and the earlier filter is gone.
        QCOMPARE(lines, skeleton(kSuppliers));
        QCOMPARE(column, QString("Código"));
        QCOMPARE(op, QString("Finalizado"));
    }

    // The administrator renames a column: Open fails before showing, the error reaches the
    // handler, Null comes back; a failing search leaves the dialog open with an empty grid.
    // Both times the dialog serves the next call.
    void failingQueryIsHandled() {
        // PostgreSQL keeps unquoted names in lower case, so the column's name is written to suit
        // the backend.
        const QString column = test::postgres() ? "cidade" : "CIDADE";
        fixture.scratch().sampleAdminExec(
            QString("alter table kaldo_mat.fornecedor rename column %1 to cidade_antiga").arg(column));
        bool shown = true;
        // The query fails when Open runs it: the dialog is never shown and `during` never runs.
        const QVariant r = open(
            kSuppliers, 2, 1, 1, pgWordSearch, {}, [](TF_PesquisaGlobal5* d) { d->B_OK->click(); }, &shown);
        fixture.scratch().sampleAdminExec(
            QString("alter table kaldo_mat.fornecedor rename column cidade_antiga to %1").arg(column));
        QVERIFY(r.isNull());
        QVERIFY(!shown);
        QCOMPARE(fixture.errors.size(), 1);
        QVERIFY2(fixture.errors[0].contains("cidade", Qt::CaseInsensitive), qPrintable(fixture.errors[0]));
        fixture.errors.clear();

        QStringList log;
        const QVariant again = open(kSuppliers, 2, 1, 1, pgWordSearch, "Código", [&](TF_PesquisaGlobal5* d) {
            log << QString("rows %1").arg(d->DataSource1->rowCount());
            // The column is renamed while the dialog is open, so only the next search fails.
            fixture.scratch().sampleAdminExec(
                QString("alter table kaldo_mat.fornecedor rename column %1 to cidade_antiga").arg(column));
            d->Word_Search->setText("coop");
            d->B_Localiza->click();
            log << QString("failed search: %1 errors, open %2, rows %3, visible %4, cursor %5")
                       .arg(fixture.errors.size())
                       .arg(d->Query.isActive())
                       .arg(d->DataSource1->rowCount())
                       .arg(d->isVisible())
                       .arg(QGuiApplication::overrideCursor() == nullptr);
            fixture.scratch().sampleAdminExec(
                QString("alter table kaldo_mat.fornecedor rename column cidade_antiga to %1").arg(column));
            // The same text again, after the column is back, finds 101 and 102.
            d->B_Localiza->click();
            log << QString("search again: rows %1").arg(d->DataSource1->rowCount());
            // Row 1, 102, is made current before OK.
            d->DBGrid1->setCurrentIndex(d->DataSource1->index(1, 0));
            d->B_OK->click();
        });
        QCOMPARE(log, QStringList({"rows 9", "failed search: 1 errors, open 0, rows 0, visible 1, cursor 1",
                                   "search again: rows 2"}));
        QCOMPARE(code(again), QString("102"));
        // The one error is the failed search's.
        QCOMPARE(fixture.errors.size(), 1);
        fixture.errors.clear();
    }

    // A lookup over 1 501 suppliers: the grid's scroll bar and Ctrl+End reach the last one.
    // A row that cannot be read fails the call as a failing query does, whichever row it is.
    void longList() {
        // Codes 1001 to 2492 are 1 492 rows; with the nine sample suppliers that makes 1 501.
        // Ordered by Código, row 1500 is the last, code 2492.
        fixture.scratch().sampleAdminExec(
            test::postgres()
                ? "insert into kaldo_mat.fornecedor (codigo_fornecedor, razao_social, cidade)"
                  " select g, 'Fornecedor ' || g, 'Cidade' from generate_series(1001, 2492) g"
                : "with recursive s(g) as (select 1001 union all select g + 1 from s where g < 2492)"
                  " insert into KALDO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CIDADE)"
                  " select g, 'Fornecedor ' || g, 'Cidade' from s");
        // The added rows are deleted whenever the test returns, a failed check included.
        const auto removeThem = qScopeGuard([&] {
            fixture.scratch().sampleAdminExec(
                "delete from kaldo_mat.fornecedor where codigo_fornecedor > 1000");
        });
        QStringList log;
        const QVariant last = open(kSuppliers, 2, 1, 1, pgWordSearch, "Código", [&](TF_PesquisaGlobal5* d) {
            log << QString("rows %1").arg(d->DataSource1->rowCount());
            QScrollBar* bar = d->DBGrid1->verticalScrollBar();
            // With the scroll bar at its end, the last pixel row of the viewport must lie on row
            // 1500, the last.
            bar->setValue(bar->maximum());
            log << QString("scroll bar at its end: row %1")
                       .arg(d->DBGrid1->rowAt(d->DBGrid1->viewport()->height() - 1));
            d->DBGrid1->setFocus();
            d->DBGrid1->setCurrentIndex(d->DataSource1->index(0, 0));
            // Ctrl+End from row 0 moves to the last row.
            QTest::keyClick(d->DBGrid1, Qt::Key_End, Qt::ControlModifier);
            log << QString("Ctrl+End: row %1").arg(d->DBGrid1->currentIndex().row());
            QTest::keyClick(d->DBGrid1, Qt::Key_Return);
        });
        QCOMPARE(log, QStringList({"rows 1501", "scroll bar at its end: row 1500", "Ctrl+End: row 1500"}));
        QCOMPARE(code(last), QString("2492"));
        QVERIFY(fixture.errors.isEmpty());

        // Row 1150 overflows: SQLite reads the 158 rows before it (PostgreSQL fails as the
        // statement runs).
        bool shown = true;
        // For code 1150 the expression is 0, minus the largest 64-bit integer, minus 1: the
        // smallest 64-bit integer, whose absolute value has no 64-bit form. The nine sample
        // suppliers and codes 1001 to 1149 are the 158 rows before it.
        const QVariant r = open(
            kSuppliers + "\n where abs(f.codigo_fornecedor - 1150 - 9223372036854775807 - 1) >= 0", 2, 1, 1,
            pgWordSearch, {}, [](TF_PesquisaGlobal5* d) { d->B_OK->click(); }, &shown);
        QVERIFY(r.isNull());
        QVERIFY(!shown);
        QCOMPARE(fixture.errors.size(), 1);
        QVERIFY2(fixture.errors[0].contains("overflow") || fixture.errors[0].contains("out of range"),
                 qPrintable(fixture.errors[0]));
        fixture.errors.clear();
        // After the failure the query is closed and the grid empty.
        QVERIFY(!dialog->Query.isActive());
        QCOMPARE(dialog->DataSource1->rowCount(), 0);
    }

    // A ResultField outside the columns: an error after the dialog closed, no value.
    void resultFieldOutsideTheColumns() {
        // kSuppliers has three columns, so ResultField 4 names none; the error comes once OK has
        // closed the dialog.
        const QVariant r =
            open(kSuppliers, 4, 1, 1, pgWordSearch, {}, [](TF_PesquisaGlobal5* d) { d->B_OK->click(); });
        QVERIFY(r.isNull());
        QCOMPARE(fixture.errors.size(), 1);
        fixture.errors.clear();
        // Confirming on an empty result is no failure.
        const QVariant empty = open(kSuppliers + " where 1 = 0", 2, 1, 1, pgWordSearch, {},
                                    [](TF_PesquisaGlobal5* d) { d->B_OK->click(); });
        QVERIFY(empty.isNull());
    }
};

QTEST_MAIN(TestLookupWordSearch)
#include "tst_lookup_word_search.moc"
