#include "db/SqliteServer.h"

#include "db/DriverError.h"
#include "db/HostFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <sqlite3.h>

namespace fin081::db::sqlite {

QStringList schemaNames() {
    return {QStringLiteral("KALDO"),     QStringLiteral("KALDO_FIN"), QStringLiteral("KALDO_MAT"),
            QStringLiteral("KALDO_FIS"), QStringLiteral("KALDO_GER"), QStringLiteral("KALDO_VEN")};
}

QString mainFile(const QString& serverName) {
    const QFileInfo info(serverName);
    return info.isDir() ? QDir(serverName).filePath(QStringLiteral("main.db")) : serverName;
}

QString schemaFile(const QString& main, const QString& schema) {
    return QFileInfo(main).dir().filePath(schema + QStringLiteral(".db"));
}

void attachSchemas(sqlite3* handle, const QString& main) {
    // Attaching reads the file: it waits for another writer's lock as any statement does.
    sqlite3_busy_timeout(handle, 5000);
    for (const QString& schema : schemaNames()) {
        const QString file = schemaFile(main, schema);
        if (!QFileInfo::exists(file))
            throw Error::database(QStringLiteral("Schema file missing: %1").arg(file));
        sqlite3_stmt* stmt = nullptr;
        // The path is bound, never pasted into the statement.
        const QByteArray sql = QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema).toUtf8();
        if (sqlite3_prepare_v2(handle, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            throw errorOf(handle);
        const QByteArray path = file.toUtf8();
        sqlite3_bind_text(stmt, 1, path.constData(), -1, SQLITE_TRANSIENT);
        const int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw errorOf(handle);
    }
    // A server keeps its pages in memory. Every schema file is read through a memory map of up
    // to 1 GB, so a report reads each page from the system's file cache in place, whatever the
    // file's size: through a private page cache alone (16 MB each) a report over files larger
    // than it read them again and again and its cost grew faster than its titles. The page
    // cache stays for the pages a connection writes.
    for (const QString& schema : schemaNames()) {
        const QByteArray sql =
            QStringLiteral("PRAGMA %1.cache_size = -16384; PRAGMA %1.mmap_size = 1073741824")
                .arg(schema)
                .toUtf8();
        if (sqlite3_exec(handle, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw errorOf(handle);
    }
}

namespace {
constexpr int kLockWaitMs = 5000;

class LockWait final : public QObject {
public:
    using QObject::QObject;
    QElapsedTimer started;
    bool drawing = false;
};

int waitForLock(void* state, int count) {
    auto* wait = static_cast<LockWait*>(state);
    if (count == 0)
        wait->started.start();
    if (wait->started.elapsed() >= kLockWaitMs)
        return 0;
    // Drawing and posted events only: no input, timers or sockets, so neither the user nor
    // anything scheduled starts another statement while this one waits.
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread() && !wait->drawing) {
        wait->drawing = true;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
        wait->drawing = false;
    }
    QThread::msleep(10);
    return 1;
}
} // namespace

void waitForLocks(sqlite3* handle, QObject* owner) {
    sqlite3_busy_handler(handle, &waitForLock, new LockWait(owner));
}

void loadServerFunctions(sqlite3* handle, const QString& library) {
    if (library.isEmpty())
        throw Error::database(QStringLiteral(
            "The server functions of the sample database are not configured: run 'fin081 sample'"));
    // Only a file named in full: a bare name would be looked for along the loader's paths.
    if (!QFileInfo(library).isAbsolute() || !QFileInfo(library).isFile())
        throw Error::database(
            QStringLiteral("The server functions of the sample database are missing: %1").arg(library));
    sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
    char* message = nullptr;
    const int rc = sqlite3_load_extension(handle, QFile::encodeName(library).constData(),
                                          kSqliteFunctionsEntryPoint, &message);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : QString();
        sqlite3_free(message);
        throw Error::database(QStringLiteral("Cannot load the server functions %1: %2").arg(library, text),
                              QString::number(rc), text);
    }
}

} // namespace fin081::db::sqlite
