// The supplier-advance report window when the database fails in the middle of a run, over the
// tiny sample: on PostgreSQL the session's server process is terminated, or a statement runs
// into the server's statement timeout; on SQLite another writer holds the file locked. Each
// fault strikes while the main query runs, while a title's documents are read, or once the
// first page is shown and the next ones are being made. The error reaches the error dialog,
// the preview shows no page of a broken run, the window stays usable, and once the host has a
// working connection again the next run prints the whole report (the figures of the layouts'
// test). The timing is made, not waited for: a lock another connection holds makes the
// statement wait, and a watcher with its own connection terminates the session it sees waiting.
#include "connection/U_Datamodule_Library.h"
#include "db/Query.h"
#include "db/ServerConnection.h"
#include "db/SessionSetup.h"
#include "engine/ReportPageSource.h"
#include "errors/U_Erro.h"
#include "frame/Application.h"
#include "frame/InstallationSettings.h"
#include "reports/advance_tracking/U_RelAcompanhamentoAdiantFornec.h"
#include "support/TestBackend.h"
#include "support/WindowFixture.h"
#include "ui/QueryModel.h"
#include "ui/ReportViewer.h"
#include "ui/SpeedButton.h"
#include "windows/U_Preview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

using namespace fin081;
using Window = TF_RelAcompanhamentoAdiantFornec;

namespace {

enum class Fault { Terminated, Timeout, Locked };
enum class Moment { MainQuery, Documents, Pages };

void exec(const QString& connection, const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(QSqlDatabase::database(connection, false));
    bool done = false;
    if (values.isEmpty()) {
        done = q.exec(sql); // LOCK cannot be prepared
    } else {
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        done = q.exec();
    }
    if (!done)
        QFAIL(qPrintable(sql + ": " + q.lastError().text()));
}

QVariant value(const QString& connection, const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(connection, false));
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

// Terminates the server process of one session as soon as it waits for a lock; the text of
// the statement it was running is kept. Its own connection lives in its own thread.
class Terminator {
public:
    Terminator(const QString& conninfo, qint64 pid)
        : thread_([this, conninfo, pid] { run(conninfo, pid); }) {}
    ~Terminator() {
        stop_ = true;
        thread_.join();
    }
    Terminator(const Terminator&) = delete;
    Terminator& operator=(const Terminator&) = delete;

    QString statement() const {
        const std::lock_guard lock(mutex_);
        return statement_;
    }

private:
    void run(const QString& conninfo, qint64 pid) {
        const QString name = QStringLiteral("faults.terminator");
        try {
            db::openServerConnection(db::Dialect::postgresql(), name,
                                     {conninfo, QStringLiteral("postgres"), {}, {}});
        } catch (const std::exception& e) {
            const std::lock_guard lock(mutex_);
            statement_ = QStringLiteral("no connection: ") + QString::fromUtf8(e.what());
            return;
        }
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            QSqlQuery waiting(db);
            waiting.prepare(QStringLiteral(
                "select query from pg_stat_activity where pid = ? and wait_event_type = 'Lock'"));
            QElapsedTimer timer;
            timer.start();
            while (!stop_ && !timer.hasExpired(20000)) {
                waiting.addBindValue(pid);
                if (waiting.exec() && waiting.next()) {
                    {
                        const std::lock_guard lock(mutex_);
                        statement_ = waiting.value(0).toString();
                    }
                    QSqlQuery terminate(db);
                    terminate.prepare(QStringLiteral("select pg_terminate_backend(?)"));
                    terminate.addBindValue(pid);
                    terminate.exec();
                    break;
                }
                QThread::msleep(5);
            }
        }
        db::closeServerConnection(name);
    }

    std::atomic<bool> stop_ = false;
    mutable std::mutex mutex_;
    QString statement_;
    std::thread thread_;
};

// What the user saw of one run: the error texts (the dialog's technical text, or the plain
// error box's), and the preview's pages when it closed.
struct Seen {
    QStringList errors;
    QStringList userMessages; // what the error dialog showed
    int previews = 0;
    int pages = -1;         // pages made when the preview closed
    bool complete = false;  // whether those were the whole report
    QStringList texts;      // every text of every page, when complete
    bool shownPage = false; // whether the preview showed a page
};

// Answers the modal windows of a run: the error dialog and the plain error box by OK, the
// preview once its first page shows (or a failure was answered): atFirstPage runs then, and
// the last page is asked for before the preview closes.
class Answers {
public:
    Answers(Seen& seen, std::function<void()> atFirstPage)
        : seen_(seen)
        , atFirstPage_(std::move(atFirstPage)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start();
    }

private:
    void answer() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        if (auto* dialog = qobject_cast<TF_Erro*>(w)) {
            seen_.errors << dialog->sMensagemTecnica;
            seen_.userMessages << dialog->Memo1->toPlainText();
            dialog->SpeedButton1->click();
            failed_ = true;
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            seen_.errors << box->text();
            box->buttons().first()->click();
            failed_ = true;
        } else if (auto* preview = qobject_cast<TF_Preview*>(w)) {
            if (!failed_ && !lastPageDone_) {
                if (asked_ || preview->ppViewer1->absolutePageNo() != 1)
                    return;
                // The last page is asked for from the event loop: this timer does not fire
                // again while its handler runs, and an error dialog may come meanwhile.
                asked_ = true;
                if (atFirstPage_)
                    std::exchange(atFirstPage_, {})();
                QTimer::singleShot(0, preview, [this, preview] {
                    QTest::mouseClick(preview->SpeedButton6, Qt::LeftButton);
                    lastPageDone_ = true;
                });
                return;
            }
            seen_.previews++;
            auto* source = dynamic_cast<engine::ReportPageSource*>(preview->ppViewer1->source());
            seen_.shownPage = preview->ppViewer1->absolutePageNo() > 0;
            seen_.pages = source ? source->pageCount() : -1;
            seen_.complete = source && source->complete();
            if (seen_.complete)
                for (int n = 1; n <= seen_.pages; ++n)
                    seen_.texts += source->generator().page(n)->allTexts();
            preview->close();
            failed_ = asked_ = lastPageDone_ = false;
        } else {
            seen_.errors << "unexpected window " + w->objectName();
            w->close();
        }
    }

    Seen& seen_;
    std::function<void()> atFirstPage_;
    QTimer timer_;
    bool failed_ = false;
    bool asked_ = false;
    bool lastPageDone_ = false;
};

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Moment)

class TestReportFaults : public QObject {
    Q_OBJECT
    test::WindowFixture fixture;
    db::Login login;
    QString host; // the host's connection, which the data module is attached to
    QString locker = QStringLiteral("faults.locker");
    bool locked = false;

    qint64 backendPid() { return value(host, QStringLiteral("select pg_backend_pid()")).toLongLong(); }

    // The host's own connection again, under the name the library was handed, with its
    // session set up as the host does it.
    void reopenHostConnection() {
        db::closeServerConnection(host);
        db::openServerConnection(test::postgres() ? db::Dialect::postgresql() : db::Dialect::sqlite(), host,
                                 login);
        db::Session session;
        db::Database database(QStringLiteral("Host"), session);
        database.attach(host);
        db::setUpSession(database, InstallationSettings::load().rolePassword, 1);
    }

    // Another connection takes the titles' table for itself: statements that read it wait.
    void lockTitles() {
        locked = true;
        if (test::postgres()) {
            QVERIFY(QSqlDatabase::database(locker, false).transaction());
            exec(locker, QStringLiteral("LOCK TABLE kaldo_fin.titulo_pagar IN ACCESS EXCLUSIVE MODE"));
        } else {
            exec(locker, QStringLiteral("BEGIN EXCLUSIVE"));
        }
    }

    void unlockTitles() {
        if (!std::exchange(locked, false))
            return;
        if (test::postgres())
            QSqlDatabase::database(locker, false).rollback();
        else
            QSqlQuery(QSqlDatabase::database(locker, false)).exec(QStringLiteral("ROLLBACK"));
    }

    std::unique_ptr<Window> showWindow() {
        auto w = std::make_unique<Window>(nullptr);
        w->show();
        QTest::qWait(0);
        const int all = w->DBLookupComboBox1->findText(QStringLiteral("<Todas>"));
        w->DBLookupComboBox1->setCurrentIndex(all);
        w->cxDateEdit1->setDate(QDate(2024, 1, 1));
        w->cxDateEdit2->setDate(QDate(2024, 3, 31));
        w->cxDateEdit3->setDate(QDate(2024, 3, 31));
        w->cxCheckBox2->setChecked(true);
        return w;
    }

    // Runs the report through Visualiza; atFirstPage runs once the first page shows.
    Seen run(Window* w, std::function<void()> atFirstPage = {}) {
        Seen seen;
        Answers answers(seen, std::move(atFirstPage));
        QTest::mouseClick(w->B_Visualiza, Qt::LeftButton);
        return seen;
    }

private slots:
    void initTestCase() {
        FIN081_WINDOWS_OR_SKIP(fixture);
        login = fixture.login();
        host = fixture.hostConnection();
        // As DBSync does: errors of the windows go to the error dialog.
        F_Erro = fixture.app().createForm<TF_Erro>();
        fixture.app().setOnException(
            [](QObject* sender, const std::exception& error) { F_Erro->Translate(sender, error); });
        if (test::postgres()) {
            db::openServerConnection(db::Dialect::postgresql(), locker,
                                     {fixture.scratch().sampleTarget(), QStringLiteral("postgres"), {}, {}});
        } else {
            // The writer holds the file of the titles' schema; the host waits a quarter second
            // for a lock before it gives up, not the five seconds of a server.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), locker);
            db.setDatabaseName(fixture.scratch().serverName() + QStringLiteral("/KALDO_FIN.db"));
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            QVERIFY(db.open());
            exec(host, QStringLiteral("PRAGMA busy_timeout = 250"));
        }
    }

    void cleanupTestCase() {
        F_Erro = nullptr;
        if (QSqlDatabase::contains(locker))
            db::closeServerConnection(locker);
        fixture.stop();
    }

    void cleanup() { unlockTitles(); }

    void faultDuringRun_data() {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<Moment>("moment");
        QTest::addColumn<QString>("message"); // what the error says, as a pattern
        // What the error dialog showed: the database's text for it, or its own plain words
        // for a session the server closed (the database cannot word it then).
        QTest::addColumn<QString>("userMessage");
        const QString fallback = QStringLiteral(
            "Ocorreu um erro no banco de dados. Copie as informações técnicas e contate o suporte.");
        const QString lost = QStringLiteral("A conexão com o banco de dados foi perdida. Feche o relatório e "
                                            "conecte-se novamente ao sistema antes de tentar outra vez.");
        const QList<std::pair<const char*, Moment>> moments{
            {"main query", Moment::MainQuery}, {"documents", Moment::Documents}, {"pages", Moment::Pages}};
        for (const auto& [name, moment] : moments) {
            if (test::postgres()) {
                QTest::newRow(qPrintable(QStringLiteral("terminated, %1").arg(name)))
                    << Fault::Terminated << moment
                    << (moment == Moment::Pages ? "server closed the connection|no connection to the server"
                                                : "terminating connection due to administrator command")
                    << lost;
                QTest::newRow(qPrintable(QStringLiteral("statement timeout, %1").arg(name)))
                    << Fault::Timeout << moment << "canceling statement due to statement timeout" << fallback;
            } else {
                QTest::newRow(qPrintable(QStringLiteral("locked, %1").arg(name)))
                    << Fault::Locked << moment << "database is locked"
                    << "Registro em uso por outro usuário. Tente novamente.";
            }
        }
    }

    void faultDuringRun() {
        QFETCH(Fault, fault);
        QFETCH(Moment, moment);
        QFETCH(QString, message);
        QFETCH(QString, userMessage);
        if (fault == Fault::Timeout) {
            // Set for the login on the server: the host's next session has it.
            fixture.scratch().sampleAdminExec(
                QStringLiteral("ALTER ROLE %1 SET statement_timeout = '1s'").arg(login.user));
            reopenHostConnection();
        }
        const auto resetTimeout = qScopeGuard([&] {
            if (fault == Fault::Timeout) {
                fixture.scratch().sampleAdminExec(
                    QStringLiteral("ALTER ROLE %1 RESET statement_timeout").arg(login.user));
                reopenHostConnection();
            }
        });
        const auto w = showWindow();
        std::unique_ptr<Terminator> terminator;
        // The fault: a lock that makes the next statement over the titles wait, and for a
        // terminated session the watcher that ends it while it waits.
        const auto strike = [&] {
            if (fault == Fault::Terminated && moment == Moment::Pages) {
                const qint64 pid = backendPid();
                // Waits until the process has gone.
                exec(locker, QStringLiteral("select pg_terminate_backend(?, 5000)"), {pid});
                return;
            }
            if (fault == Fault::Terminated)
                terminator = std::make_unique<Terminator>(fixture.scratch().sampleTarget(), backendPid());
            lockTitles();
        };
        // Documents: once the titles are read, before the first statement for their documents
        // (a server reads several titles' documents in one).
        int documents = 0;
        bool struck = false;
        w->queries.Q_SubRelatorio.setAfterOpen([&](db::Query&) { ++documents; });
        w->queries.Q_Relatorio.setAfterOpen([&](db::Query&) {
            if (moment == Moment::Documents && !std::exchange(struck, true))
                strike();
        });
        if (moment == Moment::MainQuery)
            strike();
        // After the first page, the next titles' documents are read again once what was read
        // ahead with the first page's is past its age: a user reads the page before going on.
        const auto strikeAndRead = [&] {
            strike();
            QThread::msleep(
                static_cast<unsigned long>(advance_tracking::AdvanceReportQueries::kReadAheadAge.count()) +
                100);
        };
        const Seen failed =
            run(w.get(), moment == Moment::Pages ? std::function<void()>(strikeAndRead) : nullptr);
        w->queries.Q_SubRelatorio.setAfterOpen({});
        w->queries.Q_Relatorio.setAfterOpen({});
        unlockTitles();

        QCOMPARE(failed.errors.size(), 1);
        // Where it struck: before any title's documents, or once the first page's nine titles
        // had theirs.
        if (moment == Moment::Pages)
            QCOMPARE_GE(documents, 9);
        else
            QCOMPARE(documents, 0);
        QVERIFY2(failed.errors[0].contains(QRegularExpression(message)), qPrintable(failed.errors[0]));
        QCOMPARE(failed.userMessages, QStringList{userMessage});
        if (terminator) {
            const QString statement = terminator->statement();
            terminator.reset();
            // The main query, or the documents. query (its text names each).
            QVERIFY2(moment == Moment::MainQuery ? statement.contains("PRG7879 2")
                                                 : statement.contains("PRG7879 1"),
                     qPrintable(statement));
        }
        // No page of the broken run: a failure before the first page closes the preview after
        // the error; a later one leaves only the complete pages made before it.
        QCOMPARE(failed.previews, moment == Moment::Pages ? 1 : 0);
        QVERIFY(!failed.complete);
        QCOMPARE(failed.pages, moment == Moment::Pages ? 1 : -1);
        QCOMPARE(failed.shownPage, moment == Moment::Pages);
        QVERIFY(w->isVisible());

        if (fault == Fault::Terminated) {
            // The host finds its session gone and connects again under the same name.
            reopenHostConnection();
        }
        const Seen again = run(w.get());
        QCOMPARE(again.errors, QStringList());
        QCOMPARE(again.previews, 1);
        QVERIFY(again.complete);
        QCOMPARE(again.pages, 2);
        // The figures of the layouts' test, each band's texts in their order.
        const QString texts = again.texts.join(u' ');
        for (const char* text :
             {"Fornecedor: 101 - Cooperativa Agroindustrial Vale do Iguaçu",
              "Total: 20.250,00 3.000,00 4.000,00 13.250,00", "Fornecedor: 106 - João Carlos Ferreira",
              "TOTAL 83.804,25 25.662,40 6.492,25 51.649,60"})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), qPrintable(texts));
    }

    // The host opens its own connection object again (PostgreSQL: the same driver, a new
    // session) without the library having seen it fail: the statements the last run kept
    // prepared are not in the new session.
    void hostReopensItsConnection() {
        if (!test::postgres())
            QSKIP("a SQLite connection opened again has not the sample's schemas attached");
        const auto w = showWindow();
        QCOMPARE(run(w.get()).pages, 2);
        QSqlDatabase db = QSqlDatabase::database(host, false);
        db.close();
        QVERIFY(db.open());
        db::Session session;
        db::Database database(QStringLiteral("Host"), session);
        database.attach(host);
        db::setUpSession(database, InstallationSettings::load().rolePassword, 1);
        const Seen again = run(w.get());
        QCOMPARE(again.errors, QStringList());
        QVERIFY(again.complete);
        QCOMPARE(again.pages, 2);
    }
};

QTEST_MAIN(TestReportFaults)
#include "tst_report_faults.moc"
