// The host program's command line and the database URLs it takes.
#include "db/Error.h"
#include "host/CommandLine.h"
#include "host/DatabaseUrl.h"

#include <QTest>

using namespace fin081;
using host::CommandLine;

class TestHostCli : public QObject {
    Q_OBJECT

private slots:
    void refusedUrls_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shown");
        QTest::newRow("another scheme") << "mysql://root:secret@localhost/x"
                                        << "'mysql'";
        QTest::newRow("no scheme, no keywords") << "localhost"
                                                << "'?'";
        // What stands before "://" is shown only when it is a scheme: here it holds a password.
        QTest::newRow("login before the scheme mark") << "root:secret@host://x"
                                                      << "'?'";
    }
    void refusedUrls() {
        QFETCH(QString, url);
        QFETCH(QString, shown);
        try {
            host::checkDatabaseUrl(url);
            QFAIL("accepted");
        } catch (const Error& e) {
            QVERIFY2(e.message().startsWith("Unknown kind of database " + shown), qPrintable(e.message()));
            QVERIFY(!e.message().contains("secret"));
        }
    }

    // libpq cannot read them: refused before any message could repeat the password.
    void malformedUrls_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("reason");
        QTest::newRow("bad escape in the password") << "postgresql://u:SECRET%zz@h/x"
                                                    << "invalid percent-encoded token: \"…\"";
        QTest::newRow("unclosed IPv6 host")
            << "postgresql://u:SECRET@[::1:5432/x"
            << "end of string reached when looking for matching \"]\" in IPv6 host address in URI: \"…\"";
        QTest::newRow("bad escape in the query") << "postgres://h/x?password=SECRET%zz"
                                                 << "invalid percent-encoded token: \"…\"";
        QTest::newRow("unterminated keyword value") << "host=h password='SECRET"
                                                    << "unterminated quoted string in connection info string";
        QTest::newRow("a word without its keyword") << "host=h SECRET"
                                                    << "missing \"=\" after \"…\" in connection info string";
        QTest::newRow("unknown keyword") << "host=h SECRETKEY=x"
                                         << "invalid connection option \"…\"";
    }
    void malformedUrls() {
        QFETCH(QString, url);
        QFETCH(QString, reason);
        try {
            host::checkDatabaseUrl(url);
            QFAIL("accepted");
        } catch (const Error& e) {
            QCOMPARE(e.message(), "The database address is malformed: " + reason +
                                      " (the address is not repeated, as it may hold a password)");
        }
    }

    void serverNames_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("login");
        QTest::newRow("sqlite") << "sqlite:/data/sample"
                                << "/data/sample"
                                << "KALDO";
        QTest::newRow("url") << "postgresql://postgres:secret@db:5433/Fin-081"
                             << "postgresql://db:5433/Fin-081"
                             << "kaldo_app_fin_081";
        QTest::newRow("login in the query")
            << "postgres://db/fin?sslmode=disable&password=secret&user=postgres"
            << "postgres://db/fin?sslmode=disable"
            << "kaldo_app_fin";
        // libpq reads "password = x" and quoted values: none of it stays.
        QTest::newRow("keywords spaced and quoted")
            << "host=db\tpassword = secret dbname='fin 081' user='post gres' sslmode=disable"
            << "host=db dbname='fin 081' sslmode=disable"
            << "kaldo_app_fin_081";
        QTest::newRow("keywords") << "host=/tmp port=5432 dbname=amostra user=postgres password=secret"
                                  << "host=/tmp port=5432 dbname=amostra"
                                  << "kaldo_app_amostra";
    }
    void serverNames() {
        QFETCH(QString, url);
        host::checkDatabaseUrl(url);
        QTEST(host::serverNameOf(url), "server");
        QTEST(host::defaultLoginOf(url), "login");
    }

    void commandLines_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        QTest::newRow("run by default") << QStringList{} << "";
        QTest::newRow("sample") << QStringList{"sample", "--scale", "tiny", "--db", "sqlite:/x"} << "";
        QTest::newRow("report to CSV") << QStringList{"report", "--csv", "a.csv"} << "";
        QTest::newRow("report to standard output") << QStringList{"report", "--csv", "-"} << "";
        QTest::newRow("unknown option") << QStringList{"--nope"} << "Unknown option 'nope'.";
        QTest::newRow("unknown command") << QStringList{"print"} << "unknown command 'print'";
        QTest::newRow("report without output")
            << QStringList{"report"}
            << "report: choose an output: --csv FILE, --pdf FILE, --png FILE or --xlsx FILE";
        QTest::newRow("code too large")
            << QStringList{"report", "--csv", "a", "--supplier", "1000000000"}
            << "--supplier: '1000000000' is not a code (a whole number, 0 for all)";
        QTest::newRow("not a date") << QStringList{"report", "--csv", "a", "--from", "2024-02-30"}
                                    << "--from: '2024-02-30' is not a date (YYYY-MM-DD)";
        QTest::newRow("documents without CSV") << QStringList{"report", "--pdf", "a", "--documents-csv", "d"}
                                               << "--documents-csv: goes with --csv FILE";
        // Every date any backend holds, and none beyond.
        QTest::newRow("first and last days")
            << QStringList{"report", "--csv", "a", "--from", "0001-01-01", "--to", "9999-12-31"} << "";
        QTest::newRow("year before 1") << QStringList{"report", "--csv", "a", "--from=-0001-01-01"}
                                       << "--from: '-0001-01-01' is not a date (YYYY-MM-DD)";
        QTest::newRow("negative base") << QStringList{"report", "--csv", "a", "--base=-2024-03-31"}
                                       << "--base: '-2024-03-31' is not a date (YYYY-MM-DD)";
        QTest::newRow("repeated option")
            << QStringList{"report", "--csv", "a", "--csv", "b"} << "--csv: given more than once";
        QTest::newRow("repeated flag")
            << QStringList{"sample", "--replace", "--replace"} << "--replace: given more than once";
        QTest::newRow("repeated default")
            << QStringList{"--company", "1", "--company=2"} << "--company: given more than once";
        QTest::newRow("stray word") << QStringList{"report", "extra", "--csv", "a"}
                                    << "report: unexpected argument 'extra'";
        QTest::newRow("stray address") << QStringList{"sample", "postgresql://u:SECRET@h/x"}
                                       << "sample: unexpected argument (not shown: it may hold a password)";
        QTest::newRow("address for a command")
            << QStringList{"host=h password=SECRET"} << "unknown command (not shown: it may hold a password)";
        QTest::newRow("scale to report")
            << QStringList{"report", "--csv", "a", "--scale", "tiny"} << "--scale: not an option of report";
        QTest::newRow("screenshot to report") << QStringList{"report", "--csv", "a", "--screenshot", "s.png"}
                                              << "--screenshot: not an option of report";
        QTest::newRow("language to report") << QStringList{"report", "--csv", "a", "--language", "2"}
                                            << "--language: not an option of report";
        QTest::newRow("output to run") << QStringList{"run", "--csv", "a"} << "--csv: not an option of run";
        QTest::newRow("period to run")
            << QStringList{"--from", "2024-01-01"} << "--from: not an option of run";
        QTest::newRow("replace to report")
            << QStringList{"report", "--csv", "a", "--replace"} << "--replace: not an option of report";
        QTest::newRow("company to sample")
            << QStringList{"sample", "--company", "1"} << "--company: not an option of sample";
        QTest::newRow("run company not a number")
            << QStringList{"run", "--company", "abc"}
            << "--company: 'abc' is not a code (a whole number, 0 for all)";
        QTest::newRow("run company negative")
            << QStringList{"--company=-1"} << "--company: '-1' is not a code (a whole number, 0 for all)";
        QTest::newRow("run company too large")
            << QStringList{"run", "--company", "99999999999999999999"}
            << "--company: '99999999999999999999' is not a code (a whole number, 0 for all)";
        QTest::newRow("run language 9")
            << QStringList{"run", "--language", "9"} << "--language: '9' is not one of 1, 2, 3";
    }
    void commandLines() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, refusal);
        try {
            host::parseCommandLine(QStringList{"fin081"} + arguments);
            QCOMPARE(QString(), refusal);
        } catch (const host::UsageError& e) {
            QCOMPARE(e.message, refusal);
        }
    }

    void runChoices() {
        const CommandLine line =
            host::parseCommandLine({"fin081", "--company", "007", "--language", "3", "--db", "sqlite:/x"});
        QCOMPARE(line.command, CommandLine::Command::Run);
        QCOMPARE(line.run.company, QString("7"));
        QCOMPARE(line.run.language, QString("3"));
        QCOMPARE(line.run.database, QString("sqlite:/x"));
    }

    void reportChoices() {
        const CommandLine line = host::parseCommandLine(
            {"fin081", "report", "--company", "0", "--supplier", "12", "--from", "2024-01-01", "--advances",
             "both", "--order", "alphabetic", "--form", "sintetico", "--pdf", "s.pdf", "--db", "sqlite:/x"});
        QCOMPARE(line.command, CommandLine::Command::Report);
        const auto& c = line.report.choices;
        QCOMPARE(c.company, std::optional<double>(0));
        QCOMPARE(line.report.sessionCompany, QString("0"));
        QCOMPARE(c.supplier, 12.0);
        QCOMPARE(c.from, std::optional<QDate>(QDate(2024, 1, 1)));
        QVERIFY(c.pending && c.compensated);
        QCOMPARE(c.ordering, advance_tracking::Ordering::Alphabetic);
        QCOMPARE(c.form, advance_tracking::ReportForm::Synthetic);
        QCOMPARE(c.pdf, QString("s.pdf"));
        QCOMPARE(line.report.database, QString("sqlite:/x"));
    }
};

QTEST_GUILESS_MAIN(TestHostCli)
#include "tst_host_cli.moc"
