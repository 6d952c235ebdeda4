/*
 * Adds, logs in and removes named QSqlDatabase connections. A failed login unregisters the name
 * again, so a later attempt can add a connection under the same name.
 */
#include "db/ServerConnection.h"

#include "db/Error.h"

#include <QSqlDatabase>

namespace fin081::db {

void openServerConnection(const Dialect& dialect, const QString& name, const Login& login) {
    QSqlDatabase db = QSqlDatabase::addDatabase(dialect.qtDriver, name);
    auto remove = [&] {
        db.close();
        // The local copy is released before removeDatabase, which expects no live handles to the
        // connection.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    };
    try {
        if (!db.isValid())
            throw Error::database(
                QStringLiteral("Database driver %1 is not available").arg(dialect.qtDriver));
        dialect.logOn(db, login);
    } catch (const Error& e) {
        remove();
        throw e.masking(login.password);
    } catch (...) {
        remove();
        throw;
    }
}

void closeServerConnection(const QString& name) {
    {
        // The handle is scoped so it is gone before removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace fin081::db
