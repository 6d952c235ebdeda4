// Times the report's queries on a sample host database that `fin081 sample` created (the
// installation settings, FIN081_SETTINGS, say where it is): Q_Relatorio and
// Q_RelatorioSintetico over every company and the whole bench period, then Q_SubRelatorio for
// every title of Q_Relatorio, one statement a title, and as the analytic layout reads them
// (on a server, the next titles read ahead). The main query runs twice: the
// first run also fills the database's cache. `--plan` prints the database's
// plan of the documents query for one title instead (`--plan main`, `--plan synthetic`: of the
// main queries); `--sql FILE` times a text of one's own
// with the same parameters; `--text` prints the main query's text.
#include "db/Dialect.h"
#include "db/Error.h"
#include "db/Query.h"
#include "reports/advance_tracking/AdvanceReportQueries.h"
#include "support/SampleSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace fin081;
using namespace fin081::advance_tracking;

namespace {
double secondsOf(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e9;
}

// Opens the query and reads every row, as a report does.
int readAll(db::Query& q) {
    q.open();
    int rows = 0;
    for (q.first(); !q.eof(); q.next())
        ++rows;
    return rows;
}

// A documents query run once for every title of the open main query, in its order, as the
// analytic layout runs it: `run` reads the title's documents and gives how many. Each title's
// time in milliseconds.
struct EachTitle {
    int documents = 0;
    std::vector<double> ms;
};

template <typename Run> EachTitle eachTitle(db::Query& main, Run run) {
    EachTitle out;
    for (main.first(); !main.eof(); main.next()) {
        QElapsedTimer t;
        t.start();
        out.documents += run(main.field(QStringLiteral("CHAVE")).asFloat());
        out.ms.push_back(secondsOf(t) * 1000);
    }
    return out;
}

// Times in order, read at a fraction of the way from the fastest to the slowest.
class Percentiles {
public:
    explicit Percentiles(std::vector<double> values)
        : sorted_(std::move(values)) {
        std::sort(sorted_.begin(), sorted_.end());
    }
    double at(double fraction) const {
        return sorted_.empty() ? 0.0 : sorted_[static_cast<std::size_t>(fraction * (sorted_.size() - 1))];
    }
    std::size_t count() const { return sorted_.size(); }

private:
    std::vector<double> sorted_;
};

// The plan for the values bound now. PostgreSQL prepares no EXPLAIN, so there the values stand
// in the text as literals (this tool's own, known values).
void printPlan(db::Query& documents) {
    const bool sqlite = documents.dialect().driverName == QLatin1String("SQLITE");
    QString text = documents.text();
    for (const db::Param& p : documents.params()) {
        QString literal;
        if (p.type() == db::ParamType::Date)
            literal = QStringLiteral("CAST('%1' AS DATE)").arg(p.value().toDate().toString(Qt::ISODate));
        else if (p.type() == db::ParamType::String)
            literal = u'\'' + p.value().toString() + u'\'';
        else
            literal = QString::number(p.value().toDouble(), 'f', 0);
        text.replace(QRegularExpression(u':' + p.name() + QStringLiteral("\\b"),
                                        QRegularExpression::CaseInsensitiveOption),
                     literal);
    }
    db::Query plan(db::kDataBaseAlias);
    plan.setText((sqlite ? QStringLiteral("EXPLAIN QUERY PLAN ") : QStringLiteral("EXPLAIN ")) + text);
    plan.open();
    for (plan.first(); !plan.eof(); plan.next()) {
        QStringList cells;
        for (int i = 0; i < plan.fieldCount(); ++i)
            cells << plan.field(i).asString();
        std::printf("%s\n", qPrintable(cells.join(QStringLiteral(" | "))));
    }
}

// The query an option names, with its final text: "synthetic", "documents" (of the main
// query's first title) or else the main query.
db::Query& namedQuery(AdvanceReportQueries& queries, db::Query& main, const ReportParameters& p,
                      const QString& which) {
    if (which == u"synthetic") {
        ReportParameters synthetic = p;
        synthetic.form = ReportForm::Synthetic;
        db::Query& q = queries.bind(synthetic);
        q.open(); // the ordering is applied as it opens
        q.close();
        return q;
    }
    if (which == u"documents") {
        main.open();
        return queries.bindDocuments(main.field(QStringLiteral("CHAVE")).asFloat());
    }
    return main;
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication qapp(argc, argv);
    const bool planOnly = qapp.arguments().contains(QStringLiteral("--plan"));
    try {
        const bench::SampleSession session;

        AdvanceReportQueries queries;
        ReportParameters p = bench::benchParameters();

        db::Query& main = queries.bind(p);
        if (const qsizetype at = qapp.arguments().indexOf(QStringLiteral("--sql")); at > 0) {
            // A text of one's own with the report's parameters, to time a piece of a query.
            QFile file(qapp.arguments().value(at + 1));
            if (!file.open(QIODevice::ReadOnly))
                throw Error(QStringLiteral("Cannot read %1").arg(file.fileName()));
            db::Query piece(db::kDataBaseAlias);
            piece.setText(QString::fromUtf8(file.readAll()));
            for (db::Param& target : piece.params())
                if (const db::Param* source = main.findParam(target.name()))
                    target = *source;
            // --rows: the rows themselves, to compare what two texts give.
            const bool printing = qapp.arguments().contains(QStringLiteral("--rows"));
            const auto printRows = [&piece] {
                piece.open();
                for (piece.first(); !piece.eof(); piece.next()) {
                    QStringList cells;
                    for (int i = 0; i < piece.fieldCount(); ++i)
                        cells << piece.field(i).asString();
                    std::printf("%s\n", qPrintable(cells.join(u'|')));
                }
                piece.close();
            };
            if (db::Param* key = piece.findParam(QStringLiteral("CHAVE"))) {
                main.open();
                const EachTitle each = eachTitle(main, [&](double title) {
                    key->setFloat(title);
                    if (printing) {
                        printRows();
                        return 0;
                    }
                    const int rows = readAll(piece);
                    piece.close();
                    return rows;
                });
                if (!printing) {
                    const Percentiles ms(each.ms);
                    std::printf("median %.3f ms  p99 %.3f ms  (%zu titles)\n", ms.at(0.5), ms.at(0.99),
                                ms.count());
                }
                return 0;
            }
            if (printing) {
                printRows();
                return 0;
            }
            for (int run = 0; run < 2; ++run) {
                QElapsedTimer t;
                t.start();
                const int rows = readAll(piece);
                std::printf("%d rows  %.3f s\n", rows, secondsOf(t));
                piece.close();
            }
            return 0;
        }
        if (const qsizetype at = qapp.arguments().indexOf(QStringLiteral("--text")); at > 0) {
            std::printf("%s\n",
                        qPrintable(namedQuery(queries, main, p, qapp.arguments().value(at + 1)).text()));
            return 0;
        }
        if (planOnly) {
            const QString which =
                qapp.arguments().value(qapp.arguments().indexOf(QStringLiteral("--plan")) + 1);
            printPlan(
                namedQuery(queries, main, p,
                           which == u"main" || which == u"synthetic" ? which : QStringLiteral("documents")));
            return 0;
        }
        // The first run reads the files into the server's cache; a server in use has them there.
        QElapsedTimer t;
        t.start();
        readAll(main);
        const double coldSeconds = secondsOf(t);
        main.close();
        t.restart();
        const int titles = readAll(main);
        const double mainSeconds = secondsOf(t);

        QElapsedTimer all;
        all.start();
        const EachTitle each = eachTitle(main, [&queries](double title) {
            db::Query& docs = queries.bindDocuments(title);
            const int rows = readAll(docs);
            docs.close();
            return rows;
        });
        const double allSeconds = secondsOf(all);
        const Percentiles ms(each.ms);
        // As the layout reads them: on a server, the titles to come read ahead with each.
        all.restart();
        int printedDocuments = 0;
        for (main.first(); !main.eof(); main.next())
            printedDocuments += readAll(queries.openDocuments(main.recNo()));
        const double printedSeconds = secondsOf(all);

        p.form = ReportForm::Synthetic;
        db::Query& synthetic = queries.bind(p);
        t.restart();
        const int suppliers = readAll(synthetic);
        const double syntheticSeconds = secondsOf(t);

        std::printf("backend %s\n", qPrintable(session.driverName()));
        std::printf("Q_Relatorio           %6d rows  %8.3f s  (first run %.3f s)\n", titles, mainSeconds,
                    coldSeconds);
        std::printf("Q_RelatorioSintetico  %6d rows  %8.3f s\n", suppliers, syntheticSeconds);
        std::printf(
            "Q_SubRelatorio        %6d rows  median %.3f ms  p99 %.3f ms  max %.3f ms  (%d titles, %.2f s)\n",
            each.documents, ms.at(0.5), ms.at(0.99), ms.at(1.0), titles, allSeconds);
        std::printf("documents as printed  %6d rows  %8.3f s  (%s)\n", printedDocuments, printedSeconds,
                    db::Dialect::forDriverName(session.driverName())->keyList
                        ? qPrintable(QStringLiteral("up to %1 titles a statement")
                                         .arg(AdvanceReportQueries::kReadAheadTitles))
                        : "one statement a title");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(errorText(e)));
        return 1;
    }
    return 0;
}
