// Printing to a real print queue, from the preview and from the inconsistency list: the
// throwaway CUPS server of check_print_queue.sh with its virtual PDF printer, the print dialog
// answered by clicks and keys, the printed PDF compared page by page with the engine's own PDF
// of the same report.
#include "connection/U_Datamodule_Library.h"
#include "db/Query.h"
#include "engine/Generator.h"
#include "engine/Pipeline.h"
#include "engine/Report.h"
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "frame/Application.h"
#include "reports/advance_tracking/AdvanceReportLayouts.h"
#include "reports/advance_tracking/U_RelAcompanhamentoAdiantFornec.h"
#include "support/ModalAnswer.h"
#include "support/Pdf.h"
#include "support/Reports.h"
#include "support/TestBackend.h"
#include "ui/ReportPrinter.h"
#include "ui/ReportViewer.h"
#include "ui/SpeedButton.h"
#include "windows/C_Print_Form5.h"
#include "windows/NumEdit.h"
#include "windows/U_Preview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace fin081;

namespace {

// 120 rows of the test list: 49 a page, so pages of 49, 49 and 22 rows. The descriptions of
// the second page carry a block of #, so that its picture tells it from the first.
engine::MemoryPipeline rows() {
    engine::MemoryPipeline pipeline(
        {"GRUPO", "ITEM", "DESCRICAO", "VALOR"},
        {db::FieldType::String, db::FieldType::Integer, db::FieldType::String, db::FieldType::Float});
    for (int i = 1; i <= 120; ++i)
        pipeline.addRow({QString("G%1").arg((i - 1) / 40 + 1), i,
                         QString("Item número %1 ").arg(i) + QString(i > 49 && i <= 98 ? 12 : 0, u'#'),
                         i * 1.5});
    return pipeline;
}

// The PDF files cups-pdf has written so far.
QStringList printedFiles() {
    return QDir(qEnvironmentVariable("FIN081_PRINTED_DIR")).entryList({"*.pdf"}, QDir::Files, QDir::Name);
}

// The first file that is not in before, once its size has held still; empty after 60 s.
QString nextPrinted(const QStringList& before) {
    QElapsedTimer waited;
    waited.start();
    qint64 lastSize = -1;
    while (!waited.hasExpired(60000)) {
        for (const QString& name : printedFiles()) {
            if (before.contains(name))
                continue;
            const QString path = QDir(qEnvironmentVariable("FIN081_PRINTED_DIR")).filePath(name);
            const qint64 size = QFileInfo(path).size();
            if (size > 0 && size == lastSize)
                return path;
            lastSize = size;
        }
        QTest::qWait(300);
    }
    return {};
}

// The part of a page that holds ink: a printer may place the page a little off the corner.
QImage inked(const QImage& page) {
    int top = page.height(), bottom = -1, left = page.width(), right = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.constScanLine(y)[x] < 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return bottom < 0 ? page : page.copy(left, top, right - left + 1, bottom - top + 1);
}

// Each page's inked part as a grey picture.
QList<QImage> pageImages(const QString& pdf, const QString& folder) {
    const QString prefix = QDir(folder).filePath(QFileInfo(pdf).completeBaseName());
    test::run("pdftoppm", {"-r", "60", "-gray", "-png", pdf, prefix});
    QList<QImage> pages;
    const QFileInfo info(prefix);
    for (const QString& name : QDir(folder).entryList({info.fileName() + "-*.png"}, QDir::Files, QDir::Name))
        pages << inked(QImage(QDir(folder).filePath(name)).convertToFormat(QImage::Format_Grayscale8));
    return pages;
}

// The mean difference of two pictures' grey levels, 0 to 255, seen from afar: the queue draws
// the glyphs its own way, so only where the ink lies counts, not each glyph's pixels.
double difference(const QImage& first, const QImage& second) {
    const QSize afar(96, 128);
    const QImage a = first.scaled(afar, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_Grayscale8);
    const QImage c = second.scaled(afar, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(a.constScanLine(y)[x] - c.constScanLine(y)[x]);
    return sum / (a.width() * a.height());
}

// The page turned a quarter either way when its orientation is not the reference's, the way
// that looks more like it.
QImage turnedLike(const QImage& page, const QImage& reference) {
    if ((page.width() > page.height()) == (reference.width() > reference.height()))
        return page;
    const QImage left = page.transformed(QTransform().rotate(-90));
    const QImage right = page.transformed(QTransform().rotate(90));
    return difference(left, reference) <= difference(right, reference) ? left : right;
}

// For each printed page, the page of the report it shows (from 1): the engine's page it is
// nearest to, at less than half the distance of any other; 0 when none is that near.
QList<int> matchPages(const QList<QImage>& printed, const QList<QImage>& own) {
    QList<int> shown;
    for (const QImage& page : printed) {
        QList<double> distances;
        for (const QImage& candidate : own)
            distances << difference(page, candidate);
        const auto nearest = int(std::min_element(distances.begin(), distances.end()) - distances.begin());
        bool clear = true;
        for (int i = 0; i < distances.size(); ++i)
            clear = clear && (i == nearest || distances[i] > 2 * distances[nearest]);
        shown << (clear ? nearest + 1 : 0);
    }
    return shown;
}

// A report window that previews the list.
class ListWindow : public TF_Print_Form5 {
public:
    ListWindow()
        : pipeline(rows())
        , report(test::listLayout("itens")) {
        report.setPipeline("itens", pipeline);
    }
    engine::MemoryPipeline pipeline;
    engine::Report report;

protected:
    void B_VisualizaClick(QObject* Sender) override {
        TF_Print_Form5::B_VisualizaClick(Sender);
        report.output().deviceType = QStringLiteral("Screen");
        Preview(Sender, &report);
    }
};

bool firstPageShown(QWidget* window) {
    auto* preview = qobject_cast<TF_Preview*>(window);
    return !preview || preview->ppViewer1->absolutePageNo() == 1;
}

QPushButton* buttonCalled(QWidget* dialog, const QString& text) {
    for (auto* b : dialog->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Chooses the queue's printer and prints.
void printOnTheQueue(QWidget* dialog) {
    auto* printers = dialog->findChild<QComboBox*>("printers");
    QVERIFY(printers);
    printers->setCurrentIndex(printers->findText(qEnvironmentVariable("FIN081_PRINTER")));
    QTest::mouseClick(buttonCalled(dialog, "&Print"), Qt::LeftButton);
}

void typeInto(QSpinBox* box, int value) {
    box->selectAll();
    QTest::keyClicks(box, QString::number(value));
}

} // namespace

class TestPrintQueue : public QObject {
    Q_OBJECT
    TApplication app;
    QStringList errors;

    // Previews the list and prints it from the preview; answer fills in the print dialog.
    void printFromPreview(const std::function<void(QWidget*)>& answer) {
        ListWindow window;
        window.show();
        test::ModalAnswer preview(firstPageShown, [&](QWidget* w) {
            const auto close = qScopeGuard([w] { w->close(); });
            auto* p = qobject_cast<TF_Preview*>(w);
            QVERIFY(p);
            window.report.output().deviceType = QStringLiteral("Printer");
            window.report.output().showPrintDialog = true;
            test::ModalAnswer dialog(answer);
            QTest::keyClick(p->NumEdit1, Qt::Key_P, Qt::ControlModifier);
            QVERIFY(dialog.answered());
        });
        window.B_Visualiza->click();
        QVERIFY(preview.answered());
    }

    // The library's data module on the tiny sample, every company chosen for the session.
    std::unique_ptr<TDataModule_Library> dataModuleOn(test::ScratchDatabase& scratch) {
        const db::Login login = scratch.createSample();
        auto dm = std::make_unique<TDataModule_Library>(&app);
        dm->Database1.attach(scratch.openHostConnection(login));
        dm->SetEmpresa(0);
        return dm;
    }

    // Clicks a window's Imprime and prints on the queue from the answered dialog; the file
    // that came out, empty when none did.
    QString printedByImprime(QWidget* imprime) {
        const QStringList before = printedFiles();
        test::ModalAnswer dialog([](QWidget* d) { printOnTheQueue(d); });
        QTest::mouseClick(imprime, Qt::LeftButton);
        if (!dialog.answered() || !errors.isEmpty())
            return {};
        return nextPrinted(before);
    }

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("CUPS_SERVER") || qEnvironmentVariableIsEmpty("FIN081_PRINTED_DIR"))
            QSKIP("no print queue: run through tests/reports/check_print_queue.sh");
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        app.setOnException([this](QObject*, const std::exception& e) { errors << errorText(e); });
    }

    // Pages 2 to 3, two collated copies, on the queue's printer: four pages as the engine
    // draws them, in the order 2, 3, 2, 3.
    void printsCopiesOfAPageRange() {
        const QStringList before = printedFiles();
        printFromPreview([](QWidget* d) {
            QTest::mouseClick(d->findChild<QRadioButton*>("printRange"), Qt::LeftButton);
            typeInto(d->findChild<QSpinBox*>("to"), 3);
            typeInto(d->findChild<QSpinBox*>("from"), 2);
            typeInto(d->findChild<QSpinBox*>("copies"), 2);
            auto* collate = d->findChild<QCheckBox*>("collate");
            if (!collate->isChecked())
                QTest::mouseClick(collate, Qt::LeftButton);
            printOnTheQueue(d);
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        const QString printed = nextPrinted(before);
        QVERIFY2(!printed.isEmpty(), "nothing came out of the queue");
        const auto removePrinted = qScopeGuard([printed] { QFile::remove(printed); });
        QCOMPARE(test::pdfPageCount(printed), 4);

        QTemporaryDir dir;
        ListWindow own;
        engine::Generator generator(own.report);
        const QString ownPdf = test::writeReportPdf(generator, dir.path(), "own");
        const QList<QImage> ownPages = pageImages(ownPdf, dir.path());
        QCOMPARE(ownPages.size(), 3);
        // The queue re-encodes the text (its text does not extract), so each printed page is
        // told by the engine's page it is nearest to; copies are alike.
        const QList<QImage> printedPages = pageImages(printed, dir.path());
        QCOMPARE(matchPages(printedPages, ownPages), QList<int>({2, 3, 2, 3}));
        QCOMPARE(printedPages[2], printedPages[0]);
        QCOMPARE(printedPages[3], printedPages[1]);
    }

    // A list of pages typed under "Pages" is taken, and those pages print.
    void printsThePagesTypedUnderPages_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("2-3") << "2-3" << QList<int>{2, 3};
        QTest::newRow("3") << "3" << QList<int>{3};
        QTest::newRow("1") << "1" << QList<int>{1};
        QTest::newRow("1-2 with spaces") << " 1 - 2 " << QList<int>{1, 2};
    }

    void printsThePagesTypedUnderPages() {
        QFETCH(QString, typed);
        QFETCH(QList<int>, pages);
        const QStringList before = printedFiles();
        QString refused;
        printFromPreview([&](QWidget* d) {
            QTest::mouseClick(buttonCalled(d, "&Options >>"), Qt::LeftButton);
            QTest::mouseClick(d->findChild<QRadioButton*>("pagesRadioButton"), Qt::LeftButton);
            auto* list = d->findChild<QLineEdit*>("pagesLineEdit");
            QVERIFY(list && list->isEnabled());
            QTest::keyClicks(list, typed);
            // A refusal is a message box over the dialog.
            test::ModalAnswer refusal([&](QWidget* box) {
                refused = box->windowTitle();
                box->close();
            });
            printOnTheQueue(d);
            if (d->isVisible())
                d->close();
        });
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        const QString printed = nextPrinted(before);
        QVERIFY2(!printed.isEmpty(), "nothing came out of the queue");
        const auto removePrinted = qScopeGuard([printed] { QFile::remove(printed); });
        QTemporaryDir dir;
        ListWindow own;
        engine::Generator generator(own.report);
        const QList<QImage> ownPages =
            pageImages(test::writeReportPdf(generator, dir.path(), "own"), dir.path());
        QCOMPARE(matchPages(pageImages(printed, dir.path()), ownPages), pages);
    }

    // Imprime of the inconsistency list over the tiny sample: the list as the engine draws it.
    void printsTheInconsistencyList() {
        std::unique_ptr<test::ScratchDatabase> scratch;
        FIN081_SCRATCH_OR_SKIP(scratch);
        auto dm = dataModuleOn(*scratch);
        db::Query record(dm->Database1);
        record.setText(record.dialect().recordInconsistencies);
        record.exec();
        std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> w(
            app.createForm<TF_ProcessarContabilizacaoInconsistencia>());
        w->show();

        const QString printed = printedByImprime(w->B_Imprime);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QVERIFY2(!printed.isEmpty(), "nothing came out of the queue");
        const auto removePrinted = qScopeGuard([printed] { QFile::remove(printed); });

        QTemporaryDir dir;
        w->Relatorio->output().deviceType = "PDFFile";
        w->Relatorio->output().showPrintDialog = false;
        w->Relatorio->output().fileName = dir.filePath("own.pdf");
        ui::print(*w->Relatorio, {});
        QCOMPARE(test::pdfPageCount(printed), 1);
        QCOMPARE(test::pdfPageCount(dir.filePath("own.pdf")), 1);
        const QList<QImage> own = pageImages(dir.filePath("own.pdf"), dir.path());
        const QList<QImage> printedPages = pageImages(printed, dir.path());
        QCOMPARE(printedPages.size(), 1);
        // Far nearer to the engine's page than to a blank one.
        QImage blank(own[0].size(), QImage::Format_Grayscale8);
        blank.fill(255);
        const double off = difference(printedPages[0], own[0]);
        const double ink = difference(printedPages[0], blank);
        QVERIFY2(off < ink / 3, qPrintable(QString("%1 against %2").arg(off).arg(ink)));
        w.reset();
        dm.reset();
    }

    // Imprime of the report window: the analytic report of the tiny sample's first quarter
    // (every company, pending advances, A4 landscape) comes out of the queue as the engine
    // draws it, page by page.
    void printsTheAnalyticReport() {
        std::unique_ptr<test::ScratchDatabase> scratch;
        FIN081_SCRATCH_OR_SKIP(scratch);
        auto dm = dataModuleOn(*scratch);
        std::unique_ptr<TF_RelAcompanhamentoAdiantFornec> w(
            app.createForm<TF_RelAcompanhamentoAdiantFornec>());
        w->show();
        w->cxDateEdit1->setDate(QDate(2024, 1, 1));
        w->cxDateEdit2->setDate(QDate(2024, 3, 31));
        w->cxDateEdit3->setDate(QDate(2024, 3, 31));

        const QString printed = printedByImprime(w->B_Imprime);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QVERIFY2(!printed.isEmpty(), "nothing came out of the queue");
        const auto removePrinted = qScopeGuard([printed] { QFile::remove(printed); });

        // The same report written by the engine itself.
        QTemporaryDir dir;
        advance_tracking::AdvanceReportQueries queries;
        advance_tracking::AdvanceReportLayouts layouts(queries);
        advance_tracking::ReportParameters p;
        p.from = QDate(2024, 1, 1);
        p.to = p.base = QDate(2024, 3, 31);
        engine::Generator generator(layouts.prepare(p));
        const QString ownPdf = test::writeReportPdf(generator, dir.path(), "own");
        const QList<QImage> own = pageImages(ownPdf, dir.path());
        QVERIFY(own.size() >= 2);
        QCOMPARE(test::pdfPageCount(printed), int(own.size()));
        QList<int> inOrder;
        for (int page = 1; page <= own.size(); ++page)
            inOrder << page;
        // The queue prints a landscape page turned on portrait paper.
        QList<QImage> printedPages;
        for (const QImage& page : pageImages(printed, dir.path()))
            printedPages << turnedLike(page, own[0]);
        QCOMPARE(matchPages(printedPages, own), inOrder);
        w.reset();
        dm.reset();
    }

    // A cancelled print dialog sends nothing to the queue.
    void cancelledDialogPrintsNothing() {
        const QStringList before = printedFiles();
        const QByteArray jobsBefore = test::run("lpstat", {"-W", "all", "-o"});
        printFromPreview([](QWidget* d) { QTest::mouseClick(buttonCalled(d, "Cancel"), Qt::LeftButton); });
        QVERIFY(errors.isEmpty());
        QCOMPARE(test::run("lpstat", {"-W", "all", "-o"}), jobsBefore);
        QTest::qWait(1000);
        QCOMPARE(printedFiles(), before);
    }
};

QTEST_MAIN(TestPrintQueue)
#include "tst_print_queue.moc"
