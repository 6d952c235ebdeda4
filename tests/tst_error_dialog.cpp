// The error dialog against real errors of the sample database.
#include "connection/U_Datamodule_Library.h"
#include "db/Error.h"
#include "db/Query.h"
#include "errors/U_Erro.h"
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "frame/Application.h"
#include "support/ModalAnswer.h"
#include "support/TestBackend.h"

#include <QClipboard>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

using namespace fin081;

// Runs the error dialog F_Erro against errors the sample database really raises, on the backend
// this run tests.
class TestErrorDialog : public QObject {
    Q_OBJECT
    std::unique_ptr<test::ScratchDatabase> scratch;
    std::unique_ptr<TApplication> app;
    // Parented to app in initTestCase, so it is deleted with the application.
    TDataModule_Library* dm = nullptr;

    // Returns the error the statement throws. A statement that succeeds aborts the whole run,
    // since the test then has no error to check.
    db::DatabaseError realError(const QString& sql) {
        try {
            db::Query q(dm->Database1);
            q.setText(sql);
            q.exec();
        } catch (const db::DatabaseError& e) {
            return e;
        }
        qFatal("no error from: %s", qPrintable(sql));
    }

    qint64 count(const QString& table) {
        db::Query q(dm->Database1);
        q.setText("select count(*) as n from " + table);
        q.open();
        return q.field("n").asInteger();
    }

    // Runs as the sample's superuser. On failure QVERIFY2 returns from this helper only, and the
    // calling test goes on.
    void admin(const QString& sql) {
        QSqlQuery q(QSqlDatabase::database(scratch->sampleAdminConnection(), false));
        QVERIFY2(q.exec(sql), qPrintable(sql));
    }

    // Shows the error; returns what the user saw in the dialog (empty when it did not show).
    QString translate(const std::exception& error, bool copy = false) {
        QString shown;
        test::ModalAnswer answer([&](QWidget* w) {
            // Any other modal widget is left unanswered.
            if (w != F_Erro)
                return;
            shown = F_Erro->Memo1->toPlainText();
            if (copy)
                F_Erro->Copiarinformaestcnicas1->trigger();
            // A screenshot of each shown dialog is saved next to the test binary.
            F_Erro->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("error-dialog.png"));
            F_Erro->SpeedButton1->click();
        });
        F_Erro->Translate(nullptr, error);
        return shown;
    }

private slots:
    void initTestCase() {
        // Order matters: the sample and its host connection exist before the data module attaches
        // to that connection and picks company 1. F_Erro is created last so its queries find the
        // module.
        FIN081_SCRATCH_OR_SKIP(scratch);
        const db::Login login = scratch->createSample();
        const QString host = scratch->openHostConnection(login);
        app = std::make_unique<TApplication>();
        dm = new TDataModule_Library(app.get());
        dm->Database1.attach(host);
        dm->SetEmpresa(1);
        F_Erro = app->createForm<TF_Erro>();
    }

    void cleanupTestCase() {
        // F_Erro is a global pointer into the application's forms; it is cleared before the
        // application and its forms are destroyed.
        F_Erro = nullptr;
        app.reset();
        scratch.reset();
    }

    void showsTheDatabaseMessageAndKeepsTheTechnicalText() {
        // Company 1 exists in the sample, so the insert always fails, with a duplicate key on
        // SQLite or a missing grant on PostgreSQL.
        const db::DatabaseError error =
            realError("insert into KALDO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (1, 'Duplicada')");
        // The login may not write companies on PostgreSQL; SQLite has no grants.
        const QString expected = scratch->backend() == test::Backend::Postgres
                                     ? "Usuário sem permissão para esta operação."
                                     : "Registro já cadastrado.";
        QCOMPARE(translate(error, true), expected);
        QCOMPARE(F_Erro->sMensagemTecnica, error.message());
        // The copied report is the shown text and the technical text under their two headers, each
        // line ended with CRLF and a blank line between the sections.
        QCOMPARE(QGuiApplication::clipboard()->text(), "****** Mensagem Exibida ******\r\n" + expected +
                                                           "\r\n\r\n"
                                                           "****** Mensagem Técnica ******\r\n" +
                                                           error.message() + "\r\n");
        QCOMPARE(F_Erro->size(), QSize(479, 208));
        QVERIFY(F_Erro->windowFlags() & Qt::FramelessWindowHint);
    }

    void secondErrorOverwritesTheFirst() {
        const db::DatabaseError first =
            realError("insert into KALDO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (2, 'Duplicada')");
        const db::DatabaseError second = realError("delete from KALDO_FIS.TABELA_QUE_NAO_EXISTE");
        const QString firstShown = translate(first);
        const QString secondShown = translate(second);
        QVERIFY(!secondShown.isEmpty());
        QVERIFY(secondShown != firstShown);
        QCOMPARE(F_Erro->sMensagemTecnica, second.message());
        QVERIFY(F_Erro->technicalReport().contains(second.message()));
        QVERIFY(!F_Erro->technicalReport().contains(first.message()));
    }

    void enterClosesTheDialog() {
        bool closed = false;
        test::ModalAnswer answer([&](QWidget* w) {
            QTest::keyClick(w, Qt::Key_Return);
            // Read inside the callback, right after the key press, while the modal loop still
            // runs.
            closed = !w->isVisible();
        });
        F_Erro->Translate(nullptr, std::runtime_error("ORA-00001: unique constraint violated"));
        QVERIFY(answer.answered());
        QVERIFY(closed);
    }

    void emptyUserMessageStillGivesFiveLines() {
        // A message the database maps to nothing it knows gets its fallback; an empty memo
        // must still give five lines.
        F_Erro->Memo1->clear();
        F_Erro->sMensagemTecnica = "x";
        // With an empty memo the five CRLFs are the first header's, the empty memo line's, the
        // blank line's, the second header's and the "x" line's.
        QCOMPARE(F_Erro->technicalReport().count("\r\n"), 5);
        QVERIFY(F_Erro->technicalReport().startsWith("****** Mensagem Exibida ******\r\n\r\n\r\n"));
    }

    void markerIsCaseSensitive() {
        // Lower-case ctb_online must not open the inconsistency window that upper-case CTB_ONLINE
        // does further down.
        const QString shown = translate(std::runtime_error("falha ctb_online no lançamento"));
        QVERIFY(!shown.isEmpty()); // the dialog, not the inconsistency list
        QCOMPARE(F_Erro->sMensagemTecnica, QString("falha ctb_online no lançamento"));
    }

    void postingErrorListsInconsistencies_data() {
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<bool>("windowFails");
        QTest::addColumn<bool>("shown");
        QTest::newRow("rows recorded") << true << false << true;
        QTest::newRow("nothing recorded") << false << false << false;
        QTest::newRow("window fails") << true << true << false;
    }

    void postingErrorListsInconsistencies() {
        QFETCH(bool, recorded);
        QFETCH(bool, windowFails);
        QFETCH(bool, shown);
        // A pending row is inserted only when there is none, since an earlier case may have left
        // the table empty.
        if (recorded && count("KALDO_FIS.INCONSISTENCIA_PENDENTE") == 0)
            admin("insert into KALDO_FIS.INCONSISTENCIA_PENDENTE (ID_INCONSISTENCIA_PENDENTE, "
                  "CODIGO_EMPRESA, DATA,"
                  " CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) values (10, 1, '2024-03-05', 1, 'Teste', "
                  "'T-1', 'x')");
        if (!recorded)
            dm->Database1.execute("delete from KALDO_FIS.INCONSISTENCIA_PENDENTE");
        const qint64 pending = count("KALDO_FIS.INCONSISTENCIA_PENDENTE");
        if (windowFails) // the company's name cannot be read while the window is made
            admin("alter table KALDO_FIS.EMPRESA rename column RAZAO_SOCIAL to RAZAO_SOCIAL_X");
        QString seen;
        int rows = -1;
        // Records the name of whatever modal window appears and, if the inconsistency window
        // exists, how many rows its query holds.
        test::ModalAnswer answer([&](QWidget* w) {
            seen = w->objectName();
            if (F_ProcessarContabilizacaoInconsistencia)
                rows = F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia.recordCount();
            w->close();
        });
        bool failed = false;
        try {
            // The upper-case CTB_ONLINE marker sends Translate to the inconsistency window instead
            // of the dialog.
            F_Erro->Translate(nullptr, std::runtime_error("ORA-20001: CTB_ONLINE - lançamento rejeitado"));
        } catch (const db::DatabaseError&) {
            failed = true;
        }
        // Renamed back before any comparison, because a failed QCOMPARE returns at once and would
        // leave the column renamed for later tests.
        if (windowFails)
            admin("alter table KALDO_FIS.EMPRESA rename column RAZAO_SOCIAL_X to RAZAO_SOCIAL");
        QCOMPARE(failed, windowFails);
        QCOMPARE(seen, shown ? QString("F_ProcessarContabilizacaoInconsistencia") : QString());
        if (shown)
            QCOMPARE(rows, pending);
        // The window is released with deleteLater, so pending deletions are run before its guarded
        // pointer is checked for null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(F_ProcessarContabilizacaoInconsistencia.isNull());
        // Reset in every case.
        QCOMPARE(count("KALDO_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
        QCOMPARE(count("KALDO_FIS.INCONSISTENCIA_PENDENTE"), 0);
    }

    void errorInsideTheHandlerEndsInThePlainBox() {
        // The handler now sends errors through Translate, which needs the database that the next
        // two lines make unreachable.
        app->setOnException([](QObject* sender, const std::exception& e) { F_Erro->Translate(sender, e); });
        dm->Database1.close();
        dm->Database1.setDriverName("NONE"); // the database is out of reach now
        QString text;
        test::ModalAnswer answer([&](QWidget* w) {
            // Only a QMessageBox is expected here; its object name and text show which fallback
            // was reached.
            text = w->objectName() + ": " + qobject_cast<QMessageBox*>(w)->text();
            w->close();
        });
        guarded(nullptr, [] { throw db::DatabaseError("ORA-03113: end-of-file on communication channel"); });
        QVERIFY2(text.startsWith("DefaultErrorBox: Unknown database driver"), qPrintable(text));
        // Restores the plain handler. A failed QVERIFY2 above returns first, so the handler stays
        // set in that case.
        app->setOnException(nullptr);
    }
};

// QTEST_MAIN builds the QApplication the widgets need before running the slots in order.
QTEST_MAIN(TestErrorDialog)
#include "tst_error_dialog.moc"
