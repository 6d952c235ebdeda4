// fin081: the host program. It stands for the back-office host: opens the host database,
// hands the session parameters over, loads the plug-in and opens the report; it also
// creates the sample host database.
#include "host/CommandLine.h"
#include "host/HostCommands.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLocale>
#include <cstdio>
#include <exception>

namespace {
using fin081::host::CommandLine;

template <class F> int reporting(F&& command) {
    try {
        return command();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fin081: %s\n", e.what());
        return 1;
    }
}

// Only the report window needs a display: every other command draws, if at all, off screen,
// so that it runs where no one is logged in. Without any display the window's command runs
// off screen too and says why it cannot show the window.
bool needsNoDisplay(const CommandLine& line) {
    return line.command != CommandLine::Command::Run ||
           (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
}
} // namespace

int main(int argc, char* argv[]) {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    CommandLine line;
    {
        // Reading the command line and creating the sample need no window system.
        const QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("fin081"));
        try {
            line = fin081::host::parseCommandLine(QCoreApplication::arguments());
        } catch (const fin081::host::UsageError& e) {
            std::fprintf(stderr, "fin081: %s\n", qPrintable(e.message));
            return 2;
        }
        if (line.command == CommandLine::Command::Help) {
            std::printf("%s", qPrintable(line.helpText));
            return 0;
        }
        if (line.command == CommandLine::Command::Sample)
            return reporting(
                [&] { return fin081::host::createSample(line.database, line.scale, line.replace); });
    }

    if (needsNoDisplay(line))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("fin081"));
    return reporting([&] {
        return line.command == CommandLine::Command::Run ? fin081::host::runReport(line.run)
                                                         : fin081::host::runUnattendedReport(line.report);
    });
}
