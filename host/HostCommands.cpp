/*
 * Carries out the host program's commands: it creates a sample host database and records it in the
 * installation settings, and it runs the library's report either through its modal window or
 * unattended. HostSession opens the host connection under the name kHostConnection, sets up its
 * session and writes the hand-off rows into kaldo.kaldo_session. The library then reaches that
 * same connection by name, through DBSync in runReport or through lifecycle::runUnattendedReport.
 * In runReport the Library is declared after the HostSession, so the library is unloaded before
 * the connection closes. Failures are thrown as Error.
 */
#include "host/HostCommands.h"

#include "db/Database.h"
#include "db/Dialect.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/ServerConnection.h"
#include "db/Session.h"
#include "db/SessionSetup.h"
#include "fin081.h"
#include "frame/InstallationSettings.h"
#include "frame/SaveFile.h"
#include "host/DatabaseUrl.h"
#include "host/ProgressLine.h"
#include "host/sample/SampleDatabase.h"
#include "library/Unattended.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <dlfcn.h>
#include <memory>
#include <unistd.h>

namespace fin081::host {

namespace {
// Beside the program in a build folder; in the library folder of an installed prefix.
QString besideProgram(const QString& fileName) {
    const QDir programDir(QCoreApplication::applicationDirPath());
    QString beside = programDir.filePath(fileName);
    if (QFileInfo::exists(beside))
        return beside;
    // The fallback path is returned without checking that it exists, so a missing file shows up
    // later as a dlopen failure that names this path.
    return QDir::cleanPath(programDir.filePath(QStringLiteral(FIN081_PLUGIN_DIR "/") + fileName));
}

QString defaultLibraryPath() {
    return besideProgram(QStringLiteral("libfin081.so"));
}

// The sample's SQLite extension that carries the server's functions.
QString serverFunctionsPath() {
    return besideProgram(QStringLiteral(FIN081_SAMPLE_FUNCTIONS));
}

// The one name shared by openServerConnection, DBSync, the unattended run and
// closeServerConnection; the library finds the host's connection only through it.
const QString kHostConnection = QStringLiteral("fin081.host");

void say(const QString& text) {
    // Flushed at once so that each step is visible before the next, possibly slow or blocking,
    // step starts, even when stdout is a pipe.
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

QString randomSecret(int length) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString s;
    for (int i = 0; i < length; ++i)
        s += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(36)]);
    return s;
}

// Owns a dlopen handle and closes it when it goes, including when an Error leaves runReport early.
struct Library {
    void* handle = nullptr;
    ~Library() {
        if (handle)
            dlclose(handle);
    }
    // F is the function-pointer type the caller expects; a missing name throws instead of
    // returning null.
    template <class F> F symbol(const char* name) {
        void* s = dlsym(handle, name);
        if (!s)
            throw Error(QStringLiteral("The library has no entry point %1").arg(QLatin1String(name)));
        return reinterpret_cast<F>(s);
    }
};

// One prepared insert, rebound for each pair. The names get the "*BDE*" prefix and the orders
// count from 1, so LANGUAGE becomes ("*BDE*LANGUAGE", value, 1), the next pair gets 2, and so on.
void writeHandOff(db::Database& host, const QList<QPair<QString, QString>>& params) {
    db::Query q(host);
    q.setText(QStringLiteral(
        "insert into kaldo.kaldo_session (name, c_value, n_value) values (:name, :valor, :ordem)"));
    int order = 0;
    for (const auto& [name, value] : params) {
        q.param(QStringLiteral("name")).setString(QStringLiteral("*BDE*") + name);
        q.param(QStringLiteral("valor")).setString(value);
        q.param(QStringLiteral("ordem")).setFloat(++order);
        q.exec();
    }
}
} // namespace

QString defaultSampleUrl() {
    // With Qt's GenericDataLocation this is typically ~/.local/share/fin081/sample on Linux.
    return QStringLiteral("sqlite:") +
           QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
               .filePath(QStringLiteral("fin081/sample"));
}

int createSample(const QString& urlOption, const QString& scaleName, bool replace) {
    const QString url = urlOption.isEmpty() ? defaultSampleUrl() : urlOption;
    // The address is checked before anything is read or written, so a malformed address never
    // reaches a message or the settings.
    checkDatabaseUrl(url);
    sample::Scale scale;
    if (scaleName == u"tiny")
        scale = sample::Scale::Tiny;
    else if (scaleName == u"demo")
        scale = sample::Scale::Demo;
    else if (scaleName == u"bench")
        scale = sample::Scale::Bench;
    else if (scaleName == u"large")
        scale = sample::Scale::Large;
    else
        throw Error(QStringLiteral("Unknown scale '%1': use tiny, demo, bench or large").arg(scaleName));

    const fin081::SettingsFile file = fin081::SettingsFile::read();
    // Only a refused file stops here; in any other state its settings, possibly empty, are the
    // starting point.
    if (file.state == fin081::SettingsFile::State::Refused)
        throw Error(file.problem);
    fin081::InstallationSettings settings = file.settings;
    // One settings file serves one sample: another sample's logins must keep working.
    if (!settings.serverName.isEmpty() && settings.serverName != serverNameOf(url))
        throw Error(QStringLiteral("The installation settings %1 belong to the sample at %2. Set "
                                   "FIN081_SETTINGS to another file for a second sample.")
                        .arg(fin081::InstallationSettings::defaultPath(), settings.serverName));
    const sample::Existing existing = sample::existing(url);
    // A database that is not a sample is refused even with --replace; an existing sample is
    // replaced only when replace is set.
    if (existing.kind == sample::Existing::Kind::Foreign)
        throw Error(existing.refusal());
    if (!replace && existing.kind == sample::Existing::Kind::Sample)
        throw Error(QStringLiteral("A sample database already exists at %1; pass --replace to replace it.")
                        .arg(serverNameOf(url)));
    settings.driverName = isSqliteUrl(url) ? QStringLiteral("SQLITE") : QStringLiteral("POSTGRESQL");
    settings.serverName = serverNameOf(url);
    // Logins and passwords already in the settings are kept, so a replaced sample keeps its
    // credentials; new ones are made only where a value is empty.
    if (settings.userName.isEmpty())
        settings.userName = defaultLoginOf(url);
    if (settings.password.isEmpty())
        settings.password = randomSecret(20);
    if (settings.rolePassword.isEmpty())
        settings.rolePassword = randomSecret(29);
    settings.serverFunctions = serverFunctionsPath();

    say(QStringLiteral("Creating the %1 sample host database at %2 ...").arg(scaleName, settings.serverName));
    QElapsedTimer timer;
    timer.start();
    const QList<sample::RowCount> counts =
        sample::create(url, scale, {settings.userName, settings.password, settings.rolePassword});
    const qint64 ms = timer.elapsed();
    qint64 total = 0;
    for (const sample::RowCount& c : counts) {
        // A width of -50 left-aligns the table name in 50 columns, and 9 right-aligns the row
        // count.
        say(QStringLiteral("  %1 %2").arg(c.table, -50).arg(c.rows, 9));
        total += c.rows;
    }
    say(QStringLiteral("%1 rows in %2 tables, %3 s")
            .arg(total)
            .arg(counts.size())
            .arg(ms / 1000.0, 0, 'f', 1));
    // Saved only after sample::create returned, so a failed creation leaves the settings file as
    // it was.
    settings.save();
    say(QStringLiteral("Installation settings written to %1 (owner-only)")
            .arg(fin081::InstallationSettings::defaultPath()));
    return 0;
}

namespace {
// The host's side of a session with the library: its own connection to the host database,
// its session set up, the parameters handed over. Closed when it goes.
class HostSession {
public:
    HostSession(const QString& database, const QString& language, const QString& company) {
        // A --db option replaces only the driver and the server; the login and passwords still
        // come from the settings file.
        if (!database.isEmpty())
            checkDatabaseUrl(database);
        const fin081::SettingsFile file = fin081::SettingsFile::read();
        // A warning is printed but does not stop the run.
        fin081::InstallationSettings settings = file.complete();
        if (!file.warning.isEmpty())
            std::fprintf(stderr, "fin081: warning: %s\n", qPrintable(file.warning));
        if (!database.isEmpty()) {
            settings.driverName =
                isSqliteUrl(database) ? QStringLiteral("SQLITE") : QStringLiteral("POSTGRESQL");
            settings.serverName = serverNameOf(database);
        }
        const db::Dialect* dialect = db::Dialect::forDriverName(settings.driverName);
        if (!dialect)
            throw Error(
                QStringLiteral("The installation settings file %1 names an unknown database driver '%2'")
                    .arg(file.path, settings.driverName));
        // Settings written before the server functions had a setting: the program's own file.
        const QString functions =
            settings.serverFunctions.isEmpty() ? serverFunctionsPath() : settings.serverFunctions;
        db::openServerConnection(*dialect, kHostConnection,
                                 {settings.serverName, settings.userName, settings.password, functions});
        // Tells the destructor that there is a connection to close.
        opened_ = true;
        description_ = QStringLiteral("%1 as %2").arg(settings.serverName, settings.userName);
        db::Session session;
        // The Database and its Session are locals that go when the constructor ends; the
        // connection stays open under kHostConnection.
        db::Database host(QStringLiteral("Host"), session);
        host.attach(kHostConnection);
        // The host sets up its own session as it would for itself.
        db::setUpSession(host, settings.rolePassword, company.toDouble());
        writeHandOff(host, {{QStringLiteral("LANGUAGE"), language},
                            {QStringLiteral("DEFAULT COMPANY"), company},
                            {QStringLiteral("SERVER NAME"), settings.serverName},
                            {QStringLiteral("USER NAME"), settings.userName}});
    }
    ~HostSession() {
        if (opened_)
            db::closeServerConnection(kHostConnection);
    }
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    const QString& description() const { return description_; }

private:
    bool opened_ = false;
    QString description_;
};
} // namespace

// The library is loaded only after the host session exists, and its symbols are looked up before
// any call, so a missing entry point fails before DBSync runs.
int runReport(const RunOptions& options) {
    // Nobody could close a modal window drawn where no one sees it.
    if (QGuiApplication::platformName() == u"offscreen" && options.screenshot.isEmpty())
        throw Error(QStringLiteral("There is no display (offscreen platform): nobody could close the report "
                                   "window. Pass --screenshot FILE to draw it into a picture and close it."));
    // A place that cannot take the picture refuses the run before the window opens.
    const std::unique_ptr<SaveFile> shot =
        options.screenshot.isEmpty() ? nullptr : std::make_unique<SaveFile>(options.screenshot);
    // Filled by the timer callback, which must not throw inside the report's modal loop; it is
    // thrown only after the block, once the library is unloaded and the connection closed.
    QString shotFailure;
    {
        const HostSession session(options.database, options.language, options.company);
        say(QStringLiteral("Opened the host database %1").arg(session.description()));
        say(QStringLiteral("Session parameters handed over (LANGUAGE=%1, DEFAULT COMPANY=%2)")
                .arg(options.language, options.company));

        const QString path = options.library.isEmpty() ? defaultLibraryPath() : options.library;
        Library lib;
        // RTLD_NOW resolves every symbol at load, so missing dependencies fail here rather than in
        // the middle of the report.
        lib.handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!lib.handle)
            throw Error(QStringLiteral("Cannot load the library %1: %2")
                            .arg(path, QString::fromLocal8Bit(dlerror())));
        say(QStringLiteral("Loaded %1").arg(path));
        auto dbSync = lib.symbol<FIN081_DBSync>("DBSync");
        auto report =
            lib.symbol<FIN081_Ex_F_RelAcompanhamentoAdiantFornec>("Ex_F_RelAcompanhamentoAdiantFornec");
        auto libExit = lib.symbol<FIN081_LibExit>("LibExit");

        dbSync(nullptr, kHostConnection.toUtf8().constData(), nullptr);
        say(QStringLiteral("DBSync done"));
        if (shot) {
            // The callback fires inside the report's modal event loop, 300 ms after it starts. If
            // no modal window is active at that moment, nothing happens and the window stays open.
            // On a failed save the window is still closed, so that report() returns.
            QTimer::singleShot(300, [&] {
                if (QWidget* w = QApplication::activeModalWidget()) {
                    try {
                        writePng(w->grab().toImage(), *shot);
                        shot->commit();
                        say(QStringLiteral("Saved %1 (\"%2\")").arg(options.screenshot, w->windowTitle()));
                    } catch (const Error& e) {
                        shotFailure = e.message();
                    }
                    w->close();
                }
            });
        }
        say(QStringLiteral("Opening the report window (modal)"));
        // Blocks until the report window is closed.
        report(nullptr, 1);
        say(QStringLiteral("Report window closed"));
        // LibExit runs while the library is still loaded; the Library destructor unloads it at the
        // end of the block.
        libExit();
        say(QStringLiteral("LibExit done"));
    }
    say(QStringLiteral("Library unloaded, host database closed"));
    if (!shotFailure.isEmpty())
        throw Error(shotFailure);
    return 0;
}

int runUnattendedReport(const ReportOptions& options) {
    // The language is fixed at "1". The progress object is declared after the session, so it is
    // destroyed first: a run that throws ends the progress line before the connection closes, and
    // finish is then skipped.
    const HostSession session(options.database, QStringLiteral("1"), options.sessionCompany);
    ProgressLine progress(options.choices.form == advance_tracking::ReportForm::Analytic
                              ? QStringLiteral("titles")
                              : QStringLiteral("lines"),
                          STDERR_FILENO);
    lifecycle::runUnattendedReport(
        kHostConnection, options.choices,
        [&progress](const advance_tracking::RunProgress& p) { progress.update(p); });
    progress.finish();
    return 0;
}

} // namespace fin081::host
