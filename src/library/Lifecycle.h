#pragma once

#include "db/Database.h"
#include "frame/Language.h"

#include <QString>
#include <QStringList>

// What the entry points do, from load to unload. Nothing here catches errors.
namespace fin081::lifecycle {

void load();   // at the first entry point call (from the user-interface thread), or by tests
void unload(); // when it is unloaded
void dbSync(const QString& hostConnection);
void showReport(bool modal);
void libExit();

// Parameter hand-off of the host: reads and deletes the rows "*BDE*..." of the session
// table on the database's current connection; returns "NAME=value" lines in order.
QStringList takeSessionParameters(db::Database& database);
// LANGUAGE as given; Portuguese when missing, empty or not an integer.
Language languageOf(const QStringList& params);

} // namespace fin081::lifecycle
