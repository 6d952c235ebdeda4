/*
 * Turns a PostgreSQL server name into libpq keyword pairs, taken either from a URL or from
 * space-separated key=value words.
 */
#include "db/ConnectionString.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace fin081::db {

QList<QPair<QString, QString>> postgresKeywords(const QString& serverName) {
    QList<QPair<QString, QString>> keywords;
    if (serverName.startsWith(u"postgresql://") || serverName.startsWith(u"postgres://")) {
        const QUrl url(serverName);
        if (!url.host().isEmpty())
            keywords.append({QStringLiteral("host"), url.host()});
        if (url.port() > 0)
            keywords.append({QStringLiteral("port"), QString::number(url.port())});
        keywords.append({QStringLiteral("dbname"), url.path().mid(1)});
        for (const auto& [k, v] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
            keywords.append({k, v});
        return keywords;
    }
    for (const QString& part : serverName.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        // eq > 0 skips words with no '=' or with '=' first. Because the split is on spaces, no
        // value can hold a space.
        if (eq > 0)
            keywords.append({part.left(eq).trimmed(), part.mid(eq + 1).trimmed()});
    }
    return keywords;
}

} // namespace fin081::db
