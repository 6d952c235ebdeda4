/*
 * Converts a PostgreSQL server name into ordered libpq keyword pairs and back into libpq keyword
 * text. URLs are split with QUrl. Any other text goes through a scanner that walks one index over
 * it, reading a key, an optional "=" and a bare or quoted value.
 */
#include "db/ConnectionString.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

namespace fin081::db {

namespace {
// White space as libpq sees it (isspace in the C locale).
bool isBlank(QChar c) {
    // Space, plus tab through carriage return (\t \n \v \f \r).
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

Keywords fromKeywordText(QStringView text) {
    Keywords keywords;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && isBlank(text[i]))
            ++i;
    };
    // An unquoted value ends at white space, a quoted one at its closing quote.
    auto value = [&](bool quoted) {
        QString v;
        for (; i < n && (quoted ? text[i] != u'\'' : !isBlank(text[i])); ++i) {
            // A backslash takes the next character literally, in bare and quoted values alike; a
            // backslash as the very last character is kept as itself.
            if (text[i] == u'\\' && i + 1 < n)
                ++i;
            v += text[i];
        }
        return v;
    };
    for (skipBlanks(); i < n; skipBlanks()) {
        const qsizetype keyStart = i;
        while (i < n && text[i] != u'=' && !isBlank(text[i]))
            ++i;
        const QString key = text.mid(keyStart, i - keyStart).toString();
        skipBlanks();
        // A word without "=" is dropped and the scan resumes at the next word: "a b=1" gives only
        // b=1.
        if (i >= n || text[i] != u'=')
            continue;
        ++i;
        skipBlanks();
        const bool quoted = i < n && text[i] == u'\'';
        if (quoted)
            ++i;
        const QString v = value(quoted);
        if (quoted && i < n)
            ++i; // the closing quote
        // "=x" gives an empty key; its value is consumed but the pair is dropped.
        if (!key.isEmpty())
            keywords.append({key, v});
    }
    return keywords;
}
} // namespace

Keywords postgresKeywords(const QString& serverName) {
    if (!serverName.startsWith(u"postgresql://") && !serverName.startsWith(u"postgres://"))
        return fromKeywordText(serverName);
    Keywords keywords;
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

QString keywordText(const Keywords& keywords) {
    QStringList words;
    for (const auto& [key, value] : keywords) {
        const bool plain = !value.isEmpty() && std::none_of(value.cbegin(), value.cend(), [](QChar c) {
            return isBlank(c) || c == u'\'' || c == u'\\';
        });
        if (plain) {
            words << key + u'=' + value;
            continue;
        }
        QString quoted = value;
        // Backslashes are doubled before quotes are escaped, so the escaping backslashes are not
        // doubled again: it's becomes key='it\'s', and an empty value becomes key=''.
        quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
        words << key + QStringLiteral("='") + quoted + u'\'';
    }
    return words.join(u' ');
}

} // namespace fin081::db
