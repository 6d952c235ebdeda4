// The error dialog against real errors of the sample database.
#include "connection/U_Datamodule_Library.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/ServerConnection.h"
#include "db/SessionSetup.h"
#include "errors/ErrorBranch.h"
#include "errors/U_Erro.h"
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "frame/Application.h"
#include "frame/InstallationSettings.h"
#include "support/ModalAnswer.h"
#include "support/Paths.h"
#include "support/TestBackend.h"
#include "support/WindowFixture.h"

#include <QClipboard>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStyleOptionMenuItem>
#include <QTest>

using namespace fin081;

namespace {
// Keeps the texts of the menu items it draws, as the user reads them.
class MenuItemTexts : public QProxyStyle {
public:
    // Filled in the order the menu paints its items; drawControl is const, so it casts away const
    // to append.
    QStringList texts;
    // Records the text of each non-separator menu item at the moment it is painted, so the test
    // reads the labels exactly as drawn, shortcut included after a tab.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_MenuItem)
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
                item && item->menuItemType != QStyleOptionMenuItem::Separator)
                const_cast<MenuItemTexts*>(this)->texts << item->text;
        // Always forwards to the base style, so the menu still paints normally and the recording
        // has no visible effect.
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};
} // namespace

// Drives the single global F_Erro dialog created in initTestCase. A ModalAnswer callback reads and
// closes each modal window as it comes up, so the calls that show windows return. The dialog keeps
// its texts between tests, and some tests compare against what an earlier call left.
class TestErrorDialog : public QObject {
    Q_OBJECT
    test::WindowFixture fixture;
    // Kept so lostSessionIsNamedPlainly can open and reopen a second server connection as the same
    // user.
    db::Login login;
    // Restored by that test's scope guard once it has attached the data module to another
    // connection.
    QString host; // the host's connection the data module is attached to

    // Runs a statement that must fail and returns its database Error. An Error of another kind is
    // caught and ignored, and so is a statement that succeeds; both then reach qFatal.
    Error realError(const QString& sql) {
        try {
            db::Query q(fixture.dm().Database1);
            q.setText(sql);
            q.exec();
        } catch (const Error& e) {
            if (e.kind() == Error::Kind::Database)
                return e;
        }
        // qFatal aborts the whole test program, so callers never receive an empty or made-up
        // error.
        qFatal("no database error from: %s", qPrintable(sql));
    }

    // Reads count(*) through the data module's own database, aliased n so the field can be fetched
    // by name; the tests use it to check tables before and after the dialog runs.
    qint64 count(const QString& table) {
        db::Query q(fixture.dm().Database1);
        q.setText("select count(*) as n from " + table);
        q.open();
        return q.field("n").asInteger();
    }

    // Shows the error; returns what the user saw in the dialog (empty when it did not show).
    QString translate(const std::exception& error, bool copy = false) {
        QString shown;
        // Any other modal window is ignored here. The memo is read before the dialog closes,
        // because that is the only point where it is on screen.
        test::ModalAnswer answer([&](QWidget* w) {
            if (w != F_Erro)
                return;
            shown = F_Erro->Memo1->toPlainText();
            // Triggering the copy action puts the technical report on the clipboard; one test
            // checks the clipboard afterwards.
            if (copy)
                F_Erro->Copiarinformaestcnicas1->trigger();
            F_Erro->grab().save(test::besideTheProgram("error-dialog.png"));
            // Closing through SpeedButton1 lets Translate return; without a click the modal dialog
            // would wait for input.
            F_Erro->SpeedButton1->click();
        });
        // If F_Erro never shows, the answer never runs and shown stays empty. This is how the
        // tests tell that an error took another path.
        F_Erro->Translate(nullptr, error);
        return shown;
    }

private slots:
    void initTestCase() {
        FIN081_WINDOWS_OR_SKIP(fixture);
        login = fixture.login();
        host = fixture.hostConnection();
        // Errors nobody hands to the error dialog go to the application's own message box.
        fixture.app().setOnException(nullptr);
        // Company 1 is selected; the duplicate insert and the pending inconsistency row below both
        // use code 1.
        fixture.dm().SetEmpresa(1);
        // One instance serves every test. Private slots run in declaration order, so later tests
        // see what earlier ones left.
        F_Erro = fixture.app().createForm<TF_Erro>();
    }

    void cleanupTestCase() {
        // The global pointer is cleared before the fixture stops, so nothing reaches the dialog
        // after the windows are gone.
        F_Erro = nullptr;
        fixture.stop();
    }

    void showsTheDatabaseMessageAndKeepsTheTechnicalText() {
        const Error error =
            realError("insert into KALDO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (1, 'Duplicada')");
        // The login may not write companies on PostgreSQL; SQLite has no grants.
        const QString expected = fixture.scratch().backend() == test::Backend::Postgres
                                     ? "Usuário sem permissão para esta operação."
                                     : "Registro já cadastrado.";
        // copy is true here, so the clipboard check below sees what the copy action produced.
        QCOMPARE(translate(error, true), expected);
        QCOMPARE(F_Erro->sMensagemTecnica, error.message());
        // The copied report has two headed sections with CRLF line ends and a blank line between
        // them. Example: shown "Registro já cadastrado." gives the heading, that line, an empty
        // line, then the technical heading and the server's message.
        QCOMPARE(QGuiApplication::clipboard()->text(), "****** Mensagem Exibida ******\r\n" + expected +
                                                           "\r\n\r\n"
                                                           "****** Mensagem Técnica ******\r\n" +
                                                           error.message() + "\r\n");
        // Size and frameless window are fixed properties of the form; the screenshot saved by
        // translate shows the same window.
        QCOMPARE(F_Erro->size(), QSize(479, 208));
        QVERIFY(F_Erro->windowFlags() & Qt::FramelessWindowHint);
    }

    void secondErrorOverwritesTheFirst() {
        const Error first =
            realError("insert into KALDO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (2, 'Duplicada')");
        // A missing table gives a different database message from the duplicate key, so the two
        // shown texts must differ.
        const Error second = realError("delete from KALDO_FIS.TABELA_QUE_NAO_EXISTE");
        const QString firstShown = translate(first);
        const QString secondShown = translate(second);
        QVERIFY(!secondShown.isEmpty());
        QVERIFY(secondShown != firstShown);
        QCOMPARE(F_Erro->sMensagemTecnica, second.message());
        // The report is rebuilt for each error, so no trace of the first message remains in it.
        QVERIFY(F_Erro->technicalReport().contains(second.message()));
        QVERIFY(!F_Erro->technicalReport().contains(first.message()));
    }

    // Enter is the context menu's "Fechar", whatever has the focus (not the default button's).
    void enterClosesTheDialog() {
        // Set inside the callback, right after the key press, while Translate is still waiting on
        // the dialog.
        bool closed = false;
        QSignalSpy fechar(F_Erro->Fechar1, &QAction::triggered);
        test::ModalAnswer answer([&](QWidget* w) {
            F_Erro->Memo1->setFocus();
            // The key goes to the memo rather than a button. A default button cannot be what
            // closes the dialog here; the Fechar1 action must be.
            QTest::keyClick(F_Erro->Memo1, Qt::Key_Return);
            closed = !w->isVisible();
        });
        F_Erro->Translate(nullptr, std::runtime_error("ORA-00001: unique constraint violated"));
        QVERIFY(answer.answered());
        QVERIFY(closed);
        // Exactly one trigger: Enter must not both close through the action and fire it again.
        QCOMPARE(fechar.count(), 1);
    }

    // The context menu names the key as the keyboard does, not as Qt calls it ("Return").
    void contextMenuShowsEnter() {
        QStringList drawn;
        bool closedByKeypadEnter = false;
        test::ModalAnswer answer([&](QWidget*) {
            // The style lives on the callback's stack, which is why it is taken off the menu below
            // before the callback ends.
            MenuItemTexts style;
            F_Erro->PopupMenu1->setStyle(&style);
            const QPoint at = F_Erro->Memo1->rect().center();
            // A keyboard-kind context event at the memo's centre opens the popup the way the menu
            // key would.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, at, F_Erro->Memo1->mapToGlobal(at));
            QCoreApplication::sendEvent(F_Erro->Memo1, &event);
            // QTRY_VERIFY polls the event loop, since the popup may become visible only after
            // queued events run.
            QTRY_VERIFY(F_Erro->PopupMenu1->isVisible());
            F_Erro->PopupMenu1->grab(); // paints it
            drawn = style.texts;
            F_Erro->PopupMenu1->close();
            // Restores the default style before the local proxy style is destroyed.
            F_Erro->PopupMenu1->setStyle(nullptr);
            // Either Enter key closes the dialog.
            QTest::keyClick(F_Erro->Memo1, Qt::Key_Enter, Qt::KeypadModifier);
            closedByKeypadEnter = !F_Erro->isVisible();
            // Fallback close, so Translate returns and the assertions report the failure instead
            // of the test hanging.
            if (F_Erro->isVisible())
                F_Erro->SpeedButton1->click();
        });
        F_Erro->Translate(nullptr, std::runtime_error("ORA-00001: unique constraint violated"));
        QVERIFY(answer.answered());
        QVERIFY2(drawn.contains("Fechar\tEnter"), qPrintable(drawn.join(" | ")));
        QVERIFY2(drawn.contains("Copiar informações técnicas"), qPrintable(drawn.join(" | ")));
        QVERIFY(closedByKeypadEnter);
    }

    // The database's message function may answer NULL: the dialog shows an empty message and
    // the technical report still has its five lines.
    void emptyUserMessageStillGivesFiveLines() {
        const QString technical = "ORA-01013: user requested cancel of current operation";
        // A plain runtime_error with this cancel text gets an empty user message, so translate
        // returns an empty string even though the dialog did show.
        QCOMPARE(translate(std::runtime_error(technical.toStdString())), QString());
        QCOMPARE(F_Erro->sMensagemTecnica, technical);
        // The layout keeps its line count with an empty message: the heading, an empty line, a
        // blank line, then the technical section.
        QCOMPARE(F_Erro->technicalReport(), "****** Mensagem Exibida ******\r\n\r\n\r\n"
                                            "****** Mensagem Técnica ******\r\n" +
                                                technical + "\r\n");
    }

    void postingMarker_data() {
        // message is the technical text; posting is whether it counts as an accounting posting
        // error.
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("posting");
        // The rows show that a case-sensitive substring match decides the branch: any position
        // counts, even inside a word, while a changed case or a truncated marker does not.
        QTest::newRow("marker") << "ORA-20001: CTB_ONLINE - lançamento rejeitado" << true;
        QTest::newRow("marker alone") << "CTB_ONLINE" << true;
        QTest::newRow("marker inside a word") << "xCTB_ONLINEx" << true;
        QTest::newRow("lower case") << "falha ctb_online no lançamento" << false;
        QTest::newRow("mixed case") << "Ctb_Online" << false;
        QTest::newRow("cut short") << "CTB_ONLIN" << false;
        QTest::newRow("empty") << "" << false;
    }

    void postingMarker() {
        QFETCH(QString, message);
        QFETCH(bool, posting);
        QCOMPARE(isAccountingPostingError(message), posting);
    }

    void markerIsCaseSensitive() {
        const QString shown = translate(std::runtime_error("falha ctb_online no lançamento"));
        // A lower-case marker takes the ordinary path, so the dialog shows a message and records
        // the technical text.
        QVERIFY(!shown.isEmpty()); // the dialog, not the inconsistency list
        QCOMPARE(F_Erro->sMensagemTecnica, QString("falha ctb_online no lançamento"));
    }

    void postingErrorListsInconsistencies_data() {
        // recorded: a pending row exists; windowFails: building the window throws; shown: the
        // inconsistency window is expected to appear; resetFails: the server refuses the delete
        // that resets the tables.
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<bool>("windowFails");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("resetFails");
        QTest::newRow("rows recorded") << true << false << true << false;
        QTest::newRow("nothing recorded") << false << false << false << false;
        QTest::newRow("window fails") << true << true << false << false;
        QTest::newRow("window and reset fail") << true << true << false << true;
    }

    // The reset statement refused by the server, as a trigger of the administrator's.
    void refuseReset(bool refuse) {
        // Creates the refusing trigger when refuse is true and drops it otherwise, with one form
        // for each backend's SQL.
        const bool postgres = fixture.scratch().backend() == test::Backend::Postgres;
        // PostgreSQL needs a trigger function first; a statement-level trigger then fires once for
        // the whole delete.
        if (refuse && postgres) {
            fixture.scratch().sampleAdminExec(
                "create function kaldo_fis.recusa_zerar() returns trigger language plpgsql as "
                "$$ begin raise exception 'zerar recusado'; end $$");
            fixture.scratch().sampleAdminExec(
                "create trigger recusa_zerar before delete on kaldo_fis.inconsistencia_contabilizacao "
                "for each statement execute function kaldo_fis.recusa_zerar()");
        } else if (refuse) {
            // SQLite raises the abort inline in the trigger body, so a separate function is not
            // needed.
            fixture.scratch().sampleAdminExec(
                "create trigger KALDO_FIS.recusa_zerar before delete on INCONSISTENCIA_CONTABILIZACAO "
                "begin select raise(abort, 'zerar recusado'); end");
        } else if (postgres) {
            // cascade also drops the trigger that depends on the function.
            fixture.scratch().sampleAdminExec("drop function kaldo_fis.recusa_zerar() cascade");
        } else {
            fixture.scratch().sampleAdminExec("drop trigger KALDO_FIS.recusa_zerar");
        }
    }

    void postingErrorListsInconsistencies() {
        QFETCH(bool, recorded);
        QFETCH(bool, windowFails);
        QFETCH(bool, shown);
        QFETCH(bool, resetFails);
        // Inserted only into an empty table, so repeated data rows do not collide on the fixed id
        // 10.
        if (recorded && count("KALDO_FIS.INCONSISTENCIA_PENDENTE") == 0)
            fixture.scratch().sampleAdminExec(
                "insert into KALDO_FIS.INCONSISTENCIA_PENDENTE (ID_INCONSISTENCIA_PENDENTE, "
                "CODIGO_EMPRESA, DATA,"
                " CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) values (10, 1, '2024-03-05', 1, 'Teste', "
                "'T-1', 'x')");
        if (!recorded)
            fixture.dm().Database1.execute("delete from KALDO_FIS.INCONSISTENCIA_PENDENTE");
        // Counted before Translate, so it can be compared with the rows the window's query read.
        const qint64 pending = count("KALDO_FIS.INCONSISTENCIA_PENDENTE");
        if (windowFails) // the company's name cannot be read while the window is made
            fixture.scratch().sampleAdminExec(
                "alter table KALDO_FIS.EMPRESA rename column RAZAO_SOCIAL to RAZAO_SOCIAL_X");
        QString seen;
        int rows = -1;
        // Records the name of any window that comes up. The row count is read while the
        // inconsistency window still exists, then the window is closed so Translate can go on.
        test::ModalAnswer answer([&](QWidget* w) {
            seen = w->objectName();
            if (F_ProcessarContabilizacaoInconsistencia)
                rows = F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia.recordCount();
            w->close();
        });
        // Snapshots of the dialog's texts from the earlier tests, used to show that this branch
        // never fills the dialog.
        const QString technicalBefore = F_Erro->sMensagemTecnica;
        const QString memoBefore = F_Erro->Memo1->toPlainText();
        // The trigger exists only for the span of this Translate call and is removed right after
        // it, ahead of the assertions.
        if (resetFails)
            refuseReset(true);
        bool failed = false;
        QString failure;
        try {
            F_Erro->Translate(nullptr, std::runtime_error("ORA-20001: CTB_ONLINE - lançamento rejeitado"));
        } catch (const Error& e) {
            failed = true;
            failure = e.message();
        }
        if (resetFails)
            refuseReset(false);
        if (windowFails)
            fixture.scratch().sampleAdminExec(
                "alter table KALDO_FIS.EMPRESA rename column RAZAO_SOCIAL_X to RAZAO_SOCIAL");
        // Translate throws exactly when the window cannot be built; it does not throw merely
        // because no row was recorded.
        QCOMPARE(failed, windowFails);
        QCOMPARE(seen, shown ? QString("F_ProcessarContabilizacaoInconsistencia") : QString());
        if (shown)
            QCOMPARE(rows, pending);
        // The window is removed by deferred deletion; only after these events run does the guarded
        // pointer read null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(F_ProcessarContabilizacaoInconsistencia.isNull());
        // The dialog's own texts are not touched by this branch.
        QCOMPARE(F_Erro->sMensagemTecnica, technicalBefore);
        QCOMPARE(F_Erro->Memo1->toPlainText(), memoBefore);
        // The refused reset leaves the accounting table filled, so it is emptied here once the
        // trigger is gone, keeping later rows independent.
        if (resetFails) {
            // The window's failure still reaches the user, the reset's travels with it.
            QVERIFY2(failure.contains("RAZAO_SOCIAL"), qPrintable(failure));
            QVERIFY2(failure.contains("zerar recusado"), qPrintable(failure));
            fixture.dm().Database1.execute("delete from KALDO_FIS.INCONSISTENCIA_CONTABILIZACAO");
            return;
        }
        // Reset in every case.
        QCOMPARE(count("KALDO_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
        QCOMPARE(count("KALDO_FIS.INCONSISTENCIA_PENDENTE"), 0);
    }

    // A second error while the dialog is open waits until the first is closed.
    void errorWhileOpenIsShownAfterwards() {
        QStringList technical, shown;
        std::unique_ptr<test::ModalAnswer> next;
        // The second Translate runs while the first dialog is still modal. It must leave the
        // dialog's texts untouched, which the two pairs of entries recorded here show.
        test::ModalAnswer first([&](QWidget*) {
            technical << F_Erro->sMensagemTecnica;
            shown << F_Erro->Memo1->toPlainText();
            F_Erro->Translate(nullptr, std::runtime_error("falha desconhecida do segundo erro"));
            technical << F_Erro->sMensagemTecnica;
            shown << F_Erro->Memo1->toPlainText();
            // Armed only now, so it catches the second showing, which comes after the first dialog
            // closes, not the current one.
            next = std::make_unique<test::ModalAnswer>([&](QWidget*) {
                technical << F_Erro->sMensagemTecnica;
                F_Erro->SpeedButton1->click();
            });
            // Closing the first dialog is what lets the waiting second error show.
            F_Erro->SpeedButton1->click();
        });
        F_Erro->Translate(nullptr, std::runtime_error("ORA-00001: unique constraint violated"));
        QVERIFY(next && next->answered());
        QCOMPARE(technical, QStringList({"ORA-00001: unique constraint violated",
                                         "ORA-00001: unique constraint violated",
                                         "falha desconhecida do segundo erro"}));
        // Only two shown entries are recorded, because the second answer reads just the technical
        // text.
        QCOMPARE(shown, QStringList({"Registro já cadastrado.", "Registro já cadastrado."}));
        QVERIFY(!F_Erro->isVisible());
    }

    // The server closes the session (an administrator, a restart): the error dialog says so
    // plainly on that failure and on every later one, since only the host can connect again;
    // once it has, the next statement runs.
    void lostSessionIsNamedPlainly() {
        if (!test::postgres())
            QSKIP("a SQLite file has no server session to lose");
        // A separate server connection, so terminating its backend does not end the host's own
        // session.
        const QString lost = fixture.scratch().openHostConnection(login);
        fixture.dm().Database1.attach(lost);
        // Unhandled exceptions go to F_Erro, as in the running application, so guarded failures
        // show the dialog; the guard below undoes this.
        fixture.app().setOnException(
            [](QObject* sender, const std::exception& e) { F_Erro->Translate(sender, e); });
        // Runs on every exit, including an early return from a failed QVERIFY, and puts back the
        // handler and the host connection.
        const auto restore = qScopeGuard([&] {
            fixture.app().setOnException(nullptr);
            fixture.dm().Database1.attach(host);
        });
        // false means the connection is looked up without being opened; the pid is read on the
        // very session that will be terminated.
        QSqlQuery pid(QSqlDatabase::database(lost, false));
        QVERIFY(pid.exec("select pg_backend_pid()") && pid.next());
        // The second argument is a wait in milliseconds, so the call returns once the backend has
        // ended or the wait runs out.
        fixture.scratch().sampleAdminExec(
            QString("select pg_terminate_backend(%1, 5000)").arg(pid.value(0).toLongLong()));

        // What the user sees of a statement run from a window's event: the windows that come up
        // (name, text, technical text or details), or the count it read.
        const auto run = [&] {
            QStringList seen;
            test::ModalAnswer answer([&](QWidget* w) {
                if (w == F_Erro) {
                    seen << w->objectName() << F_Erro->Memo1->toPlainText() << F_Erro->sMensagemTecnica;
                    F_Erro->SpeedButton1->click();
                } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
                    seen << w->objectName() << box->text() << box->detailedText();
                    box->close();
                } else {
                    seen << w->objectName();
                    w->close();
                }
            });
            // The query runs inside guarded, as it would from a window's event. A failure shows up
            // in seen as windows; a success shows up as the count.
            guarded(nullptr, [&] {
                db::Query q(fixture.dm().Database1);
                q.setText("select count(*) as n from kaldo_mat.fornecedor");
                q.open();
                seen << QString("rows %1").arg(q.field("n").asInteger());
            });
            return seen;
        };
        const QString plainly = "A conexão com o banco de dados foi perdida. Feche o relatório e conecte-se "
                                "novamente ao sistema antes de tentar outra vez.";
        const QStringList first = run();
        const QStringList second = run();
        QVERIFY2(first.mid(0, 2) == QStringList({"F_Erro", plainly}), qPrintable(first.join(" | ")));
        // The driver words a terminated session differently depending on timing, so any of the
        // three texts is accepted.
        QVERIFY2(first.value(2).contains(
                     QRegularExpression("terminating connection due to administrator command|"
                                        "server closed the connection|no connection to the server")),
                 qPrintable(first.join(" | ")));
        // Again: the same words, and the technical text still says what is wrong.
        QVERIFY2(second.mid(0, 2) == QStringList({"F_Erro", plainly}), qPrintable(second.join(" | ")));
        // On the later failure the technical text names the lost session rather than repeating the
        // server's wording.
        QVERIFY2(second.value(2).contains("session is lost"), qPrintable(second.join(" | ")));

        // The host connects again under the name it handed over, its session set up as it does.
        db::closeServerConnection(lost);
        // Reopened under the same name, so the data module, still attached to it, uses the new
        // session.
        db::openServerConnection(db::Dialect::postgresql(), lost, login);
        {
            // A throwaway session and database, scoped so they go away once the new connection has
            // been set up with the role password for company 1.
            db::Session session;
            db::Database database(QStringLiteral("Host"), session);
            database.attach(lost);
            db::setUpSession(database, InstallationSettings::load().rolePassword, 1);
        }
        // After reconnecting, no window comes up and the query reads the sample table's 9
        // suppliers.
        QCOMPARE(run(), QStringList({"rows 9"}));
    }

    void errorInsideTheHandlerEndsInThePlainBox() {
        fixture.app().setOnException(
            [](QObject* sender, const std::exception& e) { F_Erro->Translate(sender, e); });
        // With the driver set to NONE, the handler's own database work fails while it is handling
        // the error below.
        fixture.dm().Database1.close();
        fixture.dm().Database1.setDriverName("NONE"); // the database is out of reach now
        QString text, details;
        // Only a QMessageBox is expected here; the error dialog must not appear.
        test::ModalAnswer answer([&](QWidget* w) {
            text = w->objectName() + ": " + qobject_cast<QMessageBox*>(w)->text();
            details = qobject_cast<QMessageBox*>(w)->detailedText();
            w->close();
        });
        // The thrown error goes through the handler set above; the handler's own failure then ends
        // in the default box.
        guarded(nullptr, [] { throw Error::database("ORA-03113: end-of-file on communication channel"); });
        // The user sees what failed; the details hold both texts.
        QCOMPARE(text, QString("DefaultErrorBox: ORA-03113: end-of-file on communication channel"));
        QVERIFY2(details.contains("ORA-03113: end-of-file on communication channel"), qPrintable(details));
        // The driver failure from the handler appears only in the details, next to the original
        // message.
        QVERIFY2(details.contains("Unknown database driver"), qPrintable(details));
        fixture.app().setOnException(nullptr);
    }
};

// Creates the application and runs the private slots in declaration order. The shared dialog's
// state carries from one test to the next.
QTEST_MAIN(TestErrorDialog)
#include "tst_error_dialog.moc"
