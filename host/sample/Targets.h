#pragma once

#include "host/sample/SampleDatabase.h"

namespace fin081::sample {

// A folder with main.db and one file per schema; a sample's files there are replaced once the
// new ones are complete.
QList<RowCount> createSqlite(const QString& folder, Scale scale, const Credentials& credentials);
Existing existingSqlite(const QString& folder);

// A database reached through a superuser's libpq conninfo or URL; its sample schemas are
// dropped and created anew in one transaction. The roles are the cluster's and are created or
// updated.
QList<RowCount> createPostgres(const QString& conninfo, Scale scale, const Credentials& credentials);
Existing existingPostgres(const QString& conninfo);

} // namespace fin081::sample
