// The query layer on a real database of each backend.
#include "db/Database.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Session.h"
#include "support/TestBackend.h"

#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace fin081;
using db::FieldType;
using test::postgres;

// Each test runs on a scratch database of the current backend, with one table "tipos" that init
// empties before every test function.
class TestDbQuery : public QObject {
    Q_OBJECT
    std::unique_ptr<test::ScratchDatabase> scratch;
    // Set in initTestCase once the scratch database exists; it is valid until cleanupTestCase
    // resets scratch.
    db::Database* database = nullptr; // the scratch database's

    // The one row most functions read: a key and a text that needs quoting.
    void insertSugarRow() { scratch->adminExec("insert into tipos (i, s) values (7, 'Açúcar '' \"; --')"); }

    // Rows 1 to 1000, s "r1" to "r1000".
    void fillThousandRows() {
        // PostgreSQL counts with generate_series, the other backend with a recursive CTE; both
        // build s as 'r' followed by the number.
        scratch->adminExec(
            postgres() ? "insert into tipos (i, s) select g, 'r' || g from generate_series(1, 1000) g"
                       : "with recursive n(g) as (select 1 union all select g + 1 from n where g < 1000)"
                         " insert into tipos (i, s) select g, 'r' || g from n");
    }

private slots:
    void initTestCase() {
        // Brazilian Portuguese as the default locale gives display text a decimal comma and
        // day/month/year dates, which "1234,5" and "29/02/2024" below rely on.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        FIN081_SCRATCH_OR_SKIP(scratch);
        // Each column is meant to read back as a different FieldType, in the order the expected
        // list in typedBindingRoundTrip gives.
        scratch->adminExec(
            postgres() ? "create table tipos (i bigint, f numeric, d date, ts timestamp(0), s varchar(30),"
                         " m text, b bytea)"
                       : "create table tipos (i INTEGER, f NUMBER, d DATE, ts TIMESTAMP, s VARCHAR(30),"
                         " m CLOB, b BLOB)");
        database = &scratch->database();
    }

    void cleanupTestCase() { scratch.reset(); }

    // Every function starts from an empty table and inserts what it reads.
    void init() { scratch->adminExec("delete from tipos"); }

    void typedBindingRoundTrip() {
        db::Query insert(*database);
        insert.setLines({"insert into tipos (i, f, d, ts, s, m)", " values (:i, :f, :d, :ts, :s, :m)"});
        // Parameter names ignore case: "I" finds :i.
        insert.param("I").setInteger(7);
        insert.param("f").setFloat(1234.5);
        insert.param("d").setDate(QDate(2024, 2, 29));
        insert.param("ts").setDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)));
        insert.param("s").setString("Açúcar ' \"; --");
        // A typed NULL is bound, so m reads back as null, not as an empty string.
        insert.param("m").setNull(db::ParamType::String);
        insert.exec();

        db::Query q(*database);
        q.setText("select i, f, d, ts, s, m, b from tipos where i = :i and d = :d");
        q.param("i").setFloat(7); // a float binds against an integer column too
        q.param("d").setDate(QDate(2024, 2, 29));
        q.open();
        QCOMPARE(q.recordCount(), 1);
        const QList<FieldType> expected{FieldType::Integer,  FieldType::Float,  FieldType::Date,
                                        FieldType::DateTime, FieldType::String, FieldType::Memo,
                                        FieldType::Blob};
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(db::fieldTypeName(q.field(i).dataType()), db::fieldTypeName(expected[i]));
        // Field names ignore case too: "I" finds column i.
        QCOMPARE(q.field("I").asInteger(), 7);
        QCOMPARE(q.field("f").asFloat(), 1234.5);
        QCOMPARE(q.field("f").displayText(), QString("1234,5"));
        QCOMPARE(q.field("d").asDate(), QDate(2024, 2, 29));
        QCOMPARE(q.field("d").displayText(), QString("29/02/2024"));
        QCOMPARE(q.field("ts").asDateTime(), QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)));
        QCOMPARE(q.field("s").asString(), QString("Açúcar ' \"; --"));
        QVERIFY(q.field("m").isNull());
        // b was never inserted, so it is NULL; here it is read by index.
        QVERIFY(q.field(6).isNull());

        // A code bound as text finds a numeric key, as the host's server converts it.
        q.close();
        q.setText("select s from tipos where i = :codigo");
        q.param("codigo").setString("7");
        q.open();
        QCOMPARE(q.recordCount(), 1);
    }

    void computedColumnsReadAlike() {
        insertSugarRow();
        db::Query q(*database);
        q.setText("select i * 2 as dobro, count(*) as n, s || '!' as grito from tipos group by i, s");
        // The declared type overrides what the driver reports, so DOBRO reads as Float, while the
        // undeclared count(*) comes back Integer.
        q.declareField("DOBRO", FieldType::Float);
        q.open();
        QCOMPARE(q.field("dobro").dataType(), FieldType::Float);
        QCOMPARE(q.field("dobro").asFloat(), 14.0);
        QCOMPARE(q.field("n").dataType(), FieldType::Integer);
        QCOMPARE(q.field("GRITO").asString(), QString("Açúcar ' \"; --!"));
    }

    void floatsTravelExactly() {
        insertSugarRow();
        // The values are 0.1+0.2 (not exactly 0.3), a value with many digits, a tiny negative, and
        // 2^53−1, the largest integer a double holds exactly; each must come back equal.
        for (double value : {0.1 + 0.2, 1234567.891, -0.000123456789, 9007199254740991.0}) {
            db::Query update(*database);
            update.setText("update tipos set f = :v where i = 7");
            update.param("v").setFloat(value);
            update.exec();
            db::Query q(*database);
            q.setText("select f from tipos where i = 7");
            q.open();
            QCOMPARE(q.field("f").asFloat(), value);
        }
    }

    void nullParameterOfEachType() {
        insertSugarRow();
        db::Query q(*database);
        // Each typed NULL compares as "is null", so the one row is counted and n is 1.
        q.setText("select count(*) as n from tipos where :f is null and :d is null and :s is null");
        q.param("f").setNull(db::ParamType::Float);
        q.param("d").setNull(db::ParamType::Date);
        q.param("s").setNull(db::ParamType::String);
        q.open();
        QCOMPARE(q.field("n").asInteger(), 1);
    }

    void rewriteKeepsBoundValues() {
        insertSugarRow();
        db::Query q(*database);
        q.setText("select s from tipos where i = :i and s <> :s");
        q.param("i").setInteger(7);
        q.param("s").setString("x");
        // The text changes; :i goes away and comes back, :s stays.
        q.setText("select s from tipos where s <> :S");
        QCOMPARE(q.params().size(), 1);
        QCOMPARE(q.param("s").value().toString(), QString("x"));
        q.setText("select s from tipos where s <> :S and i = :I");
        // :i comes back bound, with the 7 set before it left the text.
        QVERIFY(q.param("i").isBound());
        q.open();
        QCOMPARE(q.recordCount(), 1);
    }

    void unboundParameterIsNamed() {
        db::Query q(*database);
        q.setText("select * from tipos where i = :codigo_empresa");
        // The open must throw a Program-kind Error that names the parameter, and leave the query
        // closed.
        try {
            q.open();
            QFAIL("opened with an unbound parameter");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains("codigo_empresa"), qPrintable(e.message()));
            QCOMPARE(e.kind(), Error::Kind::Program);
        }
        QVERIFY(!q.isActive());
        // Asking for a parameter absent from the text throws as well.
        QVERIFY_THROWS_EXCEPTION(Error, q.param("missing"));
    }

    void databaseErrorCarriesDriverText() {
        db::Query q(*database);
        q.setText("select * from tabela_que_nao_existe");
        try {
            q.open();
            QFAIL("no error");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains("tabela_que_nao_existe"), qPrintable(e.message()));
            QCOMPARE(e.kind(), Error::Kind::Database);
            // SQLite's extended result code SQLITE_ERROR; PostgreSQL's SQLSTATE undefined_table.
            QCOMPARE(e.nativeCode(), postgres() ? QString("42P01") : QString("1"));
            QVERIFY2(e.nativeText().contains("tabela_que_nao_existe"), qPrintable(e.nativeText()));
        }
    }

    void navigationAndCachedEdits() {
        // Inserted through Database::execute, not through a Query.
        for (int i : {100, 101, 102})
            database->execute(QString("insert into tipos (i, s) values (%1, 'r%1')").arg(i));
        db::Query q(*database);
        q.setText("select i, s from tipos where i >= 100 order by i");
        q.open();
        QStringList seen;
        for (q.first(); !q.eof(); q.next())
            seen << q.field("s").asString();
        QCOMPARE(seen, QStringList({"r100", "r101", "r102"}));
        // A found row becomes current: i = 101 is record 1, counting from 0. A failed locate keeps
        // the position.
        QVERIFY(q.locate("i", 101));
        QCOMPARE(q.recNo(), 1);
        QVERIFY(!q.locate("i", 999));
        QCOMPARE(q.recNo(), 1);
        // Edits stay in the cache: the row reads changed, the table does not.
        q.field("s").setValue("editado");
        // Moving away and back shows that the edit stays in the cached row.
        q.next();
        q.prior();
        QCOMPARE(q.field("s").asString(), QString("editado"));
        db::Query check(*database);
        check.setText("select s from tipos where i = 101");
        check.open();
        QCOMPARE(check.field(0).asString(), QString("r101"));
    }

    // Rows come as navigation reaches them; what was read stays for moving back and editing.
    void rowsAreReadAsNeeded() {
        fillThousandRows();
        db::Query q(*database);
        q.setText("select i, s from tipos order by i");
        q.open();
        // Opening reads only the first row.
        QCOMPARE(q.fetchedCount(), 1);
        QVERIFY(!q.isFetchedAll());
        QVERIFY(q.hasRows(2)); // one row or more: two read tell
        QCOMPARE(q.fetchedCount(), 2);
        q.next();
        q.next();
        QCOMPARE(q.field("s").asString(), QString("r3"));
        QCOMPARE(q.fetchedCount(), 3);
        q.prior();
        q.prior();
        QCOMPARE(q.field("i").asInteger(), 1);
        // Going back reads nothing new: the count stays 3.
        QVERIFY(q.hasRows(2));
        QCOMPARE(q.fetchedCount(), 3);
        q.field("s").setValue("editado");
        QVERIFY(q.locate("i", 500));
        // Locating row 500 reads up to it and no further.
        QCOMPARE(q.fetchedCount(), 500);
        q.moveTo(0);
        QCOMPARE(q.field("s").asString(), QString("editado"));
        // recordCount reads the rest, so afterwards all 1000 rows are fetched.
        QCOMPARE(q.recordCount(), 1000);
        QVERIFY(q.isFetchedAll());
        QVERIFY(!q.hasRows(1001));
        // A position past the end stops at the last record, 999.
        q.moveTo(5000);
        QCOMPARE(q.recNo(), 999);
        QCOMPARE(q.field("s").asString(), QString("r1000"));
        q.next();
        QVERIFY(q.eof());

        // Closed half-way and opened again: the result starts afresh, the edit gone.
        q.close();
        // A reopened query starts its fetch count afresh rather than carrying on from before.
        q.open();
        q.next();
        QCOMPARE(q.fetchedCount(), 2);
        q.close();
        q.open();
        QCOMPARE(q.field("s").asString(), QString("r1"));
        QCOMPARE(q.fetchedCount(), 1);
    }

    // A row that cannot be read closes the query: the rows before it are not the result, and
    // nothing may take them for the whole (the count, "all read").
    void aRowThatCannotBeReadClosesTheQuery() {
        fillThousandRows();
        db::Query q(*database);
        // Row 150 overflows (SQLite: only that row, read as the query steps to it; PostgreSQL
        // overflows on every row, as the statement runs).
        q.setText("select i, s from tipos where abs(i - 150 - 9223372036854775807 - 1) >= 0");
        QString failure;
        int counted = -1;
        try {
            q.open();
            // On SQLite the open and the first 100 rows succeed, and the count then reaches row
            // 150 and throws; on PostgreSQL the open throws. counted stays −1 in both cases.
            QVERIFY(q.hasRows(100));
            counted = q.recordCount();
        } catch (const Error& e) {
            failure = e.message();
        }
        QCOMPARE(counted, -1);
        QVERIFY2(failure.contains("overflow") || failure.contains("out of range"), qPrintable(failure));
        // After the failure, the query is closed, holds no rows, and the database counts no open
        // query.
        QVERIFY(!q.isActive());
        QCOMPARE(q.fetchedCount(), 0);
        QCOMPARE(database->openQueryCount(), std::size_t(0));
        QVERIFY_THROWS_EXCEPTION(Error, q.field("i"));

        // Opened again over what can be read, it starts afresh.
        q.setText("select i, s from tipos where i < 150 order by i");
        q.open();
        QCOMPARE(q.recordCount(), 149);
    }

    // An after-open hook that fails leaves the query closed, not open with rows the hook
    // never got to show.
    void afterOpenHookThatFailsClosesTheQuery() {
        insertSugarRow();
        db::Query q(*database);
        q.setText("select i from tipos");
        int calls = 0;
        // The hook throws only on its first call; the second open succeeds, and calls == 2 shows
        // it ran on each open.
        q.setAfterOpen([&](db::Query&) {
            if (++calls == 1)
                throw Error("the hook failed");
        });
        QVERIFY_THROWS_EXCEPTION(Error, q.open());
        QVERIFY(!q.isActive());
        QCOMPARE(database->openQueryCount(), std::size_t(0));
        q.open();
        QCOMPARE(q.field("i").asInteger(), 7);
        QCOMPARE(calls, 2);
    }

    // A half-read query is finished when its database closes: the table can then be dropped
    // (SQLite refuses while a statement still reads it).
    void closingTheDatabaseFinishesAHalfReadQuery() {
        scratch->adminExec("create table muitas (i integer)");
        fillThousandRows();
        scratch->adminExec("insert into muitas select i from tipos");
        // A second Database on the admin connection, so closing it is separate from the test's own
        // database.
        db::Database other("Other", scratch->session());
        other.attach(scratch->adminConnection());
        db::Query q(other);
        q.setText("select i from muitas order by i");
        q.open();
        q.next();
        QCOMPARE(q.fetchedCount(), 2);
        // Closing the database closes its half-read query and drops its rows, finishing the
        // statement so the drop below can run.
        other.close();
        QVERIFY(!q.isActive());
        QCOMPARE(q.fetchedCount(), 0);
        scratch->adminExec("drop table muitas");
    }

    void closingTheDatabaseClosesItsQueries() {
        db::Database other("Other", scratch->session());
        other.attach(scratch->adminConnection());
        db::Query a(other), b(other);
        a.setText("select 1 as x from tipos");
        b.setText("select 2 as x from tipos");
        a.open();
        b.open();
        other.close();
        QVERIFY(!a.isActive());
        QVERIFY(!b.isActive());
        // The attached connection belongs to its owner and stays open.
        QVERIFY(QSqlDatabase::database(scratch->adminConnection(), false).isOpen());
        QSqlQuery still(QSqlDatabase::database(scratch->adminConnection(), false));
        QVERIFY(still.exec("select count(*) from tipos"));
    }

    void attachSharesTheSession() {
        // Something only this connection's session can see.
        scratch->adminExec(postgres() ? "select set_config('fin081.marca', 'host', false)"
                                      : "create temp table marca as select 'host' as v");
        db::Query q(*database);
        q.setText(postgres() ? "select current_setting('fin081.marca') as v" : "select v from temp.marca");
        q.open();
        QCOMPARE(q.field("v").asString(), QString("host"));
    }

    void attachErrors() {
        db::Database d("Lonely", scratch->session());
        // Attaching to an unknown connection name throws and leaves the database Closed.
        QVERIFY_THROWS_EXCEPTION(Error, d.attach("no.such.connection"));
        QCOMPARE(d.state(), db::Database::State::Closed);
        QVERIFY_THROWS_EXCEPTION(Error, scratch->session().database("nothing here"));
        // The session finds the database by name in another case.
        QCOMPARE(&scratch->session().database("data_base"), database);
    }

    void parameterList() {
        db::Database d("Params", scratch->session());
        // Each line is NAME=value; with a name given twice, the first value wins (LANGUAGE reads
        // 2); an empty value still counts as present; a lookup matches the whole name, so "USER"
        // does not find "USER NAME".
        d.setParams({"USER NAME=kaldo", "LANGUAGE=2", "LANGUAGE=3", "DEFAULT COMPANY=", "odd line"});
        QCOMPARE(d.param("USER NAME"), QString("kaldo"));
        QCOMPARE(d.param("language"), QString("2"));
        QVERIFY(d.hasParam("DEFAULT COMPANY"));
        QCOMPARE(d.param("DEFAULT COMPANY"), QString());
        QVERIFY(!d.hasParam("USER"));
    }
};

QTEST_GUILESS_MAIN(TestDbQuery)
#include "tst_db_query.moc"
