// The library frame on a real database: the parameter hand-off, DBSync, the data module's
// session setup and the shared routines.
#include "connection/SharedRoutines.h"
#include "connection/U_Datamodule_Library.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Session.h"
#include "errors/U_Erro.h"
#include "frame/Application.h"
#include "library/Lifecycle.h"
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "reports/advance_tracking/U_RelAcompanhamentoAdiantFornec.h"
#include "support/Execute.h"
#include "support/ModalAnswer.h"
#include "support/Paths.h"
#include "support/ReportWindowRuns.h"
#include "support/TestBackend.h"
#include "windows/C_Print_Form5.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTranslator>

using namespace fin081;

using Rows = QList<QPair<QString, QVariant>>; // name, c_value (n_value is the position)

namespace {
// A host's own translation of one of Qt's texts.
class HostTexts : public QTranslator {
public:
    // Answers only QPlatformTheme's "Cancel". For every other text it gives an empty string, which
    // counts as untranslated, so the text comes from other translators or the source.
    QString translate(const char* context, const char* sourceText, const char*, int) const override {
        return qstrcmp(context, "QPlatformTheme") == 0 && qstrcmp(sourceText, "Cancel") == 0
                   ? QStringLiteral("Cancel (host)")
                   : QString();
    }
    // It loads no file, so QTranslator's default isEmpty would report it as empty.
    bool isEmpty() const override { return false; }
};

// Descriptors of this process open on files under folder.
int filesOpenUnder(const QString& folder) {
    // Canonical path plus "/", so a sibling folder such as "folder2" is not counted. Each entry of
    // /proc/self/fd is a link to a file the process holds open (Linux only).
    const QString prefix = QFileInfo(folder).canonicalFilePath() + u'/';
    int count = 0;
    for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::Files | QDir::System))
        if (fd.symLinkTarget().startsWith(prefix))
            ++count;
    return count;
}
} // namespace

class TestLibraryFrame : public QObject {
    Q_OBJECT
    std::unique_ptr<test::ScratchDatabase> scratch;
    db::Login login;
    QString hostConnection;
    db::Session hostSession;
    std::unique_ptr<db::Database> host;

    // Empties the whole session table first. Row i gets n_value i, or order[i] when order is
    // given, so order must then be as long as rows. A null value is written as NULL.
    void writeRows(const Rows& rows, const QList<double>& order = {}) {
        test::execute(*host, "delete from kaldo.kaldo_session");
        db::Query q(*host);
        q.setText("insert into kaldo.kaldo_session (name, c_value, n_value) values (:n, :v, :o)");
        for (qsizetype i = 0; i < rows.size(); ++i) {
            q.param("n").setString(rows[i].first);
            if (rows[i].second.isNull())
                q.param("v").setNull(db::ParamType::String);
            else
                q.param("v").setString(rows[i].second.toString());
            // The hand-off reads rows in n_value order, which these values set.
            q.param("o").setFloat(order.isEmpty() ? double(i) : order[i]);
            q.exec();
        }
    }

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        FIN081_SCRATCH_OR_SKIP(scratch);
        login = scratch->createSample();
        hostConnection = scratch->openHostConnection(login);
        host = std::make_unique<db::Database>("Host", hostSession);
        host->attach(hostConnection);
    }

    void cleanupTestCase() {
        host.reset();
        scratch.reset();
    }

    void handOff_data() {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QList<double>>("order");
        QTest::addColumn<QStringList>("params");
        // Each row gives the session rows, their n_value order and the list expected back. For
        // example, B at 20 and A at 10 come back as A=1, B=2. Only names that begin with
        // upper-case "*BDE*" are hand-off rows, and "*BDE*" is removed wherever it occurs in the
        // name.
        QTest::newRow("empty table") << Rows{} << QList<double>{} << QStringList{};
        QTest::newRow("ascending n_value")
            << Rows{{"*BDE*B", "2"}, {"*BDE*A", "1"}} << QList<double>{20, 10} << QStringList{"A=1", "B=2"};
        QTest::newRow("duplicates kept in order")
            << Rows{{"*BDE*LANGUAGE", "3"}, {"*BDE*LANGUAGE", "2"}} << QList<double>{2, 1}
            << QStringList{"LANGUAGE=2", "LANGUAGE=3"};
        QTest::newRow("prefix removed anywhere, blanks kept")
            << Rows{{"*BDE*USER*BDE* NAME", "kaldo"}} << QList<double>{} << QStringList{"USER NAME=kaldo"};
        QTest::newRow("null value") << Rows{{"*BDE*SCHEMA CACHE DIR", QVariant()}} << QList<double>{}
                                    << QStringList{"SCHEMA CACHE DIR="};
        QTest::newRow("foreign rows") << Rows{{"OTHER", "x"}, {"*bde*LANGUAGE", "2"}, {"X*BDE*A", "y"}}
                                      << QList<double>{} << QStringList{};
    }

    void handOff() {
        QFETCH(Rows, rows);
        QFETCH(QList<double>, order);
        QFETCH(QStringList, params);
        writeRows(rows, order);
        // Each hand-off row yields exactly one entry, so the rows left are the foreign ones: rows
        // minus params. "foreign rows", for instance, keeps all 3.
        QCOMPARE(lifecycle::takeSessionParameters(*host), params);
        // Only the hand-off rows are consumed.
        db::Query left(*host);
        left.setText("select count(*) as n from kaldo.kaldo_session where substr(name, 1, 5) = '*BDE*'");
        left.open();
        QCOMPARE(left.field("n").asInteger(), 0);
        left.close();
        left.setText("select count(*) as n from kaldo.kaldo_session");
        left.open();
        QCOMPARE(left.field("n").asInteger(), rows.size() - params.size());
    }

    void language_data() {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<int>("language");
        // The language is 1 when missing, empty or not a number; 7 is taken as it stands, and of
        // two LANGUAGE entries the first wins.
        QTest::newRow("missing") << QStringList{"USER NAME=x"} << 1;
        QTest::newRow("empty") << QStringList{"LANGUAGE="} << 1;
        QTest::newRow("not a number") << QStringList{"LANGUAGE=es"} << 1;
        QTest::newRow("Spanish") << QStringList{"LANGUAGE=2"} << 2;
        QTest::newRow("English") << QStringList{"LANGUAGE=3"} << 3;
        QTest::newRow("unchecked") << QStringList{"LANGUAGE=7"} << 7;
        QTest::newRow("first of two") << QStringList{"LANGUAGE=3", "LANGUAGE=2"} << 3;
    }

    void language() {
        QFETCH(QStringList, params);
        QFETCH(int, language);
        QCOMPARE(int(lifecycle::languageOf(params)), language);
    }

    void dbSyncTakesOverParametersAndLanguage() {
        lifecycle::load();
        writeRows({{"*BDE*LANGUAGE", "2"}, {"*BDE*DEFAULT COMPANY", "3"}});
        // The parameters keep n_value order. Attached means the library works on the host's
        // connection, and LANGUAGE 2 gives Spanish.
        lifecycle::dbSync(hostConnection);
        QCOMPARE(DataModule_Library->Database1.params(), QStringList({"LANGUAGE=2", "DEFAULT COMPANY=3"}));
        QCOMPARE(DataModule_Library->Database1.state(), db::Database::State::Attached);
        QCOMPARE(DataModule_Library->siLangDispatcher_Main.activeLanguage(), Language::Spanish);
        // Again, with nothing handed over: the list empties and the language falls back.
        lifecycle::dbSync(hostConnection);
        QCOMPARE(DataModule_Library->Database1.params(), QStringList());
        QCOMPARE(DataModule_Library->siLangDispatcher_Main.activeLanguage(), Language::Portuguese);
        lifecycle::libExit();
        QVERIFY(!DataModule_Library);
        lifecycle::unload();
        // Unloading the library leaves the host's connection open.
        QVERIFY(QSqlDatabase::database(hostConnection, false).isOpen());
    }

    // After DBSync an error in a library window reaches the error dialog with the database's
    // message for it.
    void dbSyncInstallsTheErrorDialog() {
        lifecycle::load();
        lifecycle::dbSync(hostConnection);
        auto* window = TApplication::instance()->createForm<QDialog>();
        QString seen, message;
        test::ModalAnswer answer([&](QWidget* w) {
            seen = w->objectName();
            if (w == F_Erro)
                message = F_Erro->Memo1->toPlainText();
            w->close();
        });
        // guarded runs the lambda in the window and shows what it throws. ModalAnswer records the
        // modal that appears and closes it.
        guarded(window, [] { throw Error("ORA-00001: unique constraint violated"); });
        QCOMPARE(seen, QString("F_Erro"));
        // The database's text ORA-00001 reaches the user as the library's message for it.
        QCOMPARE(message, QString("Registro já cadastrado."));
        lifecycle::libExit();
        lifecycle::unload();
    }

    // After LibExit the entry points refuse with a clear error; a second LibExit does nothing.
    void entryPointsAfterLibExit() {
        lifecycle::load();
        QVERIFY(F_PesquisaGlobal && F_PesquisaGlobal2 && F_PesquisaGlobal5 && F_PesquisaGlobal5Report &&
                F_Erro && DataModule_Library);
        lifecycle::dbSync(hostConnection);
        lifecycle::libExit();
        QVERIFY(!F_PesquisaGlobal && !F_PesquisaGlobal2 && !F_PesquisaGlobal5);
        QVERIFY(!F_Erro);
        QVERIFY(!DataModule_Library);
        // The multi-select lookup stays with its owner until unload.
        QVERIFY(F_PesquisaGlobal5Report);
        // Outside any try: a throw from this second LibExit would fail the test.
        lifecycle::libExit();
        for (const auto& call : std::initializer_list<std::function<void()>>{
                 [&] { lifecycle::dbSync(hostConnection); }, [] { lifecycle::showReport(true); }}) {
            try {
                call();
                QFAIL("an entry point worked after LibExit");
            } catch (const std::exception& e) {
                // Each refusal names LibExit.
                QVERIFY2(QString::fromUtf8(e.what()).contains("LibExit"), e.what());
            }
        }
        lifecycle::unload();
        // A new load starts afresh.
        lifecycle::load();
        lifecycle::dbSync(hostConnection);
        lifecycle::libExit();
        lifecycle::unload();
    }

    // What LibExit leaves behind for windows still open: the plain error box, and no translator
    // of the library on the application object.
    void libExitTakesOffErrorDialogAndTranslators() {
        // Written beside the application, where the library reads its translation file at DBSync.
        QFile file(QDir(QCoreApplication::applicationDirPath()).filePath("traducaodevexpress.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[1]\n&Copy=&Copiar\n");
        file.close();
        lifecycle::load();
        writeRows({{"*BDE*LANGUAGE", "2"}});
        lifecycle::dbSync(hostConnection);
        // A report-parameter window left open, its message boxes in Spanish.
        auto* window =
            TApplication::instance()->createForm<TF_Print_Form5>(&DataModule_Library->siLangDispatcher_Main);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // While a library window is active, texts come from that file, from the library's Spanish
        // dialog texts and from Qt's translation.
        QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QString("&Copiar"));
        QCOMPARE(QCoreApplication::translate("MsgDlg", "Cancel"), QString("Cancelar"));
        // Qt's own dialogs in the session's language, from Qt's translation.
        QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QString("Imprimir"));

        // The host's own window, with the host's own translation, keeps the host's texts.
        HostTexts hostTexts;
        QCoreApplication::installTranslator(&hostTexts);
        QWidget hostWindow;
        hostWindow.show();
        hostWindow.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&hostWindow));
        // With the host's window active, the host's translator answers, and the library's texts
        // are not used.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Cancel (host)"));
        QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QString("&Copy"));
        QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QString("Print"));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // Reactivating the library's window brings its translations back: they follow the active
        // window.
        QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QString("&Copiar"));
        QCoreApplication::removeTranslator(&hostTexts);

        lifecycle::libExit();
        file.remove();
        // After LibExit and with the file gone, the source texts return even though the library's
        // window is still open.
        QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QString("&Copy"));
        QCOMPARE(QCoreApplication::translate("MsgDlg", "Cancel"), QString("Cancel"));

        QString box, text;
        test::ModalAnswer answer([&](QWidget* w) {
            box = w->objectName();
            if (auto* m = qobject_cast<QMessageBox*>(w))
                text = m->text();
            w->close();
        });
        // After LibExit, errors reach the plain box with the raw message.
        guarded(window, [] { throw Error("falha depois do LibExit"); });
        QCOMPARE(box, QString("DefaultErrorBox"));
        QCOMPARE(text, QString("falha depois do LibExit"));
        lifecycle::unload();
    }

    // After a report the host can close its own connection and open it again: the library
    // leaves no statement prepared on it (SQLite refuses to close a handle that has one, and Qt
    // then drops the handle with the sample's files still open).
    void reportLeavesTheHostConnectionClosable() {
        const bool postgres = test::postgres();
        // Under SQLite the scratch server name is a folder, and the files open under it are
        // counted before the connection is opened.
        const int filesBefore = postgres ? 0 : filesOpenUnder(scratch->serverName());
        // A fresh host connection, so closing it at the end leaves hostConnection for the other
        // tests.
        const QString connection = scratch->openHostConnection(login);
        lifecycle::load();
        // LibExit and unload run even when a QCOMPARE below returns early.
        const auto unload = qScopeGuard([] {
            lifecycle::libExit();
            lifecycle::unload();
        });
        lifecycle::dbSync(connection);
        int pages = 0;
        test::ModalAnswer answer([&](QWidget* w) {
            if (auto* window = qobject_cast<TF_RelAcompanhamentoAdiantFornec*>(w)) {
                window->DBLookupComboBox1->setCurrentIndex(window->DBLookupComboBox1->findText("<Todas>"));
                const QDate march(2024, 3, 31);
                // The analytic form for 01/01/2024 to 31/03/2024, with all companies, previewed to
                // its last page.
                test::fillIn(*window, {"analytic", true, false, true, true, QDate(2024, 1, 1), march, march});
                pages = test::previewToTheEnd(*window).pages;
            }
            w->close();
        });
        lifecycle::showReport(true);
        QCOMPARE(pages, 2);
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        if (postgres) {
            QSqlQuery prepared(db);
            // pg_prepared_statements lists the session's prepared statements; any left over is
            // listed with the first 60 characters of its text.
            QVERIFY(prepared.exec("select name, statement from pg_prepared_statements"));
            QStringList left;
            while (prepared.next())
                left << prepared.value(0).toString() + ": " + prepared.value(1).toString().left(60);
            QVERIFY2(left.isEmpty(), qPrintable(left.join('\n')));
        }
        db.close();
        // Closing must raise no error. Under SQLite the count of open files must then match the
        // count from before.
        QVERIFY2(!db.lastError().isValid(), qPrintable(db.lastError().text()));
        if (!postgres)
            QCOMPARE(filesOpenUnder(scratch->serverName()), filesBefore);
    }

    void ownConnectionRunsTheSessionSetup_data() {
        QTest::addColumn<QString>("defaultCompany");
        QTest::addColumn<int>("company");
        // "12" gives company 12; an empty text or one that is not a number gives 1.
        QTest::newRow("12") << "12" << 12;
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("not a number") << "x" << 1;
    }

    void ownConnectionRunsTheSessionSetup() {
        QFETCH(QString, defaultCompany);
        QFETCH(int, company);
        // Built directly, without lifecycle. The DEFAULT COMPANY parameter is replaced before
        // EmpresaPadrao, the first routine, runs.
        TApplication app;
        TDataModule_Library dm(&app);
        QStringList params = dm.Database1.params();
        params.replaceInStrings(QRegularExpression("^DEFAULT COMPANY=.*"),
                                "DEFAULT COMPANY=" + defaultCompany);
        dm.Database1.setParams(params);
        QCOMPARE(EmpresaPadrao().toInt(), company);
        // Connected, not Attached: the data module opened a connection of its own.
        QCOMPARE(dm.Database1.state(), db::Database::State::Connected);
        QCOMPARE(UsuarioBanco(), login.user);
    }

    void attachedConnectionKeepsTheHostSession() {
        // Company 2 is set in the host's session before the data module attaches to it.
        test::execute(*host, "select KALDO.PKG_KALDO.SET_EMPRESA(:c) from dual", {{"c", 2}});
        TApplication app;
        TDataModule_Library dm(&app);
        dm.Database1.setParams({"DEFAULT COMPANY=3"});
        dm.Database1.attach(hostConnection);
        // Attached, EmpresaPadrao reads the host session's company, not the DEFAULT COMPANY=3
        // parameter.
        QCOMPARE(EmpresaPadrao().toInt(), 2);
        dm.SetEmpresa(3);
        dm.Database1.close();
        // The company was set in the host's own session.
        db::Query q(*host);
        q.setText("select KALDO.PKG_KALDO.GET_EMPRESA EMPRESA from dual");
        q.open();
        QCOMPARE(q.field(0).asInteger(), 3);
    }

    void failingSetupStopsAndIsNotRepeated() {
        // A wrong role password: the first statement fails, the others do not run, and the
        // connection stays open without a second try.
        const QByteArray settingsPath = qgetenv("FIN081_SETTINGS");
        // A copy of the installation settings with a wrong role password, saved beside the
        // original.
        fin081::InstallationSettings wrong = fin081::InstallationSettings::load(settingsPath);
        wrong.rolePassword = "NOTTHEROLEPASSWORD";
        const QString wrongPath = QFileInfo(settingsPath).dir().filePath("wrong-role.ini");
        wrong.save(wrongPath);
        qputenv("FIN081_SETTINGS", wrongPath.toUtf8());
        TApplication app;
        TDataModule_Library dm(&app);
        // The variable is restored right after construction, so the data module must read its
        // settings while it is being built.
        qputenv("FIN081_SETTINGS", settingsPath);
        try {
            EmpresaPadrao();
            QFAIL("the setup did not fail");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), Error::Kind::Database);
            // The message carries the database's code and never the password.
            QVERIFY2(e.message().contains("ORA-01979"), qPrintable(e.message()));
            QVERIFY(!e.message().contains("NOTTHEROLEPASSWORD"));
        }
        QCOMPARE(dm.Database1.state(), db::Database::State::Connected);
        // The failed setup is not tried again, and the company stays 0.
        QCOMPARE(EmpresaPadrao().toInt(), 0); // the company statement never ran
    }

    void wrongPasswordIsNotShown() {
        TApplication app;
        TDataModule_Library dm(&app);
        QStringList params = dm.Database1.params();
        params.replaceInStrings(QRegularExpression("^PASSWORD=.*"), "PASSWORD=Wr0ngSecretXYZ");
        dm.Database1.setParams(params);
        try {
            DataHoraServidor();
            QFAIL("logged in with a wrong password");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), Error::Kind::Database);
            QVERIFY2(!e.message().contains("Wr0ngSecretXYZ"), qPrintable(e.message()));
            QVERIFY2(!e.nativeText().contains("Wr0ngSecretXYZ"), qPrintable(e.nativeText()));
            QVERIFY(!e.message().isEmpty());
        }
        // A refused login leaves the connection Closed, and neither the message nor the native
        // text carries the password.
        QCOMPARE(dm.Database1.state(), db::Database::State::Closed);
    }

    void routines() {
        // A fresh host session: no company set yet.
        const QString bare = scratch->openHostConnection(login);
        TApplication app;
        TDataModule_Library dm(&app);
        dm.Database1.attach(bare);
        // A bare session has company 0 and no logo.
        QCOMPARE(EmpresaPadrao(), QVariant(0));
        QVERIFY(LogotipoEmpresa().isNull());
        const qint64 drift = DataHoraServidor().secsTo(QDateTime::currentDateTime());
        // Server time must be within 5 seconds of the local clock, with milliseconds cut to 0.
        QVERIFY2(qAbs(drift) <= 5, qPrintable(QString::number(drift)));
        QCOMPARE(DataHoraServidor().time().msec(), 0);

        QCOMPARE(NomeEmpresa(1), QString("ARAUCáRIA ALIMENTOS S.A."));
        QCOMPARE(NomeEmpresa(999), QString());
        // Companies 1 and 2 have a logo in the sample; company 3 has none.
        dm.SetEmpresa(1);
        QVERIFY(!LogotipoEmpresa().isNull());
        dm.SetEmpresa(2);
        QVERIFY(!LogotipoEmpresa().isNull());
        dm.SetEmpresa(3);
        QVERIFY(LogotipoEmpresa().isNull());

        const QString table = "KALDO_MAT.FORNECEDOR";
        // Arguments are the table, the result column, the key column, an extra condition and the
        // key. The double 103.0 and the integer 103 find the same row; with UF = 'SP', an unknown
        // code or a null key, the result is null.
        QCOMPARE(BuscaDescricao(table, "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "", 103.0).toString(),
                 QString("Metalúrgica Campos Gerais Ltda."));
        QCOMPARE(
            BuscaDescricao(table, "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "UF = 'PR'", QVariant(103)).toString(),
            QString("Metalúrgica Campos Gerais Ltda."));
        QVERIFY(BuscaDescricao(table, "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "UF = 'SP'", 103.0).isNull());
        QVERIFY(BuscaDescricao(table, "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "", 5555.0).isNull());
        QVERIFY(BuscaDescricao(table, "NOME_FANTASIA", "CODIGO_FORNECEDOR", "", QVariant()).isNull());
        // A cleared code field: an empty text finds nothing, as NULL does.
        QVERIFY(BuscaDescricao(table, "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "", QString("")).isNull());
        dm.Database1.close();
    }

    void routinesThatNeedNoDatabase() {
        // A database with driver "NONE" gives the routines no working connection.
        db::Database nowhere("Data_Base");
        nowhere.setDriverName("NONE");
        // Zero or a negative code gives "<Todas>" without touching the database; a positive code
        // needs it and throws.
        QCOMPARE(NomeEmpresa(0), QString("<Todas>"));
        QCOMPARE(NomeEmpresa(-3), QString("<Todas>"));
        QVERIFY_THROWS_EXCEPTION(Error, NomeEmpresa(1));
        QVERIFY(LogotipoEmpresa().isNull()); // never fails
    }

    void translationFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("errorBox");
        QTest::addColumn<QString>("copy");
        // Absent file: the source text and no box. A readable file with a comment line gives
        // "&Copiar". A line that is not a translation brings up an error box and leaves the source
        // text.
        QTest::newRow("absent") << QByteArray() << false << "&Copy";
        QTest::newRow("valid") << QByteArray("; grid texts\n[1]\n&Copy=&Copiar\n[2]\n&Copy=C&opiar\n")
                               << false << "&Copiar";
        QTest::newRow("unreadable") << QByteArray("[1]\nnot a translation line\n") << true << "&Copy";
    }

    void translationFile() {
        QFETCH(QByteArray, content);
        QFETCH(bool, errorBox);
        QFETCH(QString, copy);
        // This test program lives in a folder of its own: it is the host's folder here.
        QFile file(test::besideTheProgram("traducaodevexpress.ini"));
        // Removed first, so a file left by an earlier row is not read.
        file.remove();
        if (!content.isEmpty()) {
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
            file.close();
        }
        TApplication app;
        QString shown;
        test::ModalAnswer answer([&](QWidget* w) {
            shown = w->objectName();
            w->close();
        });
        {
            TDataModule_Library dm(&app);
            // Any box appears while the data module is being built, and ModalAnswer records its
            // name.
            QCOMPARE(shown.isEmpty(), !errorBox);
            // The library's translations serve its own windows.
            QWidget* window = app.createForm<QWidget>();
            window->show();
            QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), copy);
            delete window;
        }
        // With the data module destroyed, its translations are gone.
        QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QString("&Copy"));
        file.remove();
    }
};

QTEST_MAIN(TestLibraryFrame)
#include "tst_library_frame.moc"
