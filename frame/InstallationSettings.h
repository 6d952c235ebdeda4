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
    // Missing file or keys give empty values.
    static InstallationSettings load(const QString& path = defaultPath());
    // Writes the file with owner-only permissions; throws Error when it cannot.
    void save(const QString& path = defaultPath()) const;
};

} // namespace fin081
