/*
 * Opens and closes named QSqlDatabase connections with a dialect's driver. For SQLite it checks
 * that the main file exists, opens it, attaches the schema files and registers the server
 * functions through sqlite::prepareConnection, then logs on by calling "KALDO.LOGON" with the user
 * and password. For PostgreSQL it turns the server name, a URL or keywords, into Qt's host, port,
 * database and connect options, and sets the user and password separately. Any failure removes the
 * connection again and throws the error with the password masked out.
 */
#include "db/ServerConnection.h"

#include "db/DriverError.h"
#include "db/SqliteConnection.h"
#include "db/SqliteServer.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

namespace fin081::db {

namespace {
// libpq keyword form: host, port and dbname go to Qt's fields, the rest into the options.
void configurePostgres(QSqlDatabase& db, const QString& serverName) {
    // Keywords Qt has no field for collect here. They are joined with ';' into the connect options
    // at the end.
    QStringList options;
    // A user or password found in the server name is dropped. Only the login's own fields set
    // them, so neither ends up in the options.
    auto take = [&](const QString& key, const QString& value) {
        if (key == u"host")
            db.setHostName(value);
        else if (key == u"port")
            db.setPort(value.toInt());
        else if (key == u"dbname")
            db.setDatabaseName(value);
        else if (key != u"user" && key != u"password")
            options << key + u'=' + value;
    };
    if (serverName.startsWith(u"postgresql://") || serverName.startsWith(u"postgres://")) {
        const QUrl url(serverName);
        if (!url.host().isEmpty())
            take(QStringLiteral("host"), url.host());
        if (url.port() > 0)
            take(QStringLiteral("port"), QString::number(url.port()));
        // A path of "/fin" gives dbname "fin". An empty path gives an empty database name.
        take(QStringLiteral("dbname"), url.path().mid(1));
        for (const auto& [k, v] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
            take(k, v);
    } else {
        // In keyword form, such as "host=h port=5432 dbname=fin sslmode=require", each
        // space-separated word splits at its first '='. A word with no '=', or one that starts
        // with '=', is skipped.
        for (const QString& part : serverName.split(u' ', Qt::SkipEmptyParts)) {
            const qsizetype eq = part.indexOf(u'=');
            if (eq > 0)
                take(part.left(eq).trimmed(), part.mid(eq + 1).trimmed());
        }
    }
    db.setConnectOptions(options.join(u';'));
}
} // namespace

void openServerConnection(const Dialect& dialect, const QString& name, const Login& login) {
    QSqlDatabase db = QSqlDatabase::addDatabase(dialect.qtDriver, name);
    // The local handle is reset before removeDatabase, so no copy of this connection is still held
    // when it is removed.
    auto failWith = [&](const Error& error) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw error.masking(login.password);
    };
    if (!db.isValid())
        failWith(
            Error::database(QStringLiteral("Database driver %1 is not available").arg(dialect.qtDriver)));

    if (dialect.engine == Dialect::Engine::Sqlite) {
        const QString main = sqlite::mainFile(login.serverName);
        if (!QFileInfo::exists(main))
            failWith(Error::database(QStringLiteral("Sample database not found: %1").arg(main)));
        db.setDatabaseName(main);
        if (!db.open())
            failWith(errorOf(db.lastError()));
        // Any Error while attaching or logging on closes the database first. failWith then removes
        // it.
        try {
            sqlite::prepareConnection(SqliteConnection::handleOf(db), main);
            SqliteConnection c(dialect, name);
            c.execute(QStringLiteral("select \"KALDO.LOGON\"(?, ?)"),
                      {{ParamType::String, login.user}, {ParamType::String, login.password}});
        } catch (const Error& e) {
            db.close();
            failWith(e);
        }
        return;
    }

    configurePostgres(db, login.serverName);
    db.setUserName(login.user);
    db.setPassword(login.password);
    if (!db.open())
        failWith(errorOf(db.lastError()));
}

// The inner block destroys its QSqlDatabase copy before removeDatabase runs, so no handle to the
// name is still alive at that point.
void closeServerConnection(const QString& name) {
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace fin081::db
