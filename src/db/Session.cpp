/*
 * Keeps the registered Database pointers and searches them linearly by alias, ignoring case.
 * Because add rejects an alias already present in any case, find returns at most one match.
 */
#include "db/Session.h"

#include "db/Database.h"
#include "db/Error.h"

#include <algorithm>

namespace fin081::db {

Session& Session::defaultSession() {
    static Session session;
    return session;
}

Database* Session::find(const QString& alias) const {
    for (Database* db : databases_)
        if (db->alias().compare(alias, Qt::CaseInsensitive) == 0)
            return db;
    return nullptr;
}

Database& Session::database(const QString& alias) const {
    if (Database* db = find(alias))
        return *db;
    throw Error(QStringLiteral("Unknown database: %1").arg(alias));
}

void Session::add(Database* db) {
    if (find(db->alias()))
        throw Error(QStringLiteral("Duplicate database name: %1").arg(db->alias()));
    databases_.push_back(db);
}

void Session::remove(Database* db) {
    // Removes every occurrence of the pointer; a pointer that was never added is ignored.
    std::erase(databases_, db);
}

} // namespace fin081::db
