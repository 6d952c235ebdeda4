#pragma once

#include "reports/advance_tracking/UnattendedReport.h"

#include <QString>

namespace fin081::host {

// Creates the sample host database at the URL (the default folder when empty) and
// records where it is, with its logins, in the installation settings.
// Refuses to replace an existing sample without replace, and never takes over the settings
// file of another sample.
int createSample(const QString& url, const QString& scale, bool replace);

struct RunOptions {
    QString database; // empty: the installation settings' database
    QString language = QStringLiteral("1");
    QString company = QStringLiteral("1");
    QString library;    // empty: libfin081.so beside the program
    QString screenshot; // PNG of the report window, which is then closed
};

// Load, DBSync, modal report, LibExit, unload, saying each step.
int runReport(const RunOptions& options);

struct ReportOptions {
    QString database;                             // empty: the installation settings' database
    QString sessionCompany = QStringLiteral("1"); // the host session's company
    advance_tracking::UnattendedChoices choices;
};

// The report's files without its window: the library's own code, linked into the program,
// on the host's session (load, DBSync, the files, LibExit, unload). Throws Error.
int runUnattendedReport(const ReportOptions& options);

QString defaultSampleUrl();

} // namespace fin081::host
