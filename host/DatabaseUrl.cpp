#include "host/DatabaseUrl.h"

#include "db/ConnectionString.h"
#include "db/Error.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

namespace fin081::host {

namespace {
// A URL scheme: a letter, then letters, digits, "+", "-" or ".". Anything else before "://"
// is no scheme and may be a login.
bool isScheme(QStringView text) {
    auto schemeChar = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'+' || c == u'-' || c == u'.';
    };
    return !text.isEmpty() && text.front().isLetter() && text.front().unicode() < 128 &&
           std::all_of(text.begin(), text.end(), schemeChar);
}
} // namespace

bool isSqliteUrl(const QString& url) {
    return url.startsWith(QStringLiteral("sqlite:"));
}

void checkDatabaseUrl(const QString& url) {
    const qsizetype scheme = url.indexOf(QStringLiteral("://"));
    const bool postgresUrl =
        url.startsWith(QStringLiteral("postgresql://")) || url.startsWith(QStringLiteral("postgres://"));
    const bool keywords = scheme < 0 && url.contains(u'=');
    if (isSqliteUrl(url) || postgresUrl || keywords)
        return;
    throw Error(
        QStringLiteral("Unknown kind of database '%1': use sqlite:PATH, postgresql://[USER@]HOST[:PORT]/DB "
                       "or PostgreSQL keywords such as \"host=H dbname=DB\"")
            .arg(scheme > 0 && isScheme(url.left(scheme)) ? url.left(scheme) : QStringLiteral("?")));
}

QString serverNameOf(const QString& url) {
    if (isSqliteUrl(url))
        return url.mid(7);
    if (url.contains(QStringLiteral("://"))) {
        QUrl u(url);
        u.setUserInfo({});
        // libpq takes the login from the query too.
        QUrlQuery query(u);
        if (query.hasQueryItem(QStringLiteral("user")) || query.hasQueryItem(QStringLiteral("password"))) {
            QUrlQuery kept;
            for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
                if (key != u"user" && key != u"password")
                    kept.addQueryItem(key, value);
            u.setQuery(kept);
        }
        return u.toString();
    }
    db::Keywords kept;
    for (const auto& keyword : db::postgresKeywords(url))
        if (keyword.first != u"user" && keyword.first != u"password")
            kept << keyword;
    return db::keywordText(kept);
}

// PostgreSQL logins belong to the whole cluster: each sample gets a login of its own, so that
// creating one never changes the password another sample's settings hold.
QString defaultLoginOf(const QString& url) {
    if (isSqliteUrl(url))
        return QStringLiteral("KALDO");
    QString database;
    if (url.contains(QStringLiteral("://")))
        database = QUrl(url).path().mid(1);
    else
        for (const auto& [key, value] : db::postgresKeywords(url))
            if (key == u"dbname")
                database = value;
    QString login = QStringLiteral("kaldo_app_");
    for (const QChar c : database.toLower())
        login += (c.isLetterOrNumber() && c.unicode() < 128) ? c : u'_';
    return login.left(63);
}

} // namespace fin081::host
