#pragma once

#include <QString>

namespace fin081::db {

// Where and as whom to log in. The password is never part of any message.
struct Login {
    QString serverName; // SQLite: sample database folder or main file; PostgreSQL: conninfo or URL;
                        // Oracle: TNS alias or Easy Connect string
    QString user;
    QString password;
    // SQLite only: absolute path of the loadable extension that carries the server's functions.
    // An installation setting or the program's own file, never a value from the database or a user.
    QString serverFunctions;
};

} // namespace fin081::db
