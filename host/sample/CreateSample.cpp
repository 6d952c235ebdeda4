// fin081-sample TARGET [tiny|demo|bench]
// Creates the sample host database at TARGET ("sqlite:FOLDER" or a PostgreSQL superuser
// conninfo) with the login and passwords of the installation settings, then prints the row
// count of every table and the time it took.
#include "Error.h"
#include "InstallationSettings.h"
#include "SampleDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

using namespace fin081;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    const QStringList args = app.arguments();
    // The program takes the target and an optional scale after its own name. Any other argument
    // count prints the usage and exits with 2.
    if (args.size() < 2 || args.size() > 3) {
        err << "usage: fin081-sample TARGET [tiny|demo|bench]\n"
               "  TARGET  sqlite:FOLDER, or a PostgreSQL superuser conninfo or URL\n"
               "  the login, its password and the role password come from the installation settings ("
            << db::InstallationSettings::defaultPath() << ")\n";
        return 2;
    }
    // With no scale argument the tiny sample is built. An unknown name exits with 2 before the
    // settings are read or the target is touched.
    const QString scaleName = args.size() == 3 ? args[2] : QStringLiteral("tiny");
    sample::Scale scale = sample::Scale::Tiny;
    if (scaleName == u"demo")
        scale = sample::Scale::Demo;
    else if (scaleName == u"bench")
        scale = sample::Scale::Bench;
    else if (scaleName != u"tiny") {
        err << "unknown scale " << scaleName << "\n";
        return 2;
    }
    const db::InstallationSettings settings = db::InstallationSettings::load();
    // All three credentials must be non-empty before any connection is made.
    if (settings.userName.isEmpty() || settings.password.isEmpty() || settings.rolePassword.isEmpty()) {
        err << "the installation settings hold no login, password and role password\n";
        return 2;
    }
    try {
        // The timer covers only sample::create, so printing the table listing is not counted in
        // the elapsed milliseconds.
        QElapsedTimer timer;
        timer.start();
        const QList<sample::RowCount> counts =
            sample::create(args[1], scale, {settings.userName, settings.password, settings.rolePassword});
        const qint64 elapsed = timer.elapsed();
        qint64 total = 0;
        for (const sample::RowCount& c : counts) {
            // Each table name is left-aligned in 44 columns and its count right-aligned in 10. The
            // width goes back to 0 so the newline is not padded.
            out << qSetFieldWidth(44) << Qt::left << c.table << qSetFieldWidth(10) << Qt::right << c.rows
                << qSetFieldWidth(0) << "\n";
            total += c.rows;
        }
        out << total << " rows in " << elapsed << " ms\n";
    } catch (const db::Error& e) {
        // Only db::Error becomes exit status 1; other exceptions leave main.
        err << e.message() << "\n";
        return 1;
    }
    return 0;
}
