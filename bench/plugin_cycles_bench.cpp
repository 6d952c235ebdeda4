// The plug-in's whole life, again and again, as the host lives it: on the sample that the
// installation settings (FIN081_SETTINGS) name, one host connection set up as the host sets it
// up; every cycle hands the session parameters over, loads the plug-in, calls DBSync, opens the
// report window modally and runs the analytic report of the first quarter of 2024 to its last
// page in the preview, closes it, calls LibExit and unloads the plug-in. Every 10 cycles it
// prints the resident memory and what the host's connection holds (server sessions on the
// database, prepared statements, descriptors); at the end, the growth after the warm-up.
// Exits 1 when a cycle failed or the counts differ from those after the first cycle.
//
//   plugin_cycles_bench [cycles]   (200 by default)
#include "db/Database.h"
#include "db/Error.h"
#include "db/ServerConnection.h"
#include "db/Session.h"
#include "db/SessionSetup.h"
#include "frame/Application.h"
#include "frame/InstallationSettings.h"
#include "support/Execute.h"
#include "support/Plugin.h"
#include "support/ReportWindowAnswer.h"
#include "support/ResourceCounts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <cstdio>

using namespace fin081;

namespace {

const QString kHost = QStringLiteral("host");

// Load, DBSync, the report, LibExit, unload; throws when a step fails.
void cycle(db::Database& host) {
    test::execute(host, QStringLiteral("insert into kaldo.kaldo_session (name, c_value, n_value) "
                                       "values ('*BDE*LANGUAGE', '1', 1), ('*BDE*DEFAULT COMPANY', '1', 2)"));
    test::Plugin plugin(FIN081_LIBRARY);
    plugin.dbSync(nullptr, kHost.toUtf8().constData(), nullptr);
    test::ReportWindowAnswer answer(QDate(2024, 1, 1), QDate(2024, 3, 31), QDate(2024, 3, 31));
    plugin.report(nullptr, 1);
    if (!QRegularExpression(QStringLiteral("^Página (\\d+) de \\1$"))
             .match(answer.previewStatus())
             .hasMatch())
        throw Error(
            QStringLiteral("The report did not run to its last page: '%1'").arg(answer.previewStatus()));
    plugin.libExit();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication qapp(argc, argv);
    const int cycles = qapp.arguments().size() > 1 ? qapp.arguments().at(1).toInt() : 200;
    constexpr int kWarmUp = 20;
    try {
        const InstallationSettings settings = InstallationSettings::load();
        const db::Dialect* dialect = db::Dialect::forDriverName(settings.driverName);
        if (!dialect)
            throw Error(
                QStringLiteral("No sample configured in %1").arg(InstallationSettings::defaultPath()));
        db::openServerConnection(
            *dialect, kHost,
            {settings.serverName, settings.userName, settings.password, settings.serverFunctions});
        int status = 0;
        {
            db::Session session;
            db::Database host(QStringLiteral("Host"), session);
            host.attach(kHost);
            db::setUpSession(host, settings.rolePassword, 1);

            std::printf("backend %s, %d cycles\n", qPrintable(dialect->driverName), cycles);
            std::printf("%6s %9s %9s %8s %5s %9s %9s %9s\n", "cycle", "RSS KB", "heap KB", "s/cycle", "fds",
                        "top-level", "prepared", "sessions");
            test::ResourceCounts baseline;
            qint64 residentAfterWarmUp = 0, heapAfterWarmUp = 0;
            QElapsedTimer clock;
            clock.start();
            int since = 0;
            for (int n = 1; n <= cycles; ++n) {
                cycle(host);
                ++since;
                if (n == 1)
                    baseline = test::countResources(nullptr, host);
                if (n == kWarmUp) {
                    residentAfterWarmUp = test::residentKb();
                    heapAfterWarmUp = test::heapInUseKb();
                }
                if (n % 10 == 0 || n == cycles) {
                    const test::ResourceCounts c = test::countResources(nullptr, host);
                    std::printf("%6d %9lld %9lld %8.2f %5d %9d %9d %9d\n", n, test::residentKb(),
                                test::heapInUseKb(), clock.nsecsElapsed() / 1e9 / since, c.fileDescriptors,
                                c.topLevelWidgets, c.preparedStatements, c.serverSessions);
                    std::fflush(stdout);
                    clock.restart();
                    since = 0;
                }
            }
            const test::ResourceCounts last = test::countResources(nullptr, host);
            const qint64 resident = test::residentKb(), heap = test::heapInUseKb();
            std::printf(
                "resident memory: %lld KB after %d cycles, %lld KB after %d: %+lld KB (%+.1f KB a cycle)\n",
                residentAfterWarmUp, kWarmUp, resident, cycles, resident - residentAfterWarmUp,
                double(resident - residentAfterWarmUp) / std::max(1, cycles - kWarmUp));
            std::printf(
                "heap in use:     %lld KB after %d cycles, %lld KB after %d: %+lld KB (%+.1f KB a cycle)\n",
                heapAfterWarmUp, kWarmUp, heap, cycles, heap - heapAfterWarmUp,
                double(heap - heapAfterWarmUp) / std::max(1, cycles - kWarmUp));
            std::printf("counts after cycle 1: %s\ncounts at the end:    %s\n",
                        qPrintable(baseline.toString()), qPrintable(last.toString()));
            status = last == baseline ? 0 : 1;
        }
        db::closeServerConnection(kHost);
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(errorText(e)));
        return 1;
    }
}
