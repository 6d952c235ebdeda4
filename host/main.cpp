// fin081: the host program. It stands for the back-office host: opens the host database,
// hands the session parameters over, loads the plug-in and opens the report; it also
// creates the sample host database.
#include "host/CommandLine.h"
#include "host/HostCommands.h"

#include <QApplication>
#include <QLocale>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("fin081"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    using fin081::host::CommandLine;
    try {
        const CommandLine line = fin081::host::parseCommandLine(QApplication::arguments());
        switch (line.command) {
        case CommandLine::Command::Help:
            std::printf("%s", qPrintable(line.helpText));
            return 0;
        case CommandLine::Command::Sample:
            return fin081::host::createSample(line.database, line.scale, line.replace);
        case CommandLine::Command::Run:
            return fin081::host::runReport(line.run);
        case CommandLine::Command::Report:
            return fin081::host::runUnattendedReport(line.report);
        }
        return 2;
    } catch (const fin081::host::UsageError& e) {
        std::fprintf(stderr, "fin081: %s\n", qPrintable(e.message));
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fin081: %s\n", e.what());
        return 1;
    }
}
