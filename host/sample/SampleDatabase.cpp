/*
 * Hands each target to the SQLite or the PostgreSQL backend. A target that begins with "sqlite:"
 * goes to the SQLite functions with that prefix removed, and any other string goes unchanged to
 * the PostgreSQL functions.
 */
#include "host/sample/SampleDatabase.h"

#include "db/Error.h"
#include "host/sample/Targets.h"

namespace fin081::sample {

namespace {
const QLatin1String sqlitePrefix("sqlite:");
} // namespace

QString Existing::refusal() const {
    return QStringLiteral("%1 is not part of a sample database that 'fin081 sample' made: it is left as it "
                          "is")
        .arg(foreign);
}

Existing existing(const QString& target) {
    // For example, "sqlite:/data/s" reaches existingSqlite as "/data/s".
    if (target.startsWith(sqlitePrefix))
        return existingSqlite(target.mid(sqlitePrefix.size()));
    return existingPostgres(target);
}

QList<RowCount> create(const QString& target, Scale scale, const Credentials& credentials) {
    if (target.startsWith(sqlitePrefix))
        return createSqlite(target.mid(sqlitePrefix.size()), scale, credentials);
    return createPostgres(target, scale, credentials);
}

} // namespace fin081::sample
