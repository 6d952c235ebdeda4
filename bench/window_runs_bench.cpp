// One supplier-advance report window left open runs the report again and again on the sample
// that the installation settings (FIN081_SETTINGS) name, as tst_report_window_runs does on the
// tiny sample: run i takes choice i % 4 (forms, orders, kinds of advance and periods of 2024
// alternating) through Imprime to a PDF file in rounds 0, 2, 4, ... and through Visualiza to
// the last page in rounds 1, 3, ... Every run of a choice must show what its first run showed.
// Every 10 runs it prints the resident memory and what the process holds; at the end, the
// growth after the warm-up. Exits 1 when an output or a count differs.
//
//   window_runs_bench [runs]   (200 by default)
#include "connection/U_Datamodule_Library.h"
#include "db/Error.h"
#include "frame/Application.h"
#include "reports/advance_tracking/U_RelAcompanhamentoAdiantFornec.h"
#include "support/ReportWindowRuns.h"
#include "support/ResourceCounts.h"
#include "support/SampleSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace fin081;

int main(int argc, char* argv[]) {
    QApplication qapp(argc, argv);
    // Sets the default locale for the whole process, so numbers and dates are formatted the same
    // whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The first argument is the number of runs; text that is not a number gives 0, and then no run
    // happens.
    const int runs = qapp.arguments().size() > 1 ? qapp.arguments().at(1).toInt() : 200;
    // Memory growth is measured from the end of this run; with fewer runs the after-warm-up values
    // stay 0.
    constexpr int kWarmUp = 20;
    try {
        bench::SampleSession session;
        QStringList errors;
        // Exceptions the application catches land in errors instead of being shown; after each
        // run, any collected one ends the bench with an Error.
        session.application().setOnException(
            [&](QObject*, const std::exception& e) { errors << errorText(e); });
        const QDate year(2024, 1, 1), end(2024, 12, 31), june(2024, 6, 30);
        // There are four choices, so run i uses choice i % 4 and every block of four runs covers
        // each choice once.
        const QList<test::ReportChoice> choices{
            {"analytic, numeric, pending, 2024", true, false, true, false, year, end, end},
            {"synthetic, alphabetic, both, 2024", false, true, true, true, year, end, end},
            {"analytic, alphabetic, both, first half", true, true, true, true, year, june, june},
            {"synthetic, numeric, compensated, 2024", false, false, false, true, year, end, end},
        };
        QTemporaryDir dir;
        // Every printed run is given this same path, inside a temporary directory that is removed
        // at the end of the scope.
        const QString pdf = dir.filePath(QStringLiteral("run.pdf"));
        std::unique_ptr<TF_RelAcompanhamentoAdiantFornec> w(
            session.application().createForm<TF_RelAcompanhamentoAdiantFornec>());
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            throw Error(QStringLiteral("The report window did not show"));
        db::Database& database = session.dataModule().Database1;

        const test::ResourceCounts shown = test::countResources(w.get(), database);
        std::printf("backend %s, %d runs\n", qPrintable(session.driverName()), runs);
        std::printf("%5s %9s %9s %8s %5s %9s %8s %6s %9s %5s %9s\n", "run", "RSS KB", "heap KB", "s/run",
                    "fds", "top-level", "objects", "open q", "prepared", "busy", "sessions");
        QMap<QString, test::RunOutput> first;
        test::ResourceCounts baseline;
        qint64 residentAfterWarmUp = 0, heapAfterWarmUp = 0;
        int differences = 0;
        QElapsedTimer clock;
        clock.start();
        int since = 0;
        for (int i = 0; i < runs; ++i) {
            const test::ReportChoice& choice = choices[i % choices.size()];
            // Blocks of four runs alternate: i 0 to 3 print, 4 to 7 preview, 8 to 11 print. For
            // example, i = 5 takes choice 1 and previews it, because 5 / 4 = 1 is odd.
            const bool printed = (i / choices.size()) % 2 == 0;
            test::fillIn(*w, choice);
            const test::RunOutput out = printed ? test::printToPdf(*w, pdf) : test::previewToTheEnd(*w);
            // A choice's print and preview are compared separately, which gives eight keys, all
            // first seen in runs 1 to 8.
            const QString key =
                choice.name + (printed ? QStringLiteral(" printed") : QStringLiteral(" previewed"));
            if (!errors.isEmpty())
                throw Error(QStringLiteral("run %1 (%2): %3").arg(i + 1).arg(key, errors.join(u'\n')));
            if (!first.contains(key)) {
                first[key] = out;
                std::printf("      %s: %d pages\n", qPrintable(key), out.pages);
            }
            // A run with no pages counts as differing even when it is the key's first run.
            if (out.pages == 0 || !(out == first[key])) {
                ++differences;
                std::printf("run %d (%s) differs: %d pages\n", i + 1, qPrintable(key), out.pages);
            }
            const int run = i + 1;
            ++since;
            // After run 8 each key has run once, so these counts are what the end of the bench
            // must match.
            if (run == 8)
                baseline = test::countResources(w.get(), database);
            if (run == kWarmUp) {
                residentAfterWarmUp = test::residentKb();
                heapAfterWarmUp = test::heapInUseKb();
            }
            // A row is printed every 10 runs and after the last run. Its s/run is the time since
            // the previous row divided by the runs since then; for example, runs 11 to 20 give the
            // clock over 10.
            if (run % 10 == 0 || run == runs) {
                const test::ResourceCounts c = test::countResources(w.get(), database);
                std::printf("%5d %9lld %9lld %8.2f %5d %9d %8d %6d %9d %5d %9d\n", run, test::residentKb(),
                            test::heapInUseKb(), clock.nsecsElapsed() / 1e9 / since, c.fileDescriptors,
                            c.topLevelWidgets, c.windowObjects, c.openQueries, c.preparedStatements,
                            c.busyStatements, c.serverSessions);
                std::fflush(stdout);
                clock.restart();
                since = 0;
            }
        }
        const test::ResourceCounts last = test::countResources(w.get(), database);
        const qint64 resident = test::residentKb(), heap = test::heapInUseKb();
        // The divisor is at least 1, so 20 runs or fewer divide by 1, and 200 runs divide by 180.
        std::printf("resident memory: %lld KB after %d runs, %lld KB after %d: %+lld KB (%+.1f KB a run)\n",
                    residentAfterWarmUp, kWarmUp, resident, runs, resident - residentAfterWarmUp,
                    double(resident - residentAfterWarmUp) / std::max(1, runs - kWarmUp));
        std::printf("heap in use:     %lld KB after %d runs, %lld KB after %d: %+lld KB (%+.1f KB a run)\n",
                    heapAfterWarmUp, kWarmUp, heap, runs, heap - heapAfterWarmUp,
                    double(heap - heapAfterWarmUp) / std::max(1, runs - kWarmUp));
        std::printf("counts before run 1: %s\ncounts after run 8:  %s\ncounts at the end:   %s\n",
                    qPrintable(shown.toString()), qPrintable(baseline.toString()),
                    qPrintable(last.toString()));
        std::printf("outputs differing from their choice's first run: %d\n", differences);
        // The window is destroyed while the session and its database are still open.
        w.reset();
        // The exit code is 0 only when no output differed, the end counts equal those after run 8,
        // and the open queries equal those before run 1.
        return differences == 0 && last == baseline && last.openQueries == shown.openQueries ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(errorText(e)));
        return 1;
    }
}
