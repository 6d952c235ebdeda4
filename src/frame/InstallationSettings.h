#pragma once

#include <QString>

namespace fin081 {

// Settings of an installation that a connection of the library's own needs: where the
// server is, the login, the role password and, for the SQLite sample, the extension that
// carries the server's functions. Kept in a file readable by its owner only
// (FIN081_SETTINGS, else fin081/installation.ini in the user's configuration folder),
// never built in and never logged.
struct InstallationSettings {
    QString driverName; // SQLITE or POSTGRESQL
    QString serverName;
    QString userName;
    QString password;
    QString rolePassword;
    QString serverFunctions; // absolute path of the sample's SQLite extension

    static QString defaultPath();
    // The file's settings; empty values when it is missing, refused or lacks them (SettingsFile
    // says why).
    static InstallationSettings load(const QString& path = defaultPath());
    // Writes the file with owner-only permissions; throws Error when it cannot.
    void save(const QString& path = defaultPath()) const;
};

// The installation settings file as read. It names a library that the program loads and holds
// passwords, so a file that others than its owner could have written is refused before anything
// is read from it.
struct SettingsFile {
    enum class State {
        Complete,   // every setting a session needs is there
        Missing,    // no such file
        Incomplete, // read, but some settings are missing (an empty file has none)
        Refused,    // not read: unsafe, not a regular file, unreadable or not an INI file
    };
    QString path;
    State state = State::Missing;
    InstallationSettings settings; // what was read (nothing when refused)
    QString problem;               // names the file and what is wrong; empty when complete
    QString warning;               // a complete file that others may read

    static SettingsFile read(const QString& path = InstallationSettings::defaultPath());
    // The settings of a complete file; throws Error with the problem otherwise.
    const InstallationSettings& complete() const;
};

} // namespace fin081
