#pragma once

#include <QString>

class QObject;

namespace fin081::db {
class Database;
}

namespace fin081::test {

// What a process holds that a finished report run must have given back. Counted after the
// windows released with deleteLater are gone.
struct ResourceCounts {
    int fileDescriptors = 0;
    int topLevelWidgets = 0;
    int windowObjects = 0;      // QObjects under the window, itself included
    int openQueries = 0;        // queries open on the database, in our layer
    int preparedStatements = 0; // SQLite: prepared on the handle; PostgreSQL: in the session
    int busyStatements = 0;     // SQLite: stepped and not reset; PostgreSQL: open cursors
    int serverSessions = 0;     // PostgreSQL: sessions on the database; SQLite: 0

    bool operator==(const ResourceCounts&) const = default;
    QString toString() const;
};

// The counts of a window (nullptr: no window) whose queries run on that database.
ResourceCounts countResources(const QObject* window, fin081::db::Database& database);

// Resident set size of this process, in KiB (/proc/self/statm).
qint64 residentKb();
// Bytes the C heap has handed out and not taken back, in KiB (mallinfo2): unlike the resident
// size, it does not count the free memory the allocator keeps.
qint64 heapInUseKb();

} // namespace fin081::test
