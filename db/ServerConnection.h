#pragma once

#include "db/Dialect.h"

#include <QString>

namespace fin081::db {

// Where and as whom to log in. The password is never part of any message.
struct Login {
    QString serverName; // SQLite: sample database folder or main file; PostgreSQL: conninfo or URL
    QString user;
    QString password;
};

// Adds and opens the QSqlDatabase connection qtConnectionName to the server of the
// login, with the driver of the dialect. Throws Error on failure (a database Error when the
// server or driver refuses); the connection is removed again then, and the password is masked
// out of the error.
void openServerConnection(const Dialect& dialect, const QString& qtConnectionName, const Login& login);

// Closes and removes a connection made by openServerConnection.
void closeServerConnection(const QString& qtConnectionName);

} // namespace fin081::db
