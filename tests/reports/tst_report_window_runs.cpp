// One report window left open runs the report again and again over the tiny sample, through
// Visualiza (to the last page) and through Imprime (to a PDF file), alternating forms, orders
// and kinds of advance: each run of a choice shows what its first run showed, and once every
// choice ran, the process holds what it held before the next ones (file descriptors, windows,
// the window's objects, open queries, statements and server sessions), and no run leaves a
// query open.
#include "connection/U_Datamodule_Library.h"
#include "frame/Application.h"
#include "reports/advance_tracking/U_RelAcompanhamentoAdiantFornec.h"
#include "support/ReportWindowRuns.h"
#include "support/ResourceCounts.h"
#include "support/TestBackend.h"
#include "support/WindowFixture.h"

#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using namespace fin081;
using Window = TF_RelAcompanhamentoAdiantFornec;

class TestReportWindowRuns : public QObject {
    Q_OBJECT
    test::WindowFixture fixture;

private slots:
    void initTestCase() { FIN081_WINDOWS_OR_SKIP(fixture); }

    void cleanupTestCase() { fixture.stop(); }

    void repeatedRunsGiveBackWhatTheyTook() {
        const QDate q1(2024, 1, 1), march(2024, 3, 31), february(2024, 2, 29);
        const QList<test::ReportChoice> choices{
            {"analytic, numeric, pending", true, false, true, false, q1, march, march},
            {"synthetic, alphabetic, both", false, true, true, true, q1, march, march},
            {"analytic, alphabetic, both, to February", true, true, true, true, q1, february, february},
            {"synthetic, numeric, compensated", false, false, false, true, q1, march, march},
        };
        QTemporaryDir dir;
        const QString pdf = dir.filePath("run.pdf");
        std::unique_ptr<Window> w(fixture.app().createForm<Window>());
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));

        const test::ResourceCounts shown = test::countResources(w.get(), fixture.dm().Database1);
        // Run i: choice i % 4, through Imprime in rounds 0, 2, 4, through Visualiza in 1, 3.
        QMap<QString, test::RunOutput> first;
        test::ResourceCounts baseline;
        for (int i = 0; i < 20; ++i) {
            const test::ReportChoice& choice = choices[i % choices.size()];
            const bool printed = (i / choices.size()) % 2 == 0;
            test::fillIn(*w, choice);
            const test::RunOutput out = printed ? test::printToPdf(*w, pdf) : test::previewToTheEnd(*w);
            QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.join('\n')));
            const QString key = choice.name + (printed ? " printed" : " previewed");
            QVERIFY2(out.pages > 0 && !out.text.isEmpty(), qPrintable(key));
            if (!first.contains(key))
                first[key] = out;
            QVERIFY2(out == first[key], qPrintable(QString("run %1: %2").arg(i).arg(key)));
            if (i == 7) // every choice ran both ways once
                baseline = test::countResources(w.get(), fixture.dm().Database1);
        }
        const test::ResourceCounts last = test::countResources(w.get(), fixture.dm().Database1);
        QCOMPARE(last.toString(), baseline.toString());
        // A finished run leaves open only what the window had open before any (its company list).
        QCOMPARE(last.openQueries, shown.openQueries);
        QCOMPARE(last.busyStatements, 0);
        QVERIFY(first[choices[0].name + " printed"].text.contains("<printed>"));
    }
};

QTEST_MAIN(TestReportWindowRuns)
#include "tst_report_window_runs.moc"
