#include "host/DatabaseUrl.h"

#include "db/ConnectionString.h"
#include "db/Error.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <libpq-fe.h>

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

// libpq's reason for refusing a connection string, without the pieces of it that the reason
// quotes (the whole URL, a keyword, a query parameter): any of them may be a password. A
// quoted single character (an unexpected one, an expected ":") stays. Quotes pair up only when
// the text has none of its own; otherwise the reason goes too.
QString reasonWithoutQuotes(const char* error, const QString& text) {
    const QString reason = QString::fromUtf8(error).trimmed();
    if (text.contains(u'"') || reason.isEmpty())
        return QStringLiteral("not understood");
    QString kept;
    qsizetype from = 0;
    for (qsizetype open = reason.indexOf(u'"'); open >= 0; open = reason.indexOf(u'"', from)) {
        const qsizetype close = reason.indexOf(u'"', open + 1);
        if (close < 0)
            return kept + reason.mid(from, open - from) + QStringLiteral("…");
        const bool oneCharacter = close == open + 2;
        kept +=
            reason.mid(from, open - from) + (oneCharacter ? reason.mid(open, 3) : QStringLiteral("\"…\""));
        from = close + 1;
    }
    kept += reason.mid(from);
    return kept;
}

// What libpq will make of it: a malformed PostgreSQL address is refused here, before its
// text can reach a message.
void checkPostgresSyntax(const QString& url) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(url.toUtf8().constData(), &error);
    if (options) {
        PQconninfoFree(options);
        return;
    }
    const QString reason = reasonWithoutQuotes(error ? error : "", url);
    PQfreemem(error);
    throw Error(
        QStringLiteral("The database address is malformed: %1 (the address is not repeated, as it may "
                       "hold a password)")
            .arg(reason));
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
    if (isSqliteUrl(url))
        return;
    if (postgresUrl || keywords)
        return checkPostgresSyntax(url);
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
