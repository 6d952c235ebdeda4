// A report-parameter window previewing a real report: the preview window over the report
// engine, its keys, printing to PDF from the preview, and a report that fails.
#include "db/Database.h"
#include "db/Query.h"
#include "db/SqliteConnection.h"
#include "db/SqliteServer.h"
#include "engine/Report.h"
#include "frame/Application.h"
#include "support/ModalAnswer.h"
#include "support/Paths.h"
#include "support/Pdf.h"
#include "support/PrintDialogAnswer.h"
#include "support/Reports.h"
#include "support/TestBackend.h"
#include "ui/ReportViewer.h"
#include "ui/SpeedButton.h"
#include "windows/C_Print_Form5.h"
#include "windows/NumEdit.h"
#include "windows/U_Preview.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QPrintDialog>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <thread>

using namespace fin081;

namespace {
// A list of items, 5 mm a row.
engine::Layout itemList() {
    // Builds the layout every test here previews or prints. It has a 10 mm page header carrying
    // one label and a 5 mm detail band with two fields, inside 10 mm margins. It reads the "itens"
    // pipeline, which ListWindow binds to its query under the same name. The three pages expected
    // for 120 rows follow from these heights.
    engine::Layout layout;
    layout.name = QStringLiteral("Itens");
    layout.pipeline = QStringLiteral("itens");
    layout.page.margins = {10, 10, 10, 10};
    layout.pageHeader.height = 10;
    layout.pageHeader.elements = {test::label(QStringLiteral("LISTA DE ITENS"), 0, 0.5, 100)};
    layout.detail.height = 5;
    layout.detail.elements = {test::field(QStringLiteral("ITEM"), 0, 0.5, 20),
                              test::field(QStringLiteral("NOME"), 25, 0.5, 100)};
    return layout;
}

// Other windows (an error box) are answered at once.
bool firstPageShown(QWidget* window) {
    // Serves as a ModalAnswer predicate. A failed cast means the modal window is not a preview, so
    // it matches at once. A preview matches only once its viewer reports page 1, so the answer
    // runs after the first page is drawn and not while the preview is still empty.
    auto* preview = qobject_cast<TF_Preview*>(window);
    return !preview || preview->ppViewer1->absolutePageNo() == 1;
}

// A report window that previews its list.
class ListWindow : public TF_Print_Form5 {
public:
    // Members are built in declaration order, so the query exists before the report. The SQL is
    // set on the query first, and the query is then bound to the report under "itens", the
    // pipeline name itemList uses.
    explicit ListWindow(db::Database& database, const QString& sql)
        : query(database)
        , report(itemList()) {
        // Each test passes its own SQL. The name of a missing table, or the recursive list in
        // kLongList, is how the failing and the long cases are made.
        query.setText(sql);
        report.setPipeline(QStringLiteral("itens"), query);
    }
    db::Query query;
    engine::Report report;

protected:
    // Runs the base handler first, then forces screen output before handing the report to Preview.
    // Every Visualiza therefore opens on the screen device, even after a test switched the report
    // to PDFFile during an earlier run.
    void B_VisualizaClick(QObject* Sender) override {
        TF_Print_Form5::B_VisualizaClick(Sender);
        report.output().deviceType = QStringLiteral("Screen");
        Preview(Sender, &report);
    }
    // Keeps PrintReport's result. cancellingAPrintLeavesNoFile reads it to tell a finished print
    // (true) from a cancelled one (false).
    void B_ImprimeClick(QObject*) override { printed = PrintReport(&report); }

public:
    bool printed = false;
};
// Calls back on each paint event of the preview's widgets.
class PaintClock : public QObject {
public:
    // The callback runs synchronously inside eventFilter, so it can read a clock at the moment
    // each paint is delivered.
    explicit PaintClock(std::function<void()> onPaint)
        : onPaint_(std::move(onPaint)) {}

protected:
    // Installed on the application, so it sees the events of every object. Only paints of widgets
    // whose top-level window is a TF_Preview reach the callback. Returning false lets each paint
    // carry on as normal.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && qobject_cast<TF_Preview*>(widget->window()))
            onPaint_();
        return false;
    }

private:
    std::function<void()> onPaint_;
};

// 100 000 items, about 1 900 pages: long enough to show its progress.
const QString kLongList = QStringLiteral(
    "with recursive n(item) as (select 1 union all select item + 1 from n where item < 100000) "
    "select item, 'Item número ' || item as nome from n order by item");

// Counts the entries of /proc/self/fd, one per open file descriptor of this process. A count taken
// before a cancelled print must equal the count taken after it.
int openDescriptors() {
    return int(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}
// Counts the paint events of the preview's widgets.
class PreviewPaints : public QObject {
public:
    // Raised by eventFilter on each preview paint. The exception handler in
    // aLockedTableShowsTheErrorAndClosesThePreview copies it at the moment the error arrives.
    int count = 0;

protected:
    // Applies the same test as PaintClock, a paint of a widget inside a TF_Preview window, but
    // only counts the paint. It returns false so the paint still happens.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && qobject_cast<TF_Preview*>(widget->window()))
            ++count;
        return false;
    }
};
} // namespace

// Holds the scratch database, a pointer into it and the application object. All of them are made
// once in initTestCase and shared by every test slot.
class TestPrintPreview : public QObject {
    Q_OBJECT
    std::unique_ptr<test::ScratchDatabase> scratch;
    // Points into scratch. It is valid from initTestCase until cleanupTestCase resets scratch.
    db::Database* database = nullptr; // the scratch database's
    // Created after the table is filled. The exception handlers the tests install on it are
    // cleared by their own scope guards.
    std::unique_ptr<TApplication> app;

private slots:
    void initTestCase() {
        // The expected texts below, such as the preview status and the progress label, are
        // compared as formatted under this locale.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        FIN081_SCRATCH_OR_SKIP(scratch);
        // The table is created and filled through the admin connection before the application
        // object exists.
        scratch->adminExec("create table itens (item integer, nome varchar(40))");
        // Inserts 120 rows numbered 1 to 120. At 5 mm a row this gives the three pages checked in
        // previewsPagesAndPrintsFromThePreview and closingWhilePrintingIsAnError.
        for (int i = 1; i <= 120; ++i)
            scratch->adminExec(QString("insert into itens values (%1, 'Item número %1')").arg(i));
        database = &scratch->database();
        app = std::make_unique<TApplication>();
    }

    void cleanupTestCase() {
        // Releases the members in the reverse of the order they were made: the application first,
        // then the database.
        app.reset();
        scratch.reset();
    }

    void previewsPagesAndPrintsFromThePreview() {
        ListWindow window(*database, "select item, nome from itens order by item");
        window.show();
        QTemporaryDir dir;
        const QString pdf = dir.filePath("lista.pdf");
        int pages = 0;
        QString statusOnOpen;
        // The answer runs inside the preview's modal loop, started by the Visualiza click below.
        // The scope guard closes the preview even when a QVERIFY returns early from the lambda, so
        // the click always comes back.
        test::ModalAnswer answer(firstPageShown, [&](QWidget* w) {
            const auto closeWhateverHappens = qScopeGuard([w] { w->close(); });
            auto* preview = qobject_cast<TF_Preview*>(w);
            QVERIFY(preview);
            QCOMPARE(preview->ppViewer1->absolutePageNo(), 1);
            // The status is read before Ctrl+End makes any further page.
            statusOnOpen = preview->L_Status->text();
            // Ctrl+End on the page-number edit moves to the last page, which makes the report
            // produce every page. The page then shown is the page count, and the edit must show
            // that same number.
            QTest::keyClick(preview->NumEdit1, Qt::Key_End, Qt::ControlModifier);
            pages = preview->ppViewer1->absolutePageNo();
            QCOMPARE(preview->NumEdit1->Value(), double(pages));
            // Saves a screenshot of the preview beside the test program.
            preview->grab().save(test::besideTheProgram("preview-report.png"));
            // Print from the preview to a file, with the report's own settings.
            window.report.output().deviceType = QStringLiteral("PDFFile");
            window.report.output().showPrintDialog = false;
            window.report.output().fileName = pdf;
            // Ctrl+P prints from the preview. Esc then closes the preview, and the guard's close
            // follows as well.
            QTest::keyClick(preview->NumEdit1, Qt::Key_P, Qt::ControlModifier);
            QTest::keyClick(preview->NumEdit1, Qt::Key_Escape);
        });
        window.B_Visualiza->click();
        // Fails if no page-1 preview was ever shown, because the answer never ran.
        QVERIFY(answer.answered());
        QCOMPARE(statusOnOpen, QString("Página 1 de 1+"));
        QCOMPARE(pages, 3); // 120 rows of 5 mm under a 10 mm header on A4
        // Runs the pending deferred deletions so the closed preview is released, and F_Preview
        // must then read null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(F_Preview.isNull());

        // Reads the text of the printed PDF. The header appears once per page, hence 3. The first
        // item may be followed by a newline or by a space, depending on how the extracted text
        // lays out the fields.
        const QString text = test::pdfText(pdf);
        QCOMPARE(text.count("LISTA DE ITENS"), 3);
        QVERIFY(text.contains("Item número 1\n") || text.contains("Item número 1 "));
        QVERIFY(text.contains("Item número 120"));
    }

    // A report that fails before its first page has nothing to show: the error shows over the
    // preview, which then closes and is released; the report window stays, and its next
    // Visualiza runs the report again.
    void aReportThatFailsAtOnceClosesThePreview() {
        // The table itens_tardios does not exist yet, so the report's query fails before any page
        // is made.
        ListWindow window(*database, "select item, nome from itens_tardios order by item");
        window.show();
        QStringList errors;
        bool previewShownAtError = false;
        // Records each error text, and whether the preview was on screen when that error reached
        // the handler. The guard below removes the handler on any exit.
        app->setOnException([&](QObject*, const std::exception& e) {
            errors << errorText(e);
            previewShownAtError = F_Preview && F_Preview->isVisible();
        });
        const auto restore = qScopeGuard([this] { app->setOnException(nullptr); });
        bool leftOpen = false;
        {
            // failed matches only after an error has been recorded, and leftOpen then tells
            // whether the window it met was the preview. The inner scope ends this answer before
            // the second run, which uses its own.
            test::ModalAnswer failed([&](QWidget*) { return !errors.isEmpty(); },
                                     [&](QWidget* w) {
                                         leftOpen = qobject_cast<TF_Preview*>(w) != nullptr;
                                         w->close();
                                     });
            window.B_Visualiza->click();
        }
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains("itens_tardios"), qPrintable(errors[0]));
        QVERIFY(previewShownAtError);
        QVERIFY(!leftOpen);
        QVERIFY(window.isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(F_Preview.isNull());

        // Creates the missing table through the admin connection, so the same window's next
        // Visualiza succeeds. The guard drops the table on every exit.
        QSqlQuery admin(QSqlDatabase::database(scratch->adminConnection(), false));
        QVERIFY(admin.exec("create table itens_tardios as select item, nome from itens"));
        const auto drop = qScopeGuard([&] { admin.exec("drop table itens_tardios"); });
        int page = -1;
        QString status;
        test::ModalAnswer shown(firstPageShown, [&](QWidget* w) {
            const auto closing = qScopeGuard([w] { w->close(); });
            auto* preview = qobject_cast<TF_Preview*>(w);
            QVERIFY(preview);
            page = preview->ppViewer1->absolutePageNo();
            status = preview->L_Status->text();
        });
        // Runs Visualiza again on the same window. The report now reaches page 1 and shows the
        // same status as a report that never failed.
        window.B_Visualiza->click();
        QVERIFY(shown.answered());
        // Still one error, meaning the second run raised none.
        QCOMPARE(errors.size(), 1);
        QCOMPARE(page, 1);
        QCOMPARE(status, QString("Página 1 de 1+"));
    }

    // The report waits for another connection's lock: the windows keep drawing meanwhile
    // (a repaint asked for during the wait is made during the wait), and once the lock goes
    // the report goes on to its first page. The server's own wait (PostgreSQL) blocks in
    // its driver.
    void thePreviewDrawsWhileTheReportWaitsForALock() {
        if (test::postgres())
            QSKIP("the PostgreSQL driver's wait for a lock is a blocking call");
        // The holder thread below opens its own connection to this connection's database file.
        QSqlDatabase host = QSqlDatabase::database(scratch->adminConnection(), false);
        db::sqlite::waitForLocks(db::SqliteConnection::handleOf(host), host.driver());
        const QString file = host.databaseName();

        std::atomic<bool> held{false};
        std::atomic<bool> locked{false};
        // The holder takes an exclusive transaction on its own connection and sets locked so the
        // main thread can go on. For about two seconds (20 × 100 ms) it posts repaint requests for
        // the preview, then rolls back. held turns false just before the rollback, so later paints
        // do not count as paints under the lock.
        std::thread holder([&] {
            const QString name = QStringLiteral("preview.holder");
            {
                // A QSqlDatabase connection is used only in the thread that made it, so it is
                // added, used and dropped here. The inner scope ends db and lock before
                // removeDatabase runs.
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(file);
                db.open();
                QSqlQuery lock(db);
                held = lock.exec("begin exclusive");
                locked = true;
                // Asks for repaints of the preview while the report waits.
                for (int i = 0; i < 20; ++i) {
                    QThread::msleep(100);
                    // The queued lambda runs on qApp's thread. It reads F_Preview there and only
                    // when it is set, so nothing is asked before the preview exists or after it is
                    // gone.
                    QMetaObject::invokeMethod(
                        qApp,
                        [] {
                            if (F_Preview)
                                F_Preview->update();
                        },
                        Qt::QueuedConnection);
                }
                held = false;
                lock.exec("rollback");
            }
            QSqlDatabase::removeDatabase(name);
        });
        // Joins the thread on every exit, including a failed QVERIFY. Destroying a std::thread
        // that is still joinable would terminate the process.
        const auto join = qScopeGuard([&] { holder.join(); });
        // Waits until the lock attempt is over. held then tells whether the lock was taken.
        while (!locked)
            QThread::msleep(5);
        QVERIFY(held);

        ListWindow window(*database, "select item, nome from itens order by item");
        window.show();
        QElapsedTimer clock;
        clock.start();
        qint64 firstPaint = -1;
        qint64 lastPaintWhileHeld = -1;
        // Keeps the time of the first preview paint and of the last paint made while the lock was
        // held. Example: with a first paint at 100 ms, the check below needs some paint under the
        // lock after 700 ms.
        PaintClock paints([&] {
            if (firstPaint < 0)
                firstPaint = clock.elapsed();
            if (held)
                lastPaintWhileHeld = clock.elapsed();
        });
        qApp->installEventFilter(&paints);
        int page = -1;
        test::ModalAnswer shown(firstPageShown, [&](QWidget* w) {
            // The filter is removed here, before the preview closes, so paints made on closing
            // count for nothing. It is removed again after the click in case the answer never ran.
            qApp->removeEventFilter(&paints);
            page = qobject_cast<TF_Preview*>(w)->ppViewer1->absolutePageNo();
            w->close();
        });
        window.B_Visualiza->click();
        qApp->removeEventFilter(&paints);
        QCOMPARE(page, 1);
        QVERIFY(firstPaint >= 0);
        // The lock is held about two seconds; the report's statement waits from the first
        // paint on. A flat wait would draw nothing until the lock goes.
        QVERIFY2(lastPaintWhileHeld > firstPaint + 600,
                 qPrintable(QString("first paint at %1 ms, last one under the lock at %2 ms")
                                .arg(firstPaint)
                                .arg(lastPaintWhileHeld)));
    }

    // Another connection holds the list's table while the report starts: the report waits
    // (a quarter second here), the preview drawn and a wait cursor shown meanwhile, then
    // fails. The error shows over the preview with the normal cursor; the preview closes.
    void aLockedTableShowsTheErrorAndClosesThePreview() {
        const QString lockerName = QStringLiteral("preview.locker");
        const bool postgres = test::postgres();
        {
            // The clone is made and opened in an inner scope, so this local handle is gone before
            // the guard calls removeDatabase. On SQLite a zero busy timeout keeps the locker
            // itself from waiting.
            QSqlDatabase locker = QSqlDatabase::cloneDatabase(scratch->adminConnection(), lockerName);
            if (!postgres)
                locker.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            QVERIFY2(locker.open(), qPrintable(locker.lastError().text()));
        }
        const auto removeLocker = qScopeGuard([&] { QSqlDatabase::removeDatabase(lockerName); });
        QSqlQuery lock(QSqlDatabase::database(lockerName, false));
        QSqlQuery admin(QSqlDatabase::database(scratch->adminConnection(), false));
        // On PostgreSQL an access exclusive lock on itens blocks the report's select, and the
        // admin connection gives up after 250 ms. On SQLite an exclusive transaction locks the
        // whole file, and the admin connection's busy timeout is set to 250 ms.
        if (postgres) {
            QVERIFY(admin.exec("set lock_timeout = 250"));
            QVERIFY(lock.exec("begin"));
            QVERIFY(lock.exec("lock table itens in access exclusive mode"));
        } else {
            QVERIFY(admin.exec("pragma busy_timeout = 250"));
            QVERIFY(lock.exec("begin exclusive"));
        }
        // Guards run in reverse order of declaration. So this rollback, and the finishing of the
        // lock query, come before the locker connection is removed. The admin connection's wait is
        // set back to its other value.
        const auto unlock = qScopeGuard([&] {
            lock.exec("rollback");
            lock.finish();
            admin.exec(postgres ? "reset lock_timeout" : "pragma busy_timeout = 5000");
        });

        ListWindow window(*database, "select item, nome from itens order by item");
        window.show();
        PreviewPaints paints;
        qApp->installEventFilter(&paints);
        QStringList errors;
        bool previewShownAtError = false;
        int paintsAtError = 0;
        // Starts true, so the check below also fails if the handler never records anything.
        bool waitCursorAtError = true;
        app->setOnException([&](QObject*, const std::exception& e) {
            errors << errorText(e);
            previewShownAtError = F_Preview && F_Preview->isVisible();
            paintsAtError = paints.count;
            // A non-null override cursor means a wait cursor was still pushed when the error was
            // reported.
            waitCursorAtError = QApplication::overrideCursor() != nullptr;
        });
        const auto restore = qScopeGuard([this] { app->setOnException(nullptr); });
        bool leftOpen = false;
        // Answers the window shown after the error. leftOpen records whether that window was still
        // the preview.
        test::ModalAnswer failed([&](QWidget*) { return !errors.isEmpty(); },
                                 [&](QWidget* w) {
                                     leftOpen = qobject_cast<TF_Preview*>(w) != nullptr;
                                     w->close();
                                 });
        window.B_Visualiza->click();
        qApp->removeEventFilter(&paints);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains("lock"), qPrintable(errors[0]));
        QVERIFY(previewShownAtError);
        QVERIFY2(paintsAtError > 0, "the preview was not drawn before the report waited");
        QVERIFY(!waitCursorAtError);
        QVERIFY(!leftOpen);
        QVERIFY(window.isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(F_Preview.isNull());
    }

    // Closing the preview while its print still makes pages stops the print: an error that
    // names the file, and the file is not written (an old one stays as it was).
    void closingWhilePrintingIsAnError_data() {
        // One row starts with no file. The other starts with a file of known bytes, which must
        // survive the stopped print unchanged.
        QTest::addColumn<bool>("oldFile");
        QTest::newRow("no file before") << false;
        QTest::newRow("an old file") << true;
    }

    void closingWhilePrintingIsAnError() {
        QFETCH(bool, oldFile);
        ListWindow window(*database, "select item, nome from itens order by item");
        window.show();
        QTemporaryDir dir;
        const QString pdf = dir.filePath("lista.pdf");
        const QByteArray old = "the list of last month";
        if (oldFile) {
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(old) == old.size());
        }
        QStringList errors;
        app->setOnException(
            [&](QObject*, const std::exception& e) { errors << QString::fromUtf8(e.what()); });
        const auto restore = qScopeGuard([this] { app->setOnException(nullptr); });
        bool visible = true;
        test::ModalAnswer answer(firstPageShown, [&](QWidget* w) {
            const auto closing = qScopeGuard([w] { w->close(); });
            auto* preview = qobject_cast<TF_Preview*>(w);
            // The output is switched while the preview is open, so the Ctrl+P below writes this
            // PDF with no dialog.
            window.report.output().deviceType = QStringLiteral("PDFFile");
            window.report.output().showPrintDialog = false;
            window.report.output().fileName = pdf;
            // Runs from the print's first progress, while pages 2 and 3 are still to be made.
            QTimer::singleShot(0, preview, [preview] { preview->B_Sair->click(); });
            QTest::keyClick(preview->NumEdit1, Qt::Key_P, Qt::ControlModifier);
            // Read after Ctrl+P returns, showing that the close took effect during the print.
            visible = preview->isVisible();
        });
        window.B_Visualiza->click();
        QVERIFY(answer.answered());
        QVERIFY(!visible);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(pdf), qPrintable(errors[0]));
        // Hidden is included, so a leftover temporary or partial file would also appear in this
        // list.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 oldFile ? QStringList{"lista.pdf"} : QStringList{});
        if (oldFile) {
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), old);
        }
    }

    // Imprime of a long report shows its progress; Cancel or Esc there stops it: no file, nothing
    // beside it, no descriptor left open (the unnamed files are gone) and no error shown.
    void cancellingAPrintLeavesNoFile_data() {
        QTest::addColumn<bool>("printDialog"); // else the report's own PDF file
        QTest::addColumn<bool>("escape");      // else the Cancel button
        QTest::newRow("print dialog to a file, Cancel") << true << false;
        QTest::newRow("print dialog to a file, Esc") << true << true;
        QTest::newRow("PDF file, Cancel") << false << false;
        QTest::newRow("PDF file, Esc") << false << true;
    }

    void cancellingAPrintLeavesNoFile() {
        QFETCH(bool, printDialog);
        QFETCH(bool, escape);
        QTemporaryDir dir;
        {
            // A whole short print the same way first, which shows no progress: the process sets
            // up its fonts, its PDF engine and its printers once.
            ListWindow list(*database, "select item, nome from itens order by item");
            // Printer with a print dialog, or the report's own PDF file with no dialog, chosen the
            // same way as for the long print below.
            list.report.output().deviceType =
                printDialog ? QStringLiteral("Printer") : QStringLiteral("PDFFile");
            list.report.output().showPrintDialog = printDialog;
            list.report.output().fileName = dir.filePath("curta.pdf");
            list.show();
            // Answers any modal window by printing to the short file. It is met only when the
            // print dialog is shown, so answered() must equal printDialog.
            test::ModalAnswer choose([&](QWidget* w) { test::printToFile(w, dir.filePath("curta.pdf")); });
            list.B_Imprime->click();
            QVERIFY(list.printed);
            QCOMPARE(choose.answered(), printDialog);
            // The short list makes 3 pages, as in the preview. The file is removed so the folder
            // is empty before the long print.
            QCOMPARE(test::pdfPageCount(dir.filePath("curta.pdf")), 3);
            QVERIFY(QFile::remove(dir.filePath("curta.pdf")));
        }
        // The long list gives 100 000 records, enough for a progress window to appear before the
        // print ends.
        ListWindow window(*database, kLongList);
        window.show();
        const QString pdf = dir.filePath("longa.pdf");
        window.report.output().deviceType =
            printDialog ? QStringLiteral("Printer") : QStringLiteral("PDFFile");
        window.report.output().showPrintDialog = printDialog;
        window.report.output().fileName = pdf;
        QStringList errors;
        app->setOnException(
            [&](QObject*, const std::exception& e) { errors << QString::fromUtf8(e.what()); });
        const auto restore = qScopeGuard([this] { app->setOnException(nullptr); });
        // Taken after the window is set up and before the print starts, so only descriptors the
        // print leaves open change the count.
        const int descriptors = openDescriptors();

        // Answers the print dialog, shown only when printDialog is set, by choosing the output
        // file. The second answer below handles the progress window.
        test::ModalAnswer chooseFile([](QWidget* w) { return qobject_cast<QPrintDialog*>(w) != nullptr; },
                                     [&](QWidget* w) { test::printToFile(w, pdf); });
        QString label;
        int value = -1;
        test::ModalAnswer cancel([](QWidget* w) { return qobject_cast<QProgressDialog*>(w) != nullptr; },
                                 [&](QWidget* w) {
                                     auto* progress = qobject_cast<QProgressDialog*>(w);
                                     QVERIFY(progress);
                                     label = progress->labelText();
                                     // The label and value are read before cancelling. The value
                                     // must fall between 0 and 100 000, exclusive, which shows the
                                     // print was stopped partway.
                                     value = progress->value();
                                     if (escape)
                                         QTest::keyClick(progress, Qt::Key_Escape);
                                     else
                                         QTest::mouseClick(progress->findChild<QPushButton*>(),
                                                           Qt::LeftButton);
                                 });
        window.B_Imprime->click();
        QVERIFY(cancel.answered());
        QCOMPARE(chooseFile.answered(), printDialog);
        QVERIFY2(label.startsWith("Imprimindo o relatório: página ") &&
                     label.endsWith(" de 100000 registros"),
                 qPrintable(label));
        QVERIFY2(value > 0 && value < 100000, qPrintable(QString::number(value)));
        QVERIFY(!window.printed);
        QCOMPARE(errors, QStringList());
        // The folder must be empty. The short file was removed above, and the long file and
        // anything written beside it must not remain.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        QCOMPARE(openDescriptors(), descriptors);
    }

    // Ctrl+End asks for every page, and the zero timer clicks B_Sair while those pages are being
    // made. A shown page below 3 proves generation stopped before the last page.
    void closingDuringGenerationStopsIt() {
        ListWindow window(*database, "select item, nome from itens order by item");
        window.show();
        int shownPage = -1;
        bool visible = true;
        test::ModalAnswer answer(firstPageShown, [&](QWidget* w) {
            const auto closeWhateverHappens = qScopeGuard([w] { w->close(); });
            auto* preview = qobject_cast<TF_Preview*>(w);
            QVERIFY(preview);
            // Runs from the progress of the pages still to be made.
            QTimer::singleShot(0, preview, [preview] { preview->B_Sair->click(); });
            QTest::keyClick(preview->NumEdit1, Qt::Key_End, Qt::ControlModifier);
            shownPage = preview->ppViewer1->absolutePageNo();
            visible = preview->isVisible();
        });
        window.B_Visualiza->click();
        QVERIFY(answer.answered());
        QVERIFY(!visible);
        QVERIFY2(shownPage < 3, qPrintable(QString::number(shownPage)));
    }
};

// QTEST_MAIN creates the application object and runs the private slots in order. The moc include
// supplies the Q_OBJECT code for this class, which is defined in this .cpp file.
QTEST_MAIN(TestPrintPreview)
#include "tst_print_preview.moc"
