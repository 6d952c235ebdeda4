// Dialects without a database: the fixed statements and host functions as each backend spells
// them, from the host's spelling and the one list of host functions.
#include "db/Dialect.h"

#include <QTest>

using namespace fin081;
using db::Dialect;
using db::ParamType;

namespace {
// Looks up a dialect by driver name and stops the whole test run through qFatal if there is none,
// so every data row must name a driver that forDriverName knows. It returns a reference so that
// fixedStatements can apply a pointer-to-member to it directly.
const Dialect& dialectNamed(const QString& driverName) {
    const Dialect* d = Dialect::forDriverName(driverName);
    if (!d)
        qFatal("no dialect %s", qPrintable(driverName));
    return *d;
}

// Maps a statement name taken from a data row to a pointer to the matching QString member of
// Dialect, so that fixedStatements can read that member from whichever dialect the row names with
// d.*member. An unknown name aborts through qFatal. Adding a statement to Dialect therefore needs
// an entry here as well as rows for every driver.
QString Dialect::*statementNamed(const QString& name) {
    // The table is local and rebuilt on each call. Lookup walks its eleven entries in order, and
    // the match is exact, case included, because QString is compared with QLatin1String.
    const std::pair<const char*, QString Dialect::*> statements[] = {
        {"sessionHandOffSelect", &Dialect::sessionHandOffSelect},
        {"sessionHandOffDelete", &Dialect::sessionHandOffDelete},
        {"enableRole", &Dialect::enableRole},
        {"setNlsParameters", &Dialect::setNlsParameters},
        {"setCompany", &Dialect::setCompany},
        {"getCompany", &Dialect::getCompany},
        {"serverTime", &Dialect::serverTime},
        {"databaseUser", &Dialect::databaseUser},
        {"errorMessage", &Dialect::errorMessage},
        {"recordInconsistencies", &Dialect::recordInconsistencies},
        {"resetInconsistencies", &Dialect::resetInconsistencies},
    };
    for (const auto& [n, member] : statements)
        if (name == QLatin1String(n))
            return member;
    // qFatal ends the process, so control never reaches the end of this function without a value
    // to return.
    qFatal("no statement %s", qPrintable(name));
}

// Rows tagged "DRIVER what".
void addRow(const char* driver, const char* what, const QString& input, const QString& expected) {
    // The tag is built by the format, e.g. "SQLITE index value". The three values go in as driver,
    // input, expected, so a caller must have declared exactly three QString columns in that order,
    // as fixedStatements_data and spellings_data both do.
    QTest::addRow("%s %s", driver, what) << QString::fromLatin1(driver) << input << expected;
}
} // namespace

// Each slot ending in _data fills a table, and QTest runs the slot of the same name without the
// suffix once per row. Every check works on Dialect objects alone and opens no connection.
class TestDialect : public QObject {
    Q_OBJECT

private slots:
    // The statements as they reach the server.
    void fixedStatements_data() {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");
        // The statement's name serves twice: as the tag suffix and as the input column.
        // fixedStatements turns that input into a member through statementNamed rather than
        // reading it as SQL.
        const auto row = [](const char* driver, const char* statement, const QString& expected) {
            addRow(driver, statement, QString::fromLatin1(statement), expected);
        };
        // The host's server takes them as the host writes them.
        row("ORACLE", "sessionHandOffSelect",
            "select * from kaldo.kaldo_session where name like '*BDE*%' order by n_value");
        row("ORACLE", "sessionHandOffDelete", "delete kaldo.kaldo_session where name like '*BDE*%'");
        // The password comes in as the bound parameter :senha, and REPLACE removes double quotes
        // from it before it is concatenated between the quotes of the role clause.
        row("ORACLE", "enableRole",
            "BEGIN DBMS_SESSION.SET_ROLE('KALDO_USER IDENTIFIED BY \"' || REPLACE(:senha, '\"') || '\"'); "
            "END;");
        row("ORACLE", "setNlsParameters", "BEGIN KALDO.SET_NLS_PARAMETERS; END;");
        row("ORACLE", "setCompany", "BEGIN KALDO.PKG_KALDO.SET_EMPRESA(:empresa); END;");
        row("ORACLE", "getCompany", "select KALDO.PKG_KALDO.Get_Empresa EMPRESA from dual");
        row("ORACLE", "serverTime", "select SYSDATE \"Data\" from dual");
        row("ORACLE", "databaseUser", "select user \"USER\" from dual");
        row("ORACLE", "errorMessage", "select kaldo.pkg_erro.mensagem_erro(:1) mensagem from dual");
        // The comparison is exact, so the double space after BEGIN and the missing space before
        // END are part of what the stored statement must hold.
        row("ORACLE", "recordInconsistencies",
            "BEGIN  KALDO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
        row("ORACLE", "resetInconsistencies",
            "BEGIN  KALDO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"
            "  DELETE KALDO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");

        // Here like '*BDE*%' turns into a five-character prefix test, five being the length of
        // '*BDE*', and delete gains its from. Each package call becomes a single double-quoted
        // name holding the whole dotted path in upper case, with "()" appended where the host
        // wrote none. BEGIN/END blocks turn into select calls.
        row("SQLITE", "sessionHandOffSelect",
            "select * from kaldo.kaldo_session where substr(name, 1, 5) = '*BDE*' order by n_value");
        row("SQLITE", "sessionHandOffDelete",
            "delete from kaldo.kaldo_session where substr(name, 1, 5) = '*BDE*'");
        // The role statement becomes a call with the role name and the password parameter as two
        // separate arguments, with no string built around the password.
        row("SQLITE", "enableRole", "select \"KALDO.SET_ROLE\"('KALDO_USER', :senha)");
        row("SQLITE", "setNlsParameters", "select \"KALDO.SET_NLS_PARAMETERS\"()");
        row("SQLITE", "setCompany", "select \"KALDO.PKG_KALDO.SET_EMPRESA\"(:empresa)");
        row("SQLITE", "getCompany", "select \"KALDO.PKG_KALDO.GET_EMPRESA\"() EMPRESA from dual");
        row("SQLITE", "serverTime", "select \"KALDO.SYSDATE\"() \"Data\" from dual");
        row("SQLITE", "databaseUser", "select \"KALDO.USER\"() \"USER\" from dual");
        row("SQLITE", "errorMessage", "select \"KALDO.PKG_ERRO.MENSAGEM_ERRO\"(:1) mensagem from dual");
        row("SQLITE", "recordInconsistencies",
            "select \"KALDO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA\"()");
        // The block wrapper is dropped, but the two statements inside stay in one string joined by
        // a semicolon, and the table name keeps its upper case; only the function name is quoted.
        row("SQLITE", "resetInconsistencies",
            "select \"KALDO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA\"();"
            " DELETE FROM KALDO_FIS.INCONSISTENCIA_CONTABILIZACAO");

        // Unlike SQLite, PostgreSQL keeps the like pattern. A three-part name
        // schema.package.function becomes lower-case schema.package__function, with two
        // underscores joining package and function. Two-part names such as the NLS call only lose
        // their case.
        row("POSTGRESQL", "sessionHandOffSelect",
            "select * from kaldo.kaldo_session where name like '*BDE*%' order by n_value");
        row("POSTGRESQL", "sessionHandOffDelete", "delete from kaldo.kaldo_session where name like '*BDE*%'");
        row("POSTGRESQL", "enableRole", "select kaldo.set_role('KALDO_USER', :senha)");
        row("POSTGRESQL", "setNlsParameters", "select kaldo.set_nls_parameters()");
        row("POSTGRESQL", "setCompany", "select kaldo.pkg_kaldo__set_empresa(:empresa)");
        row("POSTGRESQL", "getCompany", "select kaldo.pkg_kaldo__get_empresa() EMPRESA from dual");
        row("POSTGRESQL", "serverTime", "select kaldo.sysdate() \"Data\" from dual");
        row("POSTGRESQL", "databaseUser", "select kaldo.user() \"USER\" from dual");
        row("POSTGRESQL", "errorMessage", "select kaldo.pkg_erro__mensagem_erro(:1) mensagem from dual");
        row("POSTGRESQL", "recordInconsistencies",
            "select kaldo_fis.pkg_inconsistencia_contabil__grava_inconsistencia()");
        // The delete gains its from, but the table name is left in upper case, so only function
        // names from the list are lower-cased.
        row("POSTGRESQL", "resetInconsistencies",
            "select kaldo_fis.pkg_inconsistencia_contabil__zera_inconsistencia();"
            " DELETE FROM KALDO_FIS.INCONSISTENCIA_CONTABILIZACAO");
    }

    void fixedStatements() {
        QFETCH(QString, driver);
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        const Dialect& d = dialectNamed(driver);
        // The stored member goes through translate before the comparison, so each row checks the
        // statement as kept and its translation together. For ORACLE that means translate must
        // leave it untouched.
        QCOMPARE(d.translate(d.*statementNamed(statement)), expected);
    }

    // Every host function of the list, and the rules around the names.
    void spellings_data() {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The inputs are shared across all three drivers, so each of them is checked against the
        // same host text.
        const QString indice = "select KALDO_FIN.VALOR_INDICE(:indice, :data) v from dual";
        const QString aberto = "select KALDO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(:t, :d) v from dual";
        // The mixed-case function name shows that case is folded on output: SQLite gives it all in
        // upper case and PostgreSQL all in lower case.
        const QString compensado =
            "select KALDO_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento(:t, :d) v from dual";
        const QString ressarcido =
            "select KALDO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(:a, :d) v from dual";
        // The function is called with no parentheses and no arguments, so both translating
        // dialects must recognise the bare name and append "()".
        const QString empresa =
            "SELECT LOGOTIPO FROM KALDO_FIS.EMPRESA WHERE CODIGO_EMPRESA = KALDO.PKG_KALDO.GET_EMPRESA";
        // Lower-case sysdate must be recognised, while the same word inside a string literal and
        // the longer, qualified x.SYSDATE_ANTIGO must stay as they are.
        const QString agora = "select sysdate - 1 ontem, 'SYSDATE' texto, x.SYSDATE_ANTIGO from dual x";

        addRow("SQLITE", "index value", indice,
               "select \"KALDO_FIN.VALOR_INDICE\"(:indice, :data) v from dual");
        addRow("SQLITE", "open amount", aberto,
               "select \"KALDO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO\"(:t, :d) v from dual");
        addRow("SQLITE", "compensated amount", compensado,
               "select \"KALDO_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO\"(:t, :d) v from dual");
        addRow("SQLITE", "reimbursed amount", ressarcido,
               "select \"KALDO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO\"(:a, :d) v from dual");
        addRow("SQLITE", "company without arguments", empresa,
               "SELECT LOGOTIPO FROM KALDO_FIS.EMPRESA WHERE CODIGO_EMPRESA = "
               "\"KALDO.PKG_KALDO.GET_EMPRESA\"()");
        addRow("SQLITE", "built-in, not in literals or longer names", agora,
               "select \"KALDO.SYSDATE\"() - 1 ontem, 'SYSDATE' texto, x.SYSDATE_ANTIGO from dual x");
        addRow("SQLITE", "plain statement", "select 1 from dual", "select 1 from dual");
        // A delete that already has its from is not given a second one.
        addRow("SQLITE", "delete with its from", "delete from t where a = 1", "delete from t where a = 1");

        addRow("POSTGRESQL", "index value", indice,
               "select kaldo_fin.valor_indice(:indice, :data) v from dual");
        addRow("POSTGRESQL", "open amount", aberto,
               "select kaldo_fin.pkg_titulo_receber__valor_aberto(:t, :d) v from dual");
        addRow("POSTGRESQL", "compensated amount", compensado,
               "select kaldo_fin.pkg_titulo_pagar__valorcompensacaoadiantamento(:t, :d) v from dual");
        addRow("POSTGRESQL", "reimbursed amount", ressarcido,
               "select kaldo_fin.pkg_adiantamento_fornecedor__valor_ressarcimento(:a, :d) v from dual");
        addRow(
            "POSTGRESQL", "company without arguments", empresa,
            "SELECT LOGOTIPO FROM KALDO_FIS.EMPRESA WHERE CODIGO_EMPRESA = kaldo.pkg_kaldo__get_empresa()");
        addRow("POSTGRESQL", "built-in, not in literals or longer names", agora,
               "select kaldo.sysdate() - 1 ontem, 'SYSDATE' texto, x.SYSDATE_ANTIGO from dual x");
        addRow("POSTGRESQL", "delete without from", "delete t where a = 1", "delete from t where a = 1");
        // The BEGIN/END wrapper and the semicolon before END are removed, and the call statement
        // becomes a select. The semicolon inside the literal 'a;b' does not split anything.
        // TESTA_ERRO keeps its upper-case dotted form, because only names from the host function
        // list are renamed.
        addRow("POSTGRESQL", "block of statements",
               "BEGIN KALDO.PKG_ERRO.TESTA_ERRO('a;b'); update t set a = 1; END;",
               "select KALDO.PKG_ERRO.TESTA_ERRO('a;b'); update t set a = 1");

        addRow("ORACLE", "index value", indice, indice);
        addRow("ORACLE", "open amount", aberto, aberto);
        addRow("ORACLE", "compensated amount", compensado, compensado);
        addRow("ORACLE", "reimbursed amount", ressarcido, ressarcido);
        addRow("ORACLE", "company without arguments", empresa, empresa);
        addRow("ORACLE", "built-in", agora, agora);
        // Only PostgreSQL adds the missing from; ORACLE returns the text as written.
        addRow("ORACLE", "delete without from", "delete t where a = 1", "delete t where a = 1");

        // A WITH table asked to be computed once; the hint in a literal is text.
        const QString kept = "WITH T AS (SELECT 1 A FROM DUAL), K AS ( select  /*+ materialize */ A FROM T) "
                             "SELECT A, 'AS (SELECT /*+ MATERIALIZE */' FROM K";
        const QString materialized = "WITH T AS (SELECT 1 A FROM DUAL), K AS MATERIALIZED (SELECT A FROM T) "
                                     "SELECT A, 'AS (SELECT /*+ MATERIALIZE */' FROM K";
        addRow("SQLITE", "materialized table", kept, materialized);
        addRow("POSTGRESQL", "materialized table", kept, materialized);
        addRow("ORACLE", "materialized table", kept, kept);
    }

    void spellings() {
        QFETCH(QString, driver);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(dialectNamed(driver).translate(text), expected);
    }

    // parameterMarker takes a parameter type and whether its value is null, and returns the
    // placeholder text that goes into the statement.
    void markers_data() {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<ParamType>("type");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QString>("expected");
        QTest::newRow("SQLITE date") << "SQLITE" << ParamType::Date << false << "?";
        // PostgreSQL gets a numeric cast on every float. Text is cast to varchar only when the
        // value is null, so the server learns the type of a null it cannot infer.
        QTest::newRow("POSTGRESQL float")
            << "POSTGRESQL" << ParamType::Float << false << "CAST(? AS numeric)";
        QTest::newRow("POSTGRESQL text") << "POSTGRESQL" << ParamType::String << false << "?";
        QTest::newRow("POSTGRESQL null text")
            << "POSTGRESQL" << ParamType::String << true << "CAST(? AS varchar)";
        QTest::newRow("ORACLE float") << "ORACLE" << ParamType::Float << false << "?";
        // For ORACLE, a null string still gets a bare marker; the null flag changes nothing there.
        QTest::newRow("ORACLE text") << "ORACLE" << ParamType::String << true << "?";
        // ORACLE wraps date and date-time markers in TO_DATE with a fixed pattern, so the value
        // bound there is read as text in that pattern.
        QTest::newRow("ORACLE date") << "ORACLE" << ParamType::Date << false << "TO_DATE(?, 'YYYY-MM-DD')";
        QTest::newRow("ORACLE date-time")
            << "ORACLE" << ParamType::DateTime << false << "TO_DATE(?, 'YYYY-MM-DD HH24:MI:SS')";
    }

    void markers() {
        QFETCH(QString, driver);
        QFETCH(ParamType, type);
        QFETCH(bool, isNull);
        QFETCH(QString, expected);
        QCOMPARE(dialectNamed(driver).parameterMarker(type, isNull), expected);
    }

    void textOf_data() {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("expected");
        QTest::newRow("SQLITE") << "SQLITE"
                                << "\"Código\"";
        // The column here is a quoted identifier with a non-ASCII letter; only PostgreSQL wraps it
        // in a cast, and the other two return it unchanged.
        QTest::newRow("POSTGRESQL") << "POSTGRESQL"
                                    << "CAST(\"Código\" AS varchar)";
        QTest::newRow("ORACLE") << "ORACLE"
                                << "\"Código\"";
    }

    // A number or date where text is wanted: only PostgreSQL does not convert it by itself.
    void textOf() {
        QFETCH(QString, driver);
        // QTEST compares against the "expected" column of the current row directly, so that column
        // needs no QFETCH.
        QTEST(dialectNamed(driver).textOf("\"Código\""), "expected");
    }

    void dialectsByDriver_data() {
        QTest::addColumn<QString>("driverName");
        QTest::addColumn<QString>("qtDriver");
        // The driver names differ in case from row to row ("sqlite", "PostgreSQL", "ORACLE"), so
        // forDriverName must match names without regard to case for these rows to pass.
        QTest::newRow("sqlite") << "sqlite"
                                << "QSQLITE";
        QTest::newRow("postgresql") << "PostgreSQL"
                                    << "QPSQL";
        QTest::newRow("oracle") << "ORACLE"
                                << "QOCI";
    }

    void dialectsByDriver() {
        QFETCH(QString, driverName);
        QFETCH(QString, qtDriver);
        const Dialect* d = Dialect::forDriverName(driverName);
        QVERIFY(d);
        QCOMPARE(d->qtDriver, qtDriver);
        // Looking up by Qt driver must give the very same pointer as looking up by driver name, so
        // each backend has one Dialect object shared by both lookups.
        QCOMPARE(Dialect::forQtDriver(qtDriver), d);
        // logOn, connect and parameterMarker are callable members. Each dialect must set all
        // three, since code that uses a dialect calls them without checking.
        QVERIFY(d->logOn && d->connect && d->parameterMarker);
    }

    void unknownDriver() {
        // An unknown name yields null rather than a fallback dialect. QMYSQL is a real Qt driver
        // name that has no dialect here.
        QVERIFY(!Dialect::forDriverName("NONE"));
        QVERIFY(!Dialect::forQtDriver("QMYSQL"));
    }
};

// The macro builds a main with a QCoreApplication. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDialect)
#include "tst_dialect.moc"
