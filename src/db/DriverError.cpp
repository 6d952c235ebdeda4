#include "db/DriverError.h"

#include <QSqlError>
#include <sqlite3.h>

namespace fin081::db {

Error errorOf(const QSqlError& error) {
    const QString server = error.databaseText().trimmed();
    QString message = server.isEmpty() ? error.text() : server;
    // Never a failure without a word: the user and the support must learn something.
    if (message.isEmpty())
        message = QStringLiteral("The database driver reported a failure without a text");
    return Error::database(message, error.nativeErrorCode(),
                           server.isEmpty() ? error.driverText() : error.databaseText());
}

Error errorOf(sqlite3* handle) {
    const QString text = QString::fromUtf8(sqlite3_errmsg(handle));
    return Error::database(text, QString::number(sqlite3_extended_errcode(handle)), text);
}

} // namespace fin081::db
