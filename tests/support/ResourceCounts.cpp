/*
 * Takes a snapshot of what a process holds, so tests can compare the counts before and after a
 * report run. File descriptors come from /proc, widgets and objects from Qt's object tree, and
 * open queries from the database layer. Statement and session counts come from SQLite's statement
 * list on the handle or from PostgreSQL's catalog views. Deferred deletions are flushed first so
 * windows released with deleteLater are not counted. residentKb and heapInUseKb read Linux and
 * glibc memory figures in KiB.
 */
#include "support/ResourceCounts.h"

#include "db/Database.h"
#include "db/SqliteConnection.h"

#include <QApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QWidget>
#include <cstdlib>
#include <dirent.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

namespace fin081::test {

namespace {

// Gives -1 when the query fails or returns no row, so a failure is not taken for a count of zero.
// The `false` looks up the connection without opening it.
int countOf(const QString& connection, const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(connection, false));
    if (!q.exec(sql) || !q.next())
        return -1;
    return q.value(0).toInt();
}

int openFileDescriptors() {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return -1;
    int n = 0;
    // Skips "." and ".." and the descriptor opendir holds for this listing, so only descriptors
    // held outside the count are counted.
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.' && atoi(entry->d_name) != dirfd(dir))
            ++n;
    closedir(dir);
    return n;
}

int objectsUnder(const QObject* object) {
    // findChildren searches recursively by default; the +1 counts the object itself.
    return int(object->findChildren<QObject*>().size()) + 1;
}

} // namespace

QString ResourceCounts::toString() const {
    return QStringLiteral("fds %1, top-level widgets %2, window objects %3, open queries %4, prepared "
                          "statements %5, busy statements %6, server sessions %7")
        .arg(fileDescriptors)
        .arg(topLevelWidgets)
        .arg(windowObjects)
        .arg(openQueries)
        .arg(preparedStatements)
        .arg(busyStatements)
        .arg(serverSessions);
}

ResourceCounts countResources(const QObject* window, db::Database& database) {
    // Runs pending deleteLater deletions now, since they would otherwise wait for the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ResourceCounts c;
    c.fileDescriptors = openFileDescriptors();
    c.topLevelWidgets = int(QApplication::topLevelWidgets().size());
    c.windowObjects = window ? objectsUnder(window) : 0;
    c.openQueries = int(database.openQueryCount());
    const QString connection = database.connection().qtConnectionName();
    const QSqlDatabase qt = QSqlDatabase::database(connection, false);
    // Any driver other than QSQLITE is taken to be PostgreSQL. On SQLite, serverSessions stays 0.
    if (qt.driverName() == QLatin1String("QSQLITE")) {
        sqlite3* handle = db::SqliteConnection::handleOf(qt);
        // sqlite3_next_stmt walks every statement prepared on the connection, starting from
        // nullptr.
        for (sqlite3_stmt* s = sqlite3_next_stmt(handle, nullptr); s; s = sqlite3_next_stmt(handle, s)) {
            ++c.preparedStatements;
            c.busyStatements += sqlite3_stmt_busy(s) ? 1 : 0;
        }
    } else {
        c.preparedStatements =
            countOf(connection, QStringLiteral("select count(*) from pg_prepared_statements"));
        c.busyStatements = countOf(connection, QStringLiteral("select count(*) from pg_cursors"));
        c.serverSessions = countOf(
            connection,
            QStringLiteral("select count(*) from pg_stat_activity where datname = current_database()"));
    }
    return c;
}

qint64 residentKb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    // The second statm field is resident pages. With 4096-byte pages, 1000 pages give 1000 * 4 =
    // 4000 KiB. An unreadable field converts to 0.
    return statm.readAll().split(' ').value(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

qint64 heapInUseKb() {
    const struct mallinfo2 info = mallinfo2();
    // uordblks is the bytes in use in the arenas and hblkhd the bytes in mmapped blocks; together
    // they are what the heap has handed out.
    return qint64((info.uordblks + info.hblkhd) / 1024);
}

} // namespace fin081::test
