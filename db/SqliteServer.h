#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// The SQLite stand-in for the host's server: one file per schema beside a main file,
// attached under the schema's name, with the server functions registered on the connection.
namespace fin081::db::sqlite {

QStringList schemaNames();                   // KALDO, KALDO_FIN, ...
QString mainFile(const QString& serverName); // a folder means its main.db
QString schemaFile(const QString& mainFile, const QString& schema);

// Attaches the schema files and registers the server functions on an open handle.
void prepareConnection(sqlite3* handle, const QString& mainFile);

// Registers the server functions; each connection keeps its own session state
// (current company, user, role), freed with the connection.
void registerServerFunctions(sqlite3* handle);

} // namespace fin081::db::sqlite
