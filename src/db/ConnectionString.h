#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace fin081::db {

using Keywords = QList<QPair<QString, QString>>;

// The libpq keywords a PostgreSQL server name stands for, in order: a postgresql:// (or
// postgres://) URL gives host, port, dbname and its query's keywords; any other text is read
// as libpq reads keywords ("key = value" apart by white space, a value in single quotes with
// backslash escapes); a word without "=" is skipped.
Keywords postgresKeywords(const QString& serverName);

// The keywords as libpq's keyword text, values quoted where they need it.
QString keywordText(const Keywords& keywords);

} // namespace fin081::db
