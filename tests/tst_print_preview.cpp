// A report-parameter window previewing a real report: the preview window over the report
// engine, its keys, printing to PDF from the preview, and a report that fails.
#include "db/Database.h"
#include "db/Query.h"
#include "frame/Application.h"
#include "report/Report.h"
#include "support/ModalAnswer.h"
#include "support/Paths.h"
#include "support/Pdf.h"
#include "support/Reports.h"
#include "support/TestBackend.h"
#include "ui/ReportViewer.h"
#include "ui/SpeedButton.h"
#include "windows/C_Print_Form5.h"
#include "windows/NumEdit.h"
#include "windows/U_Preview.h"

#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace fin081;

namespace {
// A list of items, 5 mm a row.
report::Layout itemList() {
    report::Layout layout;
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

// The preview starts its report when its page box takes the focus, and generating the first
// page lets events flow: a test answers it once the first page shows (or the report failed).
bool reportStarted(QWidget* window) {
    auto* preview = qobject_cast<TF_Preview*>(window);
    return preview && preview->Executed;
}

// Other windows (an error box) are answered at once.
bool firstPageShown(QWidget* window) {
    auto* preview = qobject_cast<TF_Preview*>(window);
    return !preview || preview->ppViewer1->absolutePageNo() == 1;
}

// A report window that previews its list.
class ListWindow : public TF_Print_Form5 {
public:
    explicit ListWindow(db::Database& database, const QString& sql)
        : query(database)
        , report(itemList()) {
        query.setText(sql);
        report.setPipeline(QStringLiteral("itens"), query);
    }
    db::Query query;
    report::Report report;

protected:
    void B_VisualizaClick(QObject* Sender) override {
        TF_Print_Form5::B_VisualizaClick(Sender);
        report.output().deviceType = QStringLiteral("Screen");
        Preview(Sender, &report);
    }
};
// A preview is ready for keys once its first page is shown.
} // namespace

class TestPrintPreview : public QObject {
    Q_OBJECT
    std::unique_ptr<test::ScratchDatabase> scratch;
    db::Database* database = nullptr; // the scratch database's
    std::unique_ptr<TApplication> app;

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        FIN081_SCRATCH_OR_SKIP(scratch);
        scratch->adminExec("create table itens (item integer, nome varchar(40))");
        for (int i = 1; i <= 120; ++i)
            scratch->adminExec(QString("insert into itens values (%1, 'Item número %1')").arg(i));
        database = &scratch->database();
        app = std::make_unique<TApplication>();
    }

    void cleanupTestCase() {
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
        test::ModalAnswer answer(firstPageShown, [&](QWidget* w) {
            const auto closeWhateverHappens = qScopeGuard([w] { w->close(); });
            auto* preview = qobject_cast<TF_Preview*>(w);
            QVERIFY(preview);
            QCOMPARE(preview->ppViewer1->absolutePageNo(), 1);
            statusOnOpen = preview->L_Status->text();
            QTest::keyClick(preview->NumEdit1, Qt::Key_End, Qt::ControlModifier);
            pages = preview->ppViewer1->absolutePageNo();
            QCOMPARE(preview->NumEdit1->Value(), double(pages));
            preview->grab().save(test::besideTheProgram("preview-report.png"));
            // Print from the preview to a file, with the report's own settings.
            window.report.output().deviceType = QStringLiteral("PDFFile");
            window.report.output().showPrintDialog = false;
            window.report.output().fileName = pdf;
            QTest::keyClick(preview->NumEdit1, Qt::Key_P, Qt::ControlModifier);
            QTest::keyClick(preview->NumEdit1, Qt::Key_Escape);
        });
        window.B_Visualiza->click();
        QVERIFY(answer.answered());
        QCOMPARE(statusOnOpen, QString("Página 1 de 1+"));
        QCOMPARE(pages, 3); // 120 rows of 5 mm under a 10 mm header on A4
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(F_Preview.isNull());

        const QString text = test::pdfText(pdf);
        QCOMPARE(text.count("LISTA DE ITENS"), 3);
        QVERIFY(text.contains("Item número 1\n") || text.contains("Item número 1 "));
        QVERIFY(text.contains("Item número 120"));
    }

    // A report that failed when the preview opened is generated by the next paging key once
    // its data is there.
    void aFailedReportIsTriedAgainByThePagingKeys() {
        ListWindow window(*database, "select item, nome from itens_tardios order by item");
        window.show();
        QStringList errors;
        app->setOnException(
            [&](QObject*, const std::exception& e) { errors << QString::fromUtf8(e.what()); });
        const auto restore = qScopeGuard([this] { app->setOnException(nullptr); });
        QSqlQuery admin(QSqlDatabase::database(scratch->adminConnection(), false));
        int page = -1;
        QString status;
        test::ModalAnswer answer([&](QWidget* w) {
            const auto closing = qScopeGuard([w] { w->close(); });
            auto* preview = qobject_cast<TF_Preview*>(w);
            QTRY_COMPARE(errors.size(), 1);
            QVERIFY2(errors[0].contains("itens_tardios"), qPrintable(errors[0]));
            QVERIFY(admin.exec("create table itens_tardios as select item, nome from itens"));
            QTest::keyClick(preview->NumEdit1, Qt::Key_PageDown);
            page = preview->ppViewer1->absolutePageNo();
            status = preview->L_Status->text();
        });
        window.B_Visualiza->click();
        QVERIFY(answer.answered());
        QVERIFY(admin.exec("drop table itens_tardios"));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(page, 1);
        QCOMPARE(status, QString("Página 1 de 1+"));
    }

    // Closing the preview while its print still makes pages stops the print: an error that
    // names the file, and the file is not written (an old one stays as it was).
    void closingWhilePrintingIsAnError_data() {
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
            window.report.output().deviceType = QStringLiteral("PDFFile");
            window.report.output().showPrintDialog = false;
            window.report.output().fileName = pdf;
            // Runs from the print's first progress, while pages 2 and 3 are still to be made.
            QTimer::singleShot(0, preview, [preview] { preview->B_Sair->click(); });
            QTest::keyClick(preview->NumEdit1, Qt::Key_P, Qt::ControlModifier);
            visible = preview->isVisible();
        });
        window.B_Visualiza->click();
        QVERIFY(answer.answered());
        QVERIFY(!visible);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(pdf), qPrintable(errors[0]));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 oldFile ? QStringList{"lista.pdf"} : QStringList{});
        if (oldFile) {
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), old);
        }
    }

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

    void aFailingReportLeavesThePreviewOpenAndIsReleased() {
        ListWindow window(*database, "select item, nome from tabela_que_nao_existe");
        window.show();
        QStringList errors;
        app->setOnException(
            [&](QObject*, const std::exception& e) { errors << QString::fromUtf8(e.what()); });
        bool openAfterError = false;
        test::ModalAnswer answer(reportStarted, [&](QWidget* w) {
            const auto closeWhateverHappens = qScopeGuard([w] { w->close(); });
            openAfterError = w->isVisible();
        });
        window.B_Visualiza->click();
        app->setOnException(nullptr);
        QVERIFY(answer.answered());
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains("tabela_que_nao_existe"), qPrintable(errors[0]));
        QVERIFY(openAfterError);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(F_Preview.isNull());
    }
};

QTEST_MAIN(TestPrintPreview)
#include "tst_print_preview.moc"
