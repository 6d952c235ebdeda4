// Query texts: the parameter references agree with the text, literals are never searched, and
// the script splitter and literal mapper keep what they do not touch.
#include "db/SqlText.h"
#include "fuzz/Require.h"

#include <cstddef>
#include <cstdint>

using namespace fin081::db;

namespace {
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const ParsedSql parsed = ParsedSql::parse(text);
    require(parsed.pieces.size() == parsed.references.size() + 1, "one piece more than references");
    QStringList distinct;
    qsizetype taken = 0;
    for (const QString& reference : parsed.references) {
        require(!reference.isEmpty() && std::all_of(reference.cbegin(), reference.cend(), isNameChar),
                "a reference is a name");
        if (std::none_of(distinct.cbegin(), distinct.cend(),
                         [&](const QString& d) { return sameName(d, reference); }))
            distinct << reference;
        taken += reference.size() + 1;
    }
    require(distinct == parsed.names, "the names are the distinct references in order of use");
    for (const QString& piece : parsed.pieces)
        taken += piece.size();
    require(taken <= text.size(), "the pieces and references come from the text");
    if (!text.contains(u':'))
        require(parsed.pieces == QStringList{text}, "a text without colons is one piece");

    // A reference never stands inside a literal: with the colons outside literals gone, none is left.
    const QString noColons = mapOutsideLiterals(text, [](QString plain) {
        require(!plain.contains(u'\'') && !plain.contains(u'"'), "a stretch outside literals has no quote");
        return plain.replace(u':', u' ');
    });
    require(noColons.size() == text.size(), "mapping keeps the literals");
    require(ParsedSql::parse(noColons).references.isEmpty(), "no reference inside a literal");
    require(mapOutsideLiterals(text, [](const QString& plain) { return plain; }) == text,
            "the identity mapping changes nothing");

    const QString rendered = parsed.render([](const QString&) { return QStringLiteral("?"); });
    require(rendered.count(u'?') == text.count(u'?') + parsed.references.size(), "one marker per reference");

    for (const QString& statement : splitStatements(text))
        require(!statement.isEmpty() && statement == statement.trimmed(),
                "statements are trimmed and not empty");
    return 0;
}
