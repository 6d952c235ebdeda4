// The accounting-posting inconsistency window over recorded inconsistencies.
#include "connection/U_Datamodule_Library.h"
#include "db/Query.h"
#include "engine/Report.h"
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "frame/Application.h"
#include "support/ModalAnswer.h"
#include "support/Paths.h"
#include "support/Pdf.h"
#include "support/TestBackend.h"
#include "support/WindowFixture.h"
#include "ui/PrintDialog.h"
#include "ui/QueryModel.h"
#include "ui/ReportPrinter.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace fin081;

// Qt Test runs initTestCase once, then init, one test function and cleanup for each test function
// in turn, and cleanupTestCase last; the single fixture and its database are shared by all of
// them.
class TestInconsistencyWindow : public QObject {
    Q_OBJECT
    test::WindowFixture fixture;

private slots:
    void initTestCase() {
        FIN081_WINDOWS_OR_SKIP(fixture);
        db::Query q(fixture.dm().Database1);
        // Runs the dialect's recordInconsistencies statement once, before any test function, so
        // the rows the tests below count and print are present.
        q.setText(q.dialect().recordInconsistencies);
        q.exec();
    }

    void cleanupTestCase() { fixture.stop(); }

    // An error that reaches the handler fails the test function (the handler would show it).
    void init() { fixture.errors.clear(); }
    // Any error the fixture collected during the test function fails it here, with every message
    // shown one per line.
    void cleanup() { QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.join('\n'))); }

    // Each row sets the default locale, a row count and the footer expected, so the thousands
    // separator follows the locale: 1234 gives "1.234" in Brazil and "1,234" in English, and zero
    // still reads "Total:0".
    void footer_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("text");
        const QLocale br(QLocale::Portuguese, QLocale::Brazil);
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("three") << br << 3 << "Total:3";
        QTest::newRow("thousands, Brazil") << br << 1234 << "Total:1.234";
        QTest::newRow("thousands, English") << us << 1234 << "Total:1,234";
        QTest::newRow("none") << br << 0 << "Total:0";
    }

    void footer() {
        QFETCH(QLocale, locale);
        QFETCH(int, rows);
        QFETCH(QString, text);
        // Captures the default locale before the row's locale replaces it, so it can be put back
        // after the comparison.
        const QLocale saved;
        QLocale::setDefault(locale);
        QCOMPARE(TF_ProcessarContabilizacaoInconsistencia::footerText(rows), text);
        QLocale::setDefault(saved);
    }

    void listsTheRecordedRows() {
        // SetEmpresa(1) selects the company whose name, period and three recorded rows the checks
        // below expect.
        fixture.dm().SetEmpresa(1);
        auto* w = fixture.app().createForm<TF_ProcessarContabilizacaoInconsistencia>();
        // The unique_ptr deletes the form when the function returns, also when a check returns
        // early.
        std::unique_ptr<QWidget> owner(w);
        QCOMPARE(w->windowTitle(), QString("Inconsistências Contábeis"));
        QCOMPARE(w->sEmpresaContabil, QString("ARAUCáRIA ALIMENTOS S.A."));
        // The period is two dd/mm/yyyy dates joined by " a ".
        QVERIFY(QRegularExpression("^\\d\\d/\\d\\d/\\d{4} a \\d\\d/\\d\\d/\\d{4}$")
                    .match(w->sPeriodoContabil)
                    .hasMatch());

        QTableView* grid = w->cxGrid1;
        QHeaderView* header = grid->horizontalHeader();
        QStringList titles;
        QList<int> widths;
        // Walks the sections in visual order, maps each to its logical column and skips hidden
        // ones, so titles and widths come out as the grid shows them.
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (grid->isColumnHidden(logical))
                continue;
            titles << w->DS_Inconsistencia->headerData(logical, Qt::Horizontal).toString();
            widths << header->sectionSize(logical);
        }
        QCOMPARE(titles, QStringList({"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"}));
        // Only the first five widths are compared; the sixth column's width is not checked.
        QCOMPARE(widths.mid(0, 5), QList<int>({76, 74, 69, 126, 146}));
        QCOMPARE(w->footer->text(), QString("Total:3"));

        // The grid shows a long description cut to 250 characters.
        const int description = w->Q_Inconsistencia.fieldIndex("DESCRICAO");
        int longest = 0;
        // The longest DESCRICAO text over all rows must be exactly 250, so at least one
        // description reaches the cut and none is longer.
        for (int row = 0; row < w->DS_Inconsistencia->rowCount(); ++row)
            longest =
                qMax(longest, int(w->DS_Inconsistencia->index(row, description).data().toString().size()));
        QCOMPARE(longest, 250);
        QCOMPARE(w->DS_Inconsistencia->index(0, w->Q_Inconsistencia.fieldIndex("DATA")).data().toString(),
                 QString("05/03/2024"));

        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Saves a picture of the exposed window next to the test program.
        w->grab().save(test::besideTheProgram("inconsistency-window.png"));
        // Escape must close the form, checked by its no longer being visible.
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    }

    void printsTheWholeList() {
        // SetEmpresa(0) selects no single company, so the printed header reads "Empresa: <Todas>".
        fixture.dm().SetEmpresa(0);
        std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> w(
            fixture.app().createForm<TF_ProcessarContabilizacaoInconsistencia>());
        QTemporaryDir dir;
        const QString pdf = dir.filePath("inconsistencias.pdf");
        // These settings send the report to a PDF file in the temporary directory, which is
        // removed when dir goes out of scope, without showing a print dialog.
        w->Relatorio->output().deviceType = "PDFFile";
        w->Relatorio->output().showPrintDialog = false;
        w->Relatorio->output().fileName = pdf;
        ui::print(*w->Relatorio, ui::printDialog(w.get()));
        // simplified() collapses whitespace runs, so phrases the PDF text breaks across lines
        // still match.
        const QString text = test::pdfText(pdf).simplified();
        QVERIFY2(text.contains("Relação Inconsistências Contabilização"), qPrintable(text));
        QVERIFY(text.contains("Empresa: <Todas>"));
        QVERIFY(text.contains("Período: " + w->sPeriodoContabil));
        QVERIFY(text.contains("Kaldo - Sistemas Corporativos - RB"));
        QVERIFY(text.contains("Pag.: 1"));
        // The printed list keeps the whole description, beyond the grid's 250 characters.
        QVERIFY(text.contains("contabilização do período de março de 2024."));
        QVERIFY(text.contains("AD-1004"));
        const QString picture = test::besideTheProgram("inconsistency-list");
        // Removing the old picture first makes the exists check prove this run made it; pdftoppm
        // renders only page 1 at 60 dpi, writing picture + "-1.png".
        QFile::remove(picture + "-1.png");
        test::run("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", pdf, picture});
        QVERIFY(QFile::exists(picture + "-1.png"));
    }

    void sessionWithoutCompany() {
        fixture.dm().SetEmpresa(0);
        std::unique_ptr<QWidget> w(fixture.app().createForm<TF_ProcessarContabilizacaoInconsistencia>());
        // The cast holds because createForm was asked for this form type.
        QCOMPARE(static_cast<TF_ProcessarContabilizacaoInconsistencia*>(w.get())->sEmpresaContabil,
                 QString("<Todas>"));
    }
};

QTEST_MAIN(TestInconsistencyWindow)
#include "tst_inconsistency_window.moc"
