/*
 * Tests three pieces of SQL text handling without a database: ParsedSql::parse, Dialect::translate
 * and splitStatements. parse finds :name references and lists each name once, with its first
 * spelling. The names are matched without regard to case, and parse skips string literals and
 * quoted identifiers. render then rebuilds the text, putting whatever a caller's function returns
 * in place of each reference. The translate rows feed one input to the SQLite and the PostgreSQL
 * dialects side by side. splitStatements cuts text on semicolons, but not those inside quotes or
 * dollar-quoted bodies.
 */
#include "db/Dialect.h"
#include "db/SqlText.h"

#include <QTest>

using fin081::db::Dialect;
using fin081::db::ParsedSql;

class TestSqlText : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rendered"); // references shown as <name>
        QTest::addColumn<QStringList>("names");

        QTest::newRow("plain") << "select 1 from dual"
                               << "select 1 from dual" << QStringList{};
        QTest::newRow("two names") << "where a = :A and b = :b_2"
                                   << "where a = <A> and b = <b_2>" << QStringList{"A", "b_2"};
        // Names are compared without regard to case, so the three spellings count as one name. The
        // list keeps the first spelling, "Empresa", while render still receives each reference as
        // written.
        QTest::newRow("repeated, case apart")
            << "x = :Empresa or :EMPRESA = 0 or :empresa is null"
            << "x = <Empresa> or <EMPRESA> = 0 or <empresa> is null" << QStringList{"Empresa"};
        QTest::newRow("number name") << "where code = :1"
                                     << "where code = <1>" << QStringList{"1"};
        // A doubled colon outside quotes turns into a single colon and starts no reference, as in
        // a::b and ::d. The '::' inside the literal is copied as it stands.
        QTest::newRow("double colon is a colon")
            << "select '12' || '::' x, a::b from t where c = ::d"
            << "select '12' || '::' x, a:b from t where c = :d" << QStringList{};
        QTest::newRow("in a comment")
            << "select 1 /* :hidden */ -- :also\n from t"
            << "select 1 /* <hidden> */ -- <also>\n from t" << QStringList{"hidden", "also"};
        QTest::newRow("disabled section") << "order by /*ORD(R) a = ::x, ORD(R)*/ b"
                                          << "order by /*ORD(R) a = :x, ORD(R)*/ b" << QStringList{};
        QTest::newRow("string literal") << "select 'at 10:30', :p from dual"
                                        << "select 'at 10:30', <p> from dual" << QStringList{"p"};
        QTest::newRow("escaped quote") << "select 'it''s :no', :yes from dual"
                                       << "select 'it''s :no', <yes> from dual" << QStringList{"yes"};
        QTest::newRow("quoted identifier")
            << "select a \"Hora:Min\" from t where k = :k"
            << "select a \"Hora:Min\" from t where k = <k>" << QStringList{"k"};
        // A colon followed by "=" or by a space starts no reference, and the text is copied
        // unchanged.
        QTest::newRow("lone colon") << "x := 1; y : 2"
                                    << "x := 1; y : 2" << QStringList{};
        // Name characters include non-ASCII letters, so the reference runs to the end of "AÇÃO".
        QTest::newRow("accented name") << "where n = :AÇÃO"
                                       << "where n = <AÇÃO>" << QStringList{"AÇÃO"};
    }

    void parse() {
        QFETCH(QString, text);
        QFETCH(QString, rendered);
        QFETCH(QStringList, names);
        const ParsedSql parsed = ParsedSql::parse(text);
        // The render function receives each reference name and returns its replacement; the angle
        // brackets make every replaced spot visible. names is compared as a list, in order of
        // first appearance.
        QCOMPARE(parsed.render([](const QString& n) { return u'<' + n + u'>'; }), rendered);
        QCOMPARE(parsed.names, names);
    }

    void translate_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("postgresql");
        QTest::newRow("call with arguments") << "select KALDO_FIN.VALOR_INDICE(i, d) from dual"
                                             << "select \"KALDO_FIN.VALOR_INDICE\"(i, d) from dual"
                                             << "select kaldo_fin.valor_indice(i, d) from dual";
        // The name is matched without regard to case and has no parentheses; both dialects fold
        // its case and append "()".
        QTest::newRow("call without parentheses, any case") << "where c = kaldo.pkg_kaldo.Get_Empresa"
                                                            << "where c = \"KALDO.PKG_KALDO.GET_EMPRESA\"()"
                                                            << "where c = kaldo.pkg_kaldo__get_empresa()";
        QTest::newRow("sysdate") << "select SYSDATE from dual"
                                 << "select \"KALDO.SYSDATE\"() from dual"
                                 << "select kaldo.sysdate() from dual";
        // A longer name that starts with SYSDATE and a qualified X.SYSDATE are not built-in calls,
        // so neither dialect changes them.
        QTest::newRow("not inside literals or longer names")
            << "select 'SYSDATE', SYSDATE_X, X.SYSDATE from t"
            << "select 'SYSDATE', SYSDATE_X, X.SYSDATE from t"
            << "select 'SYSDATE', SYSDATE_X, X.SYSDATE from t";
    }

    void translate() {
        QFETCH(QString, sql);
        QFETCH(QString, sqlite);
        QFETCH(QString, postgresql);
        QCOMPARE(Dialect::sqlite().translate(sql), sqlite);
        QCOMPARE(Dialect::postgresql().translate(sql), postgresql);
    }

    void splitStatements_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("one") << "select 1" << QStringList{"select 1"};
        // Each statement is trimmed. The empty piece between "; ;" and the piece after the last
        // semicolon are dropped rather than returned as empty strings.
        QTest::newRow("two, blanks and empties dropped")
            << " select a(); ;delete from t ; " << QStringList{"select a()", "delete from t"};
        QTest::newRow("semicolons in literals") << "select 'a;b', \"c;d\" from t; select 2"
                                                << QStringList{"select 'a;b', \"c;d\" from t", "select 2"};
        // Semicolons between $$ markers belong to the function body, so the first statement runs
        // to the closing $$.
        QTest::newRow("dollar-quoted body")
            << "create function f() returns int language sql as $$ select 1; $$; select f()"
            << QStringList{"create function f() returns int language sql as $$ select 1; $$", "select f()"};
    }

    void splitStatements() {
        QFETCH(QString, text);
        QFETCH(QStringList, statements);
        QCOMPARE(fin081::db::splitStatements(text), statements);
    }
};

QTEST_GUILESS_MAIN(TestSqlText)
#include "tst_sql_text.moc"
