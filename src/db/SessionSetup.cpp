/*
 * Runs the dialect's three setup statements in turn on one Query, and each setText re-parses the
 * parameters. param throws when a dialect's text lacks the expected name.
 */
#include "db/SessionSetup.h"

#include "db/Database.h"
#include "db/Query.h"

namespace fin081::db {

void setUpSession(Database& database, const QString& rolePassword, double company) {
    Query q(database);
    q.setText(q.dialect().enableRole);
    q.param(QStringLiteral("senha")).setString(rolePassword);
    q.exec();
    q.setText(q.dialect().setNlsParameters);
    q.exec();
    q.setText(q.dialect().setCompany);
    q.param(QStringLiteral("empresa")).setFloat(company);
    q.exec();
}

} // namespace fin081::db
