#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;
class QObject;

// The client side of the SQLite stand-in for the host's server: one file per schema beside a
// main file, attached under the schema's name, and the server's functions from the sample's
// loadable extension.
namespace fin081::db::sqlite {

QStringList schemaNames();                   // KALDO, KALDO_FIN, ...
QString mainFile(const QString& serverName); // a folder means its main.db
QString schemaFile(const QString& mainFile, const QString& schema);

// Attaches the schema files beside mainFile to an open handle.
void attachSchemas(sqlite3* handle, const QString& mainFile);

// From here on, a statement that meets another connection's lock waits for it up to five
// seconds, as the server's lock timeout; a wait on the user-interface thread keeps the windows
// drawn, leaving the user's input for after the statement. owner (the connection's driver)
// outlives the handle's statements.
void waitForLocks(sqlite3* handle, QObject* owner);

// Loads the extension at the absolute path library into the connection, which then has the
// server's functions, each connection keeping its own session state. Loading is enabled for
// this one call only, and never for SQL's load_extension().
void loadServerFunctions(sqlite3* handle, const QString& library);

} // namespace fin081::db::sqlite
