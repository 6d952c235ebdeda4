// The database URLs of --db and of the installation settings: refusals repeat no more than a
// scheme (or libpq's reason without the address), the server name kept and shown carries no password, the
// sample's login is a plain identifier, and the PostgreSQL keywords are read from any server name.
#include "db/ConnectionString.h"
#include "db/Error.h"
#include "fuzz/Require.h"
#include "host/DatabaseUrl.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>
#include <cstddef>
#include <cstdint>

using namespace fin081;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString url = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    db::postgresKeywords(url);
    try {
        host::checkDatabaseUrl(url);
    } catch (const Error& e) {
        if (e.message().startsWith(QStringLiteral("The database address is malformed: "))) {
            // Quotes pair up from the start: every second piece is quoted, and is at most one
            // character of the address (or the ellipsis standing for it).
            const QStringList pieces = e.message().split(u'"');
            for (qsizetype i = 1; i < pieces.size(); i += 2)
                require(pieces[i].size() < 2, "a malformed address is not quoted");
            require(url.size() < 3 || !e.message().contains(url), "a malformed address is not repeated");
            return 0;
        }
        static const QRegularExpression named(QStringLiteral("^Unknown kind of database '([^']*)'"));
        const QRegularExpressionMatch m = named.match(e.message());
        require(m.hasMatch(), "a refusal says what it refuses");
        static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*|\\?)$"));
        require(scheme.match(m.captured(1)).hasMatch(), "a refusal repeats a scheme at most");
        return 0;
    }

    const QString server = host::serverNameOf(url);
    if (!host::isSqliteUrl(url)) {
        const db::Keywords kept = db::postgresKeywords(server);
        for (const auto& [key, value] : kept)
            require(key != u"password", "the server name carries no password");
        if (!url.contains(QStringLiteral("://"))) {
            db::Keywords expected = db::postgresKeywords(url);
            expected.removeIf([](const auto& k) { return k.first == u"user" || k.first == u"password"; });
            require(kept == expected, "the server name keeps every other keyword as it was");
        }
        if (url.contains(QStringLiteral("://"))) {
            const QString password = QUrl(url).password();
            require(password.isEmpty() || QUrl(server).password().isEmpty(), "the server name has no login");
        }
    }
    static const QRegularExpression identifier(QStringLiteral("^(KALDO|kaldo_app_[a-z0-9_]*)$"));
    const QString login = host::defaultLoginOf(url);
    require(login.size() <= 63 && identifier.match(login).hasMatch(), "the sample's login is an identifier");
    return 0;
}
