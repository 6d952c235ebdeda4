// A report over our database query on each backend: the query pipeline opens the query with
// its parameters and reads its typed fields; a child report's query is bound and reopened by
// the band's event. The layouts themselves are tested over rows in memory (tst_report_engine).
#include "db/Database.h"
#include "db/Query.h"
#include "engine/Generator.h"
#include "support/Pdf.h"
#include "support/Reports.h"
#include "support/TestBackend.h"

#include <QTemporaryDir>
#include <QTest>

using namespace fin081;
using namespace fin081::engine;

class TestReportQuery : public QObject {
    Q_OBJECT
    std::unique_ptr<test::ScratchDatabase> scratch;
    db::Database* database = nullptr; // the scratch database's
    QTemporaryDir dir;

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        QVERIFY(dir.isValid());
        FIN081_SCRATCH_OR_SKIP(scratch);
        scratch->adminExec(test::postgres()
                               ? "create table mov (caso varchar(20), grupo varchar(10), item bigint,"
                                 " descricao varchar(60), valor numeric(15,2), nota text)"
                               : "create table mov (caso VARCHAR(20), grupo VARCHAR(10), item INTEGER,"
                                 " descricao VARCHAR(60), valor NUMBER, nota CLOB)");
        scratch->adminExec(
            test::postgres()
                ? "create table doc (chave bigint, seq bigint, doc varchar(40), valor numeric(15,2))"
                : "create table doc (chave INTEGER, seq INTEGER, doc VARCHAR(40), valor NUMBER)");
        scratch->adminExec("insert into mov (caso, grupo, item, descricao, valor, nota) values"
                           " ('A', 'G1', 1, 'Primeira', 1234.5, 'Nota um'),"
                           " ('A', 'G1', 2, 'Segunda', -0.25, null),"
                           " ('A', 'G2', 3, 'Terceira', 10, null),"
                           " ('B', 'G9', 9, 'Outra', 99.99, null)");
        scratch->adminExec("insert into doc (chave, seq, doc, valor) values"
                           " (1, 2, 'DOC-1-2', 12.5), (1, 1, 'DOC-1-1', 11), (3, 1, 'DOC-3-1', 31)");
        database = &scratch->database();
    }

    void cleanupTestCase() { scratch.reset(); }

    // An integer through "000", an amount through "#,0.00", a null text as nothing, sums of
    // the amounts; each row's documents from the child's query. A second run opens the query
    // again with its changed parameter.
    void queryFeedsTheReport() {
        db::Query movements(*database);
        movements.setText("select grupo, item, descricao, valor, nota from mov where caso = :caso"
                          " order by grupo, item");
        movements.param("caso").setString("A");
        int opens = 0, childOpens = 0;
        movements.setBeforeOpen([&](db::Query&) { ++opens; });
        db::Query documents(*database);
        documents.setText("select doc, valor from doc where chave = :chave order by seq");
        documents.setBeforeOpen([&](db::Query&) { ++childOpens; });

        Layout layout = test::listLayout("movimento");
        ChildLayout child;
        child.pipeline = "documentos";
        child.title.height = 0.5;
        child.detail.height = 4;
        child.detail.elements = {test::field("DOC", 145, 0, 25),
                                 test::field("VALOR", 170, 0, 20, "#,0.00", Alignment::Right)};
        child.summary.height = 5;
        Element subtotal = test::calc("subtotal", CalcFunction::Sum, "VALOR", {}, 170, 20);
        subtotal.top = 0;
        child.summary.elements = {test::label("Subtotal", 145, 0), subtotal};
        Element sub;
        sub.kind = ElementKind::ChildReport;
        sub.width = 190;
        sub.child = child;
        layout.detail.elements[1].width = 35; // DESCRICAO
        layout.detail.elements.push_back(test::field("NOTA", 60, 0.5, 40));
        layout.detail.elements.push_back(sub);
        Report report(layout);
        report.setPipeline("movimento", movements);
        report.setPipeline("documentos", documents);
        report.setBandBeforePrint("detail", [&] {
            documents.close();
            documents.param("chave").setFloat(movements.field("ITEM").asFloat());
            documents.open();
        });

        {
            Generator generator(report);
            const QString pdf = test::writeReportPdf(generator, dir.path(), "query");
            QCOMPARE(opens, 1);
            QCOMPARE(childOpens, 3);
            QCOMPARE(
                test::pdfLines(pdf),
                (QList<QStringList>{{"RELATORIO Grupo: G1", "001 Primeira Nota um 1.234,50 DOC-1-1 11,00",
                                     "DOC-1-2 12,50", "Subtotal 23,50", "002 Segunda -0,25 Subtotal 0,00",
                                     "003 Terceira 10,00 DOC-3-1 31,00", "Subtotal 31,00",
                                     "TOTALGERAL 1.244,25", "Página 1"}}));
        }

        movements.param("caso").setString("B");
        Generator generator(report);
        const QString pdf = test::writeReportPdf(generator, dir.path(), "query-again");
        QCOMPARE(opens, 2);
        QCOMPARE(childOpens, 4);
        QCOMPARE(test::pdfLines(pdf),
                 (QList<QStringList>{{"RELATORIO Grupo: G9", "009 Outra 99,99 Subtotal 0,00",
                                      "TOTALGERAL 99,99", "Página 1"}}));
    }

    // A row read by number leaves the query's cursor where it is. A report that breaks on
    // groups reads the next row's key so, and hands each band's event the row it shows: the
    // cursor, which others read, is there too.
    void rowsReadWithoutMovingTheCursor() {
        db::Query movements(*database);
        movements.setText(
            "select grupo, item, descricao, valor from mov where caso = 'A' order by grupo, item");
        QueryPipeline pipeline(movements);
        pipeline.open();
        const int descricao = pipeline.fieldIndex("DESCRICAO");
        QCOMPARE(pipeline.valueAt(2, descricao), QVariant("Terceira"));
        QCOMPARE(pipeline.valueAt(3, descricao), QVariant());
        QCOMPARE(movements.recNo(), 0);
        QCOMPARE(pipeline.value(descricao), QVariant("Primeira"));

        Layout layout = test::listLayout("movimento");
        Group group;
        group.name = "grupo";
        group.field = "GRUPO";
        group.footer.height = 5;
        layout.groups = {group};
        Report report(layout);
        report.setPipeline("movimento", movements);
        QStringList seen; // band, its row, the cursor's row, the row's DESCRICAO
        for (const QString band : {"detail", "grupo.footer"})
            report.setBandBeforePrint(band, [&, band](const Row& row) {
                seen << band + QStringLiteral(" %1 %2 ").arg(row.number()).arg(movements.recNo()) +
                            row.value("DESCRICAO").toString();
            });
        Generator generator(report);
        generator.generateAll();
        QCOMPARE(seen, (QStringList{"detail 0 0 Primeira", "detail 1 1 Segunda", "grupo.footer 1 1 Segunda",
                                    "detail 2 2 Terceira", "grupo.footer 2 2 Terceira"}));
    }
};

QTEST_MAIN(TestReportQuery)
#include "tst_report_query.moc"
