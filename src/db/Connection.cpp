/*
 * Picks the backend whose QtSql driver the named connection uses, and has that backend build the
 * runner.
 */
#include "db/Connection.h"

#include "db/Error.h"

namespace fin081::db {

std::unique_ptr<Connection> Connection::on(const QString& qtConnectionName) {
    // false: the connection is only looked up, never opened here.
    QSqlDatabase db = QSqlDatabase::database(qtConnectionName, false);
    const Dialect* dialect = Dialect::forQtDriver(db.driverName());
    if (!dialect)
        throw Error(QStringLiteral("Unsupported database driver: %1").arg(db.driverName()));
    return dialect->connect(*dialect, qtConnectionName);
}

} // namespace fin081::db
