// The section switch over a query text: it ends, the query's parameters always agree with its
// text, and switching sections off and on again gives back the text and the bound values (or
// switching off is refused and changes nothing).
// Input: the section names on the first line (comma-separated), the query text after it.
#include "connection/SharedRoutines.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Session.h"
#include "fuzz/Require.h"

#include <cstddef>
#include <cstdint>

using namespace fin081;

namespace {
// Section names are the reports' constants: identifiers.
QStringList namesOf(const QString& line) {
    QStringList names;
    for (const QString& part : line.split(u',')) {
        QString name;
        for (const QChar c : part)
            if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_')
                name += c;
        if (!name.isEmpty() && names.size() < 4)
            names << name;
    }
    return names;
}

void requireParamsAgree(const db::Query& query) {
    const QStringList names = db::ParsedSql::parse(query.text()).names;
    require(query.params().size() == names.size(), "one parameter per distinct name in the text");
    for (qsizetype i = 0; i < names.size(); ++i)
        require(query.params()[i].name().compare(names[i], Qt::CaseInsensitive) == 0,
                "the parameters are the text's names in order");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString input =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype newline = input.indexOf(u'\n');
    const QStringList names = namesOf(input.left(newline < 0 ? 0 : newline));
    const QString text = newline < 0 ? input : input.mid(newline + 1);

    db::Session session;
    db::Database database(QStringLiteral("Data_Base"), session);
    db::Query query(database);
    query.setText(text);
    for (db::Param& p : query.params())
        p.setString(p.name());
    requireParamsAgree(query);

    try {
        AlternaSecaoSQL(query, names, false);
    } catch (const Error&) {
        require(query.text() == text, "a refused switch leaves the text");
        return 0;
    }
    requireParamsAgree(query);
    AlternaSecaoSQL(query, names, true);
    requireParamsAgree(query);
    if (!text.contains(QStringLiteral("(R)"))) {
        require(query.text() == text, "off and on again gives the text back");
        for (const db::Param& p : query.params())
            require(p.value().toString() == p.name(), "off and on again keeps the bound values");
    }

    db::Query other(database);
    other.setText(text);
    AlternaSecaoSQL(other, names, true);
    requireParamsAgree(other);
    return 0;
}
