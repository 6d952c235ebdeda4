#pragma once

#include "host/HostCommands.h"

#include <QString>
#include <QStringList>

namespace fin081::host {

// A refused command line: the message goes to stderr and the program ends with 2.
struct UsageError {
    QString message;
};

// What the program's arguments ask for.
struct CommandLine {
    enum class Command { Help, Sample, Run, Report };
    Command command = Command::Run;
    QString helpText; // Help: the usage text
    // Sample
    QString database;
    QString scale;
    bool replace = false;
    RunOptions run;
    ReportOptions report;
};

// The arguments with the program's name first. Throws UsageError for an unknown option or
// command, a value that is not what the option takes, or a report without an output.
CommandLine parseCommandLine(const QStringList& arguments);

} // namespace fin081::host
