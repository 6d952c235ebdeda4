/*
 * Runs SQL for tests in two ways: directly on a named QSqlDatabase connection, or through the db
 * layer's Query with named parameters bound by type.
 */
#include "support/Execute.h"

#include "db/Query.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace fin081::test {

void adminExec(const QString& connection, const QString& sql) {
    // Passing false looks the connection up without opening it, so the named connection must
    // already be open.
    QSqlQuery q(QSqlDatabase::database(connection, false));
    QVERIFY2(q.exec(sql), qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
}

void execute(db::Database& database, const QString& sql, const Params& params) {
    db::Query q(database);
    q.setText(sql);
    for (const auto& [name, value] : params) {
        if (value.typeId() == QMetaType::QString)
            q.param(name).setString(value.toString());
        else
            q.param(name).setFloat(value.toDouble());
    }
    q.exec();
}

} // namespace fin081::test
