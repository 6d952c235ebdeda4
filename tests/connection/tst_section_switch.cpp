// Switching the named sections of a query text, and the text replacement under it.
#include "connection/SharedRoutines.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Session.h"

#include <QTest>

using namespace fin081;

// One Session and one Database named "Data_Base" serve every query these tests build; the tests
// only set and read query text and parameters, and never open a query.
class TestSectionSwitch : public QObject {
    Q_OBJECT
    db::Session session;
    db::Database database{"Data_Base", session};

private slots:
    void substitute_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("expected");
        // Every match is replaced in one pass over the original text: ":x" becomes "::x" and "::c"
        // becomes "::::c".
        QTest::newRow("colons doubled") << "a = :x and b::c"
                                        << ":"
                                        << "::"
                                        << "a = ::x and b::::c";
        QTest::newRow("colons halved") << "a = ::x and b::::c"
                                       << "::"
                                       << ":"
                                       << "a = :x and b::c";
        // Replacement text is not searched again: "aaa" with a→aa gives six a's, not an endless
        // loop.
        QTest::newRow("not rescanned") << "aaa"
                                       << "a"
                                       << "aa"
                                       << "aaaaaa";
        QTest::newRow("case matters") << "Ab ab"
                                      << "ab"
                                      << "X"
                                      << "Ab X";
        // An empty pattern matches nothing, so the text comes back unchanged.
        QTest::newRow("empty pattern") << "abc"
                                       << ""
                                       << "X"
                                       << "abc";
        // Matches do not overlap: "aaaa" is read as "aa" + "aa", giving "bb".
        QTest::newRow("overlapping") << "aaaa"
                                     << "aa"
                                     << "b"
                                     << "bb";
    }
    void substitute() {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QString, replacement);
        QFETCH(QString, expected);
        QCOMPARE(SubstituiTexto(text, pattern, replacement), expected);
    }

    void switchSections_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("enable");
        QTest::addColumn<QString>("expected");
        // Two sections of one ORDER BY, each wrapped in an (I) opening comment and an (F) closing
        // comment.
        const QString both = "ORDER BY /*ORDEM_NUMERICA(I)*/ T.CODIGO,/*ORDEM_NUMERICA(F)*/ "
                             "/*ORDEM_ALFABETICA(I)*/ T.NOME,/*ORDEM_ALFABETICA(F)*/ T.DATA";
        QTest::newRow("disable one of two")
            << both << QStringList{"ORDEM_ALFABETICA"} << false
            << "ORDER BY /*ORDEM_NUMERICA(I)*/ T.CODIGO,/*ORDEM_NUMERICA(F)*/ "
               "/*ORDEM_ALFABETICA(R) T.NOME,ORDEM_ALFABETICA(R)*/ T.DATA";
        QTest::newRow("enable an active one changes nothing")
            << both << QStringList{"ORDEM_NUMERICA"} << true << both;
        // Every section with the name is switched, not only the first.
        QTest::newRow("same name twice") << "/*S(I)*/a/*S(F)*/ x /*S(I)*/b/*S(F)*/" << QStringList{"S"}
                                         << false << "/*S(R)aS(R)*/ x /*S(R)bS(R)*/";
        // Enabling restores the (I)/(F) markers and halves the colons inside, so "::p" comes back
        // as the parameter ":p".
        QTest::newRow("enable back") << "/*S(R)aS(R)*/ x /*S(R)b = ::pS(R)*/" << QStringList{"S"} << true
                                     << "/*S(I)*/a/*S(F)*/ x /*S(I)*/b = :p/*S(F)*/";
        QTest::newRow("absent name") << "select 1" << QStringList{"NADA"} << false << "select 1";
        // Only an opening marker followed by its closing one forms a section; markers in reverse
        // order are not touched.
        QTest::newRow("closing before opening left alone")
            << "/*S(F)*/ x /*S(I)*/" << QStringList{"S"} << false << "/*S(F)*/ x /*S(I)*/";
        QTest::newRow("markers sharing a slash left alone")
            << "/*S(I)*/*S(F)*/ :p" << QStringList{"S"} << false << "/*S(I)*/*S(F)*/ :p";
        QTest::newRow("closing marker sharing an opening's slash")
            << "/*S(I)*//*S(I)*/*S(F)*/ :p" << QStringList{"S"} << false << "/*S(I)*//*S(I)*/*S(F)*/ :p";
        // Section names match by case: "s" is not "S".
        QTest::newRow("names case-sensitive")
            << "/*s(I)*/a/*s(F)*/" << QStringList{"S"} << false << "/*s(I)*/a/*s(F)*/";
    }
    void switchSections() {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QFETCH(bool, enable);
        QFETCH(QString, expected);
        db::Query q(database);
        q.setText(text);
        AlternaSecaoSQL(q, names, enable);
        QCOMPARE(q.text(), expected);
    }

    // A comment mark touching a marker would switch back on as another text.
    void ambiguousMarkersRefused_data() {
        QTest::addColumn<QString>("text");
        // An Error is expected and the text must stay exactly as given, as checked after the call.
        QTest::newRow("after the opening marker") << "/*S(I)*/*/ x = :p /*S(F)*/";
        QTest::newRow("before the closing marker") << "/*S(I)*//*/*S(F)*/";
    }
    void ambiguousMarkersRefused() {
        QFETCH(QString, text);
        db::Query q(database);
        q.setText(text);
        QVERIFY_THROWS_EXCEPTION(Error, AlternaSecaoSQL(q, {"S"}, false));
        QCOMPARE(q.text(), text);
    }

    // The second call works on the text the first call left, so both sections switch.
    void enableThenDisableTwoSections() {
        db::Query q(database);
        q.setText("ORDER BY /*ORDEM_NUMERICA(R) T.CODIGO,ORDEM_NUMERICA(R)*/ "
                  "/*ORDEM_ALFABETICA(I)*/ T.NOME,/*ORDEM_ALFABETICA(F)*/ T.DATA");
        AlternaSecaoSQL(q, {"ORDEM_NUMERICA"}, true);
        AlternaSecaoSQL(q, {"ORDEM_ALFABETICA"}, false);
        QCOMPARE(q.text(), QString("ORDER BY /*ORDEM_NUMERICA(I)*/ T.CODIGO,/*ORDEM_NUMERICA(F)*/ "
                                   "/*ORDEM_ALFABETICA(R) T.NOME,ORDEM_ALFABETICA(R)*/ T.DATA"));
    }

    void parametersLeaveWithTheirSectionAndComeBackWithValues() {
        db::Query q(database);
        // :a and :A are one parameter, and it appears both outside and inside the section.
        q.setLines({"select * from t where a = :a", "/*FILTRO(I)*/ and b = :b and a <> :A /*FILTRO(F)*/"});
        q.param("a").setFloat(1);
        q.param("b").setString("x");
        AlternaSecaoSQL(q, {"FILTRO"}, false);
        // Disabling doubles the colons, so ":b" and ":A" stop being parameter marks in that line.
        QCOMPARE(q.lines().value(1), QString("/*FILTRO(R) and b = ::b and a <> ::A FILTRO(R)*/"));
        QCOMPARE(q.params().size(), 1); // :a stays: it also stands outside the section
        QCOMPARE(q.param("a").value().toDouble(), 1.0);
        // The parameter that now appears only inside the disabled section is dropped from the
        // list.
        QVERIFY(!q.findParam("b"));
        AlternaSecaoSQL(q, {"FILTRO"}, true);
        QCOMPARE(q.params().size(), 2);
        // The value bound before disabling returns with the parameter once its section is back on.
        QCOMPARE(q.param("b").value().toString(), QString("x"));
        QCOMPARE(q.param("a").value().toDouble(), 1.0);
    }
};

QTEST_GUILESS_MAIN(TestSectionSwitch)
#include "tst_section_switch.moc"
