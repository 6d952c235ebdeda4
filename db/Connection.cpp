/*
 * Picks the backend class for an existing Qt SQL connection by its driver: SQLite connections get
 * SqliteConnection, and every other known driver gets QtSqlConnection.
 */
#include "db/Connection.h"

#include "db/Error.h"
#include "db/QtSqlConnection.h"
#include "db/SqliteConnection.h"

namespace fin081::db {

std::unique_ptr<Connection> Connection::on(const QString& qtConnectionName) {
    // false looks the connection up without opening it.
    QSqlDatabase db = QSqlDatabase::database(qtConnectionName, false);
    const Dialect* dialect = Dialect::forQtDriver(db.driverName());
    if (!dialect)
        throw Error(QStringLiteral("Unsupported database driver: %1").arg(db.driverName()));
    if (dialect->engine == Dialect::Engine::Sqlite)
        return std::make_unique<SqliteConnection>(*dialect, qtConnectionName);
    return std::make_unique<QtSqlConnection>(*dialect, qtConnectionName);
}

} // namespace fin081::db
