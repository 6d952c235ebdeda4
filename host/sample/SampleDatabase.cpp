#include "host/sample/SampleDatabase.h"

#include "host/sample/Targets.h"

namespace fin081::sample {

QList<RowCount> create(const QString& target, Scale scale, const Credentials& credentials) {
    const QLatin1String sqlitePrefix("sqlite:");
    if (target.startsWith(sqlitePrefix))
        return createSqlite(target.mid(sqlitePrefix.size()), scale, credentials);
    return createPostgres(target, scale, credentials);
}

bool exists(const QString& target) {
    const QLatin1String sqlitePrefix("sqlite:");
    if (target.startsWith(sqlitePrefix))
        return sqliteSampleExists(target.mid(sqlitePrefix.size()));
    return postgresSampleExists(target);
}

} // namespace fin081::sample
