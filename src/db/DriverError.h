#pragma once

#include "db/Error.h"

class QSqlError;
struct sqlite3;

namespace fin081::db {

// A database Error as a driver reports it: the message is the driver's technical text
// unchanged, and its own code and text travel along.
Error errorOf(const QSqlError& error);
Error errorOf(sqlite3* handle);

} // namespace fin081::db
