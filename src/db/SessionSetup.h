#pragma once

#include <QString>

namespace fin081::db {

class Database;

// The setup a new session of the host's database gets: the role KALDO_USER enabled with its
// password, the national-language parameters, and the current company. Stops at the first
// failing statement.
void setUpSession(Database& database, const QString& rolePassword, double company);

} // namespace fin081::db
