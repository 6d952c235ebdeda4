// The report's query texts (its three and the company list's), as each backend receives them, against the
// texts checked in beside the report (reports/advance_tracking/sql/): a change to the SQL shows in review as
// SQL. After a deliberate change, FIN081_WRITE_SQL=1 writes the new texts there; read the diff.
#include "db/Dialect.h"
#include "reports/advance_tracking/ReportQueries.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <algorithm>

using namespace fin081;
using namespace fin081::advance_tracking;

namespace {

const QString kSqlDir = QStringLiteral(FIN081_REPORT_SQL_DIR);

// The first line where the two texts part, or empty when they are the same.
QString firstDifference(const QString& expected, const QString& actual) {
    const QStringList e = expected.split(u'\n');
    const QStringList a = actual.split(u'\n');
    for (qsizetype i = 0; i < std::max(e.size(), a.size()); ++i)
        if (e.value(i) != a.value(i) || i >= e.size() || i >= a.size())
            return QStringLiteral("line %1\n  checked in: %2\n  produced:   %3")
                .arg(i + 1)
                .arg(i < e.size() ? e[i] : QStringLiteral("<end>"),
                     i < a.size() ? a[i] : QStringLiteral("<end>"));
    return {};
}

} // namespace

class TestAdvanceReportSql : public QObject {
    Q_OBJECT
private slots:
    void texts_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("driver");
        for (const char* query :
             {"Q_Empresa", "Q_Relatorio", "Q_SubRelatorio", "Q_RelatorioSintetico", "documents_ahead"})
            for (const char* driver : {"SQLITE", "POSTGRESQL", "ORACLE"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(query, driver)))
                    << QString::fromLatin1(query) << QString::fromLatin1(driver);
    }

    void texts() {
        QFETCH(QString, query);
        QFETCH(QString, driver);
        const db::Dialect* dialect = db::Dialect::forDriverName(driver);
        QVERIFY(dialect);
        const QString text = query == u"Q_Empresa"         ? empresaSql()
                             : query == u"Q_Relatorio"     ? relatorioSql()
                             : query == u"Q_SubRelatorio"  ? subRelatorioSql()
                             : query == u"documents_ahead" ? subRelatorioLoteSql(*dialect)
                                                           : relatorioSinteticoSql(*dialect);
        // A dialect that runs one statement per title has no text to read several.
        const QString produced = text.isEmpty() ? QString() : dialect->translate(text) + u'\n';
        QFile file(QDir(kSqlDir).filePath(QStringLiteral("%1.%2.sql").arg(query, driver.toLower())));
        if (produced.isEmpty()) {
            QVERIFY2(!file.exists() || (qEnvironmentVariableIsSet("FIN081_WRITE_SQL") && file.remove()),
                     qPrintable(file.fileName() + QStringLiteral(" names a text this dialect has not")));
            return;
        }
        if (qEnvironmentVariableIsSet("FIN081_WRITE_SQL")) {
            QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file.fileName()));
            file.write(produced.toUtf8());
            return;
        }
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QString expected = QString::fromUtf8(file.readAll());
        QVERIFY2(produced == expected, qPrintable(firstDifference(expected, produced)));
    }
};

QTEST_GUILESS_MAIN(TestAdvanceReportSql)
#include "tst_advance_report_sql.moc"
