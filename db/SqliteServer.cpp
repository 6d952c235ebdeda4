/*
 * Lays out the SQLite sample server as files: a main file, given directly or as main.db inside a
 * folder, and one SCHEMA.db per schema beside it. prepareConnection needs an open handle. It
 * attaches each schema file under its schema's name, sets a busy timeout and registers the server
 * functions, stopping with an Error at the first file that is missing or fails to attach.
 */
#include "db/SqliteServer.h"

#include "db/DriverError.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

namespace fin081::db::sqlite {

QStringList schemaNames() {
    return {QStringLiteral("KALDO"),     QStringLiteral("KALDO_FIN"), QStringLiteral("KALDO_MAT"),
            QStringLiteral("KALDO_FIS"), QStringLiteral("KALDO_GER"), QStringLiteral("KALDO_VEN")};
}

QString mainFile(const QString& serverName) {
    const QFileInfo info(serverName);
    // A folder "/data/sample" gives "/data/sample/main.db". Any other path, whether or not it
    // exists, is taken as the main file itself.
    return info.isDir() ? QDir(serverName).filePath(QStringLiteral("main.db")) : serverName;
}

QString schemaFile(const QString& main, const QString& schema) {
    // A main file "/data/sample/main.db" and the schema KALDO_FIN give
    // "/data/sample/KALDO_FIN.db".
    return QFileInfo(main).dir().filePath(schema + QStringLiteral(".db"));
}

void prepareConnection(sqlite3* handle, const QString& main) {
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
        // The statement is finalized before rc is checked, so it is released on failure too.
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw errorOf(handle);
    }
    // A statement waits up to 5000 ms for a lock held elsewhere before it reports busy.
    sqlite3_busy_timeout(handle, 5000);
    registerServerFunctions(handle);
}

} // namespace fin081::db::sqlite
