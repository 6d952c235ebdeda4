// Hosts of our own that end in every order a host can: each run is one ending, named by the
// first argument, and must leave the process with its own exit status, never a crash.
#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "fin081.h"
#include "support/Execute.h"
#include "support/TestBackend.h"

#include <QApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <memory>
#include <thread>

using namespace fin081;

namespace {
// A handle plus the three entry points, each looked up by its exported name.
struct Entry {
    void* handle = nullptr;
    FIN081_DBSync dbSync = nullptr;
    FIN081_Ex_F_RelAcompanhamentoAdiantFornec report = nullptr;
    FIN081_LibExit libExit = nullptr;
};

// RTLD_NOW resolves every symbol when the library loads. RTLD_LOCAL keeps its symbols out of later
// loads, so the two copies below do not bind to each other. A failed dlopen ends the process with
// status 1.
Entry load(const char* path = FIN081_LIBRARY) {
    Entry e;
    e.handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!e.handle) {
        std::fprintf(stderr, "dlopen: %s\n", dlerror());
        std::exit(1);
    }
    e.dbSync = reinterpret_cast<FIN081_DBSync>(dlsym(e.handle, "DBSync"));
    e.report = reinterpret_cast<FIN081_Ex_F_RelAcompanhamentoAdiantFornec>(
        dlsym(e.handle, "Ex_F_RelAcompanhamentoAdiantFornec"));
    e.libExit = reinterpret_cast<FIN081_LibExit>(dlsym(e.handle, "LibExit"));
    return e;
}

// The host's database, its session rows and the plug-in synchronised with it.
struct HostDatabase {
    // Without a scratch database the program exits with status 1 and the reason, since there is no
    // test framework here to skip with.
    std::unique_ptr<test::ScratchDatabase> scratch;
    QString connection;
    db::Session session;
    std::unique_ptr<db::Database> host;

    HostDatabase() {
        QString whyNot;
        scratch = test::ScratchDatabase::create(&whyNot);
        if (!scratch) {
            std::fprintf(stderr, "no database: %s\n", qPrintable(whyNot));
            std::exit(1);
        }
        connection = scratch->openHostConnection(scratch->createSample());
        host = std::make_unique<db::Database>("Host", session);
        host->attach(connection);
    }
    // Writes the single LANGUAGE row that DBSync takes over.
    void handOff() {
        test::execute(*host, "insert into kaldo.kaldo_session (name, c_value, n_value) values "
                             "('*BDE*LANGUAGE', '1', 1)");
    }
    // Counts the '*BDE*' rows still present: 1 after handOff, 0 once DBSync has taken them. The
    // count is read as a float and truncated to int.
    int handOffRows() {
        db::Query q(*host);
        q.setText("select count(*) n from kaldo.kaldo_session where name like '*BDE*%'");
        q.open();
        return int(q.field("n").asFloat());
    }
};

// Counts visible top-level widgets; reportOnTheUiThread expects exactly one, the report's window.
int windowsShown() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->isVisible() ? 1 : 0;
    return n;
}

// What a call from a thread other than the application's gives: the refusal's text.
QString callOnWorker(const std::function<void()>& call) {
    QString said;
    std::thread([&] {
        try {
            call();
        } catch (const std::exception& e) {
            said = QString::fromUtf8(e.what());
        }
    }).join();
    return said;
}

// Prints the reason and gives 1, the process's exit status for a failed ending.
int fail(const char* why) {
    std::fprintf(stderr, "FAIL: %s\n", why);
    return 1;
}

// The user-interface thread's calls work whatever happened on other threads; then the host ends
// in order.
int reportOnTheUiThread(Entry& e, HostDatabase& database, QApplication* app) {
    // DBSync, then a non-modal report, then the orderly ending: LibExit, dlclose, and only then
    // the application.
    e.dbSync(nullptr, database.connection.toUtf8().constData(), nullptr);
    e.report(nullptr, 0);
    if (windowsShown() != 1)
        return fail("the report did not open on the user-interface thread");
    e.libExit();
    dlclose(e.handle);
    delete app;
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    // With no argument the ending is "", which matches none; after the default setup it ends as
    // "unknown ending" with status 1.
    const char* ending = argc > 1 ? argv[1] : "";
    std::printf("ending: %s\n", ending);

    if (std::strcmp(ending, "loaded-on-a-worker") == 0) {
        // Loading makes nothing; the calls from the user-interface thread work.
        auto* app = new QApplication(argc, argv);
        HostDatabase database;
        database.handOff();
        Entry e;
        // The join makes e filled before it is used.
        std::thread([&] { e = load(); }).join();
        // Not even a hidden top-level widget may exist after loading.
        if (!QApplication::topLevelWidgets().isEmpty())
            return fail("loading on a worker thread made windows");
        return reportOnTheUiThread(e, database, app);
    }

    // Created with new and deleted by hand, so each ending chooses whether the application goes
    // before or after LibExit and dlclose.
    auto* app = new QApplication(argc, argv);
    HostDatabase database;

    if (std::strcmp(ending, "two-copies") == 0) {
        // The plug-in under two names, each connecting by itself (no DBSync): one copy's
        // LibExit leaves the other's connection alone.
        QTemporaryDir dir;
        // dlopen of a path already loaded hands back the same handle, so a copy under another name
        // gives a second, separate load.
        const QString second = dir.filePath("libfin081-second.so");
        QFile::copy(FIN081_LIBRARY, second);
        Entry one = load();
        Entry two = load(QFile::encodeName(second).constData());
        // Without DBSync each copy opens a connection of its own; own counts the open ones whose
        // names start with "fin081.own.".
        one.report(nullptr, 0);
        two.report(nullptr, 0);
        const auto own = [] {
            QStringList names;
            for (const QString& name : QSqlDatabase::connectionNames())
                if (name.startsWith(QLatin1String("fin081.own.")) &&
                    QSqlDatabase::database(name, false).isOpen())
                    names << name;
            return names;
        };
        if (own().size() != 2)
            return fail("the two copies do not have a connection each");
        one.libExit();
        dlclose(one.handle);
        if (own().size() != 1)
            return fail("one copy's unload took the other copy's connection");
        two.report(nullptr, 0); // the second copy goes on working
        two.libExit();
        dlclose(two.handle);
        delete app;
        return 0;
    }

    Entry e = load();

    if (std::strcmp(ending, "called-from-a-worker") == 0) {
        database.handOff();
        const QString dbSync =
            callOnWorker([&] { e.dbSync(nullptr, database.connection.toUtf8().constData(), nullptr); });
        const QString report = callOnWorker([&] { e.report(nullptr, 0); });
        // Both refusals must give a reason that mentions "thread".
        if (!dbSync.contains(QLatin1String("thread")) || !report.contains(QLatin1String("thread")))
            return fail("a call from a worker thread was not refused with a reason");
        // A refused DBSync must leave the hand-off row where it was, so the count stays 1.
        if (windowsShown() != 0 || database.handOffRows() != 1)
            return fail("a refused call made a window or took the hand-off rows");
        return reportOnTheUiThread(e, database, app);
    }

    database.handOff();
    e.dbSync(nullptr, database.connection.toUtf8().constData(), nullptr);
    // Zero opens the report without waiting; processEvents lets it show before the process ends.
    e.report(nullptr, 0); // a non-modal window stays open
    QApplication::processEvents();

    if (std::strcmp(ending, "return-without-dlclose") == 0) {
        // The library stays loaded until the process exits.
        e.libExit();
        delete app;
        return 0;
    }
    if (std::strcmp(ending, "return-without-libexit") == 0) {
        delete app;
        return 0;
    }
    if (std::strcmp(ending, "exit-with-the-application") == 0)
        std::exit(0); // no LibExit, the application alive
    if (std::strcmp(ending, "application-gone-then-dlclose") == 0) {
        e.libExit();
        delete app;
        // The application is gone before the library is unloaded.
        dlclose(e.handle);
        return 0;
    }
    if (std::strcmp(ending, "dlclose-then-application") == 0) {
        e.libExit();
        dlclose(e.handle);
        // Once the library is unloaded, none of its windows may remain visible.
        if (windowsShown() != 0)
            return fail("a window of the library outlived its unload");
        delete app;
        return 0;
    }
    return fail("unknown ending");
}
