#pragma once

#include "db/Dialect.h"
#include "db/Login.h"

#include <QString>

namespace fin081::db {

// Adds and opens the QSqlDatabase connection qtConnectionName to the server of the login,
// logging in as the dialect does. Throws Error (a database Error when the server or driver
// refuses); the connection is removed again then, and the password is masked out of the error.
void openServerConnection(const Dialect& dialect, const QString& qtConnectionName, const Login& login);

// Closes and removes a connection made by openServerConnection.
void closeServerConnection(const QString& qtConnectionName);

} // namespace fin081::db
