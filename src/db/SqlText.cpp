/*
 * Scans SQL one character at a time and tracks whether it is inside a single- or double-quoted
 * literal. A literal ends at the next matching quote, so a doubled quote closes the literal and
 * reopens it, and the state stays consistent.
 */
#include "db/SqlText.h"

namespace fin081::db {

namespace {
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}
bool isQuote(QChar c) {
    return c == u'\'' || c == u'"';
}
} // namespace

ParsedSql ParsedSql::parse(const QString& text) {
    ParsedSql out;
    QString piece;
    QChar quote;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            piece += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (isQuote(c)) {
            quote = c;
            piece += c;
            continue;
        }
        if (c != u':') {
            piece += c;
            continue;
        }
        // "::" becomes one colon and both characters are consumed, so "x::int" yields no
        // parameter.
        if (i + 1 < n && text[i + 1] == u':') {
            piece += u':';
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && isNameChar(text[end]))
            ++end;
        // A colon with no name character after it, such as ": " or a trailing colon, stays literal
        // text.
        if (end == i + 1) {
            piece += c;
            continue;
        }
        const QString name = text.mid(i + 1, end - i - 1);
        out.pieces << piece;
        piece.clear();
        out.references << name;
        // Names are matched ignoring case, so ":Id" and ":ID" make two references but one name,
        // and the first spelling is kept.
        bool known = false;
        for (const QString& existing : std::as_const(out.names))
            known = known || existing.compare(name, Qt::CaseInsensitive) == 0;
        if (!known)
            out.names << name;
        i = end - 1;
    }
    out.pieces << piece;
    return out;
}

QString ParsedSql::render(const std::function<QString(const QString&)>& marker) const {
    // value(0) lets an empty ParsedSql render as "". For pieces {"a=", " and b=", ""}, references
    // {x, y} and marker "?", the result is "a=? and b=?".
    QString sql = pieces.value(0);
    for (qsizetype i = 0; i < references.size(); ++i)
        sql += marker(references[i]) + pieces[i + 1];
    return sql;
}

QString mapOutsideLiterals(const QString& sql, const std::function<QString(const QString&)>& fn) {
    QString out;
    QString plain;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
        } else if (isQuote(c)) {
            out += fn(plain);
            plain.clear();
            quote = c;
            out += c;
        } else {
            plain += c;
        }
    }
    // The stretch after the last closing quote goes through fn too; inside an unclosed literal,
    // plain is empty.
    if (quote.isNull())
        out += fn(plain);
    else
        out += plain;
    return out;
}

QString quotedIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QStringList splitStatements(QStringView text) {
    QStringList out;
    QString current;
    QChar quote;
    bool dollarQuoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // "$$" toggles a dollar-quoted body only outside quoted literals; inside one, the dollars
        // are ordinary characters.
        const bool dollars = c == u'$' && i + 1 < text.size() && text[i + 1] == u'$';
        if (dollars && quote.isNull()) {
            dollarQuoted = !dollarQuoted;
            current += QStringLiteral("$$");
            ++i;
            continue;
        }
        // Inside a $$ body every character, semicolons included, is kept unchanged.
        if (dollarQuoted) {
        } else if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            // For example, "a;;b;" gives ["a", "b"].
            if (!current.trimmed().isEmpty())
                out << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

} // namespace fin081::db
