/*
 * Keeps the table of known backends and looks one up by driver name, ignoring case, or by exact Qt
 * driver. It also rewrites statement text so the host's function names take this backend's
 * spelling. The rewriting touches only the text outside literals, through mapOutsideLiterals, and
 * goes one function name after another.
 */
#include "db/Dialect.h"

#include "db/SqlText.h"

namespace fin081::db {

namespace {
const Dialect* const kDialects[] = {&Dialect::sqlite(), &Dialect::postgresql()};

bool isWordChar(QChar c) {
    // Dots and $ count as part of a word, so a name is never matched inside a longer qualified
    // name.
    return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$';
}

QString spellFunctions(const QString& plain, const QList<QPair<QString, QString>>& functions) {
    QString out = plain;
    for (const auto& [name, spelling] : functions) {
        qsizetype from = 0;
        while ((from = out.indexOf(name, from, Qt::CaseInsensitive)) >= 0) {
            const qsizetype end = from + name.size();
            const bool wordStart = from == 0 || !isWordChar(out[from - 1]);
            const bool wordEnd = end >= out.size() || !isWordChar(out[end]);
            if (!wordStart || !wordEnd) {
                from = end;
                continue;
            }
            qsizetype next = end;
            while (next < out.size() && out[next].isSpace())
                ++next;
            const bool hasArguments = next < out.size() && out[next] == u'(';
            // A bare name gets "()" added. With the pair (x.now, now), "x.now" becomes "now()",
            // while "x.now (1)" becomes "now (1)".
            const QString replacement = hasArguments ? spelling : spelling + QStringLiteral("()");
            out.replace(from, name.size(), replacement);
            // The search resumes after the replacement, so a spelling that contains the name is
            // not replaced again.
            from += replacement.size();
        }
    }
    return out;
}
} // namespace

QString Dialect::translate(const QString& sql) const {
    if (functions.isEmpty())
        return sql;
    return mapOutsideLiterals(sql, [this](const QString& plain) { return spellFunctions(plain, functions); });
}

const Dialect* Dialect::forDriverName(const QString& name) {
    for (const Dialect* d : kDialects)
        if (d->driverName.compare(name, Qt::CaseInsensitive) == 0)
            return d;
    return nullptr;
}

const Dialect* Dialect::forQtDriver(const QString& qtDriver) {
    for (const Dialect* d : kDialects)
        if (d->qtDriver == qtDriver)
            return d;
    return nullptr;
}

} // namespace fin081::db
