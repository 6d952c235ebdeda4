#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace fin081::db {
class Database;
}

namespace fin081::test {

// Runs sql on a QSqlDatabase connection (an administrator's, beside the db layer); a
// failure fails the test function with the statement and the driver's text.
void adminExec(const QString& connection, const QString& sql);

// Runs sql through the db layer as the application would, binding each named parameter:
// a string as text, anything else as a float (the host binds its numbers so).
using Params = QList<QPair<QString, QVariant>>;
void execute(db::Database& database, const QString& sql, const Params& params = {});

} // namespace fin081::test
