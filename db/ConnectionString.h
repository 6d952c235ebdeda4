#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace fin081::db {

// The libpq keywords a PostgreSQL server name stands for, in order: a postgresql:// (or
// postgres://) URL gives host, port, dbname and its query's keywords; any other text is read
// as "key=value" words.
QList<QPair<QString, QString>> postgresKeywords(const QString& serverName);

} // namespace fin081::db
