#pragma once

#include <QString>
#include <vector>

namespace fin081::db {

class Database;

// Finds databases by alias, compared without regard to case. Queries that name an alias
// look it up in the process's default session.
class Session {
public:
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    static Session& defaultSession();

    Database* find(const QString& alias) const;
    Database& database(const QString& alias) const; // throws Error when unknown

private:
    friend class Database;
    void add(Database* db);
    void remove(Database* db);

    std::vector<Database*> databases_;
};

} // namespace fin081::db
