// The word-search lookup over a 100 000-row SQLite table: how long until the dialog shows its
// first rows, and how long a search takes, with many hits and with one.
#include "connection/U_Datamodule_Library.h"
#include "db/Query.h"
#include "frame/Application.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "ui/QueryModel.h"
#include "ui/SpeedButton.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

using namespace fin081;

namespace {

// Every row gets a unique codigo from 1 to kRows, and every name ends in "Ltda", so a
// case-insensitive "ltda" search matches all of them.
constexpr int kRows = 100000;
// Each measure collects kRounds samples. With 5 samples, the median printed at the end is the
// third after sorting.
constexpr int kRounds = 5;
// createTable registers the SQLite file under this name, the data module attaches to it, and main
// removes it at the end, so all three must use the same name.
const QString kConnection = QStringLiteral("bench");

// The accented column aliases are what the dialog shows. "Razão Social" is passed to Open and to
// lookup::skeleton as the search column, so it must match its alias exactly.
const QString kSuppliers = QStringLiteral("select razao_social \"Razão Social\", codigo \"Código\", "
                                          "cidade \"Cidade\" from fornecedor");

// Any failed statement ends the process at once with the SQL and the driver's message. Nothing is
// cleaned up.
void exec(QSqlQuery& q, const QString& sql) {
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

// Suppliers with accented names; one eighth start with each first word, all end in "Ltda",
// and one alone is "Zênite".
void createTable(const QString& file) {
    // The connection must exist under kConnection before the data module attaches to it in main.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    db.setDatabaseName(file);
    if (!db.open()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
        std::exit(1);
    }
    QSqlQuery q(db);
    exec(q, QStringLiteral("create table fornecedor (codigo INTEGER, razao_social VARCHAR(60), "
                           "cidade VARCHAR(40))"));
    // The first word is first[i % 8], so each of the eight words begins one eighth of the names.
    // The second word, second[(i / 8) % 5], changes every 8 rows. The row number makes each name
    // unique: i = 9 gives "Comércio Ipê Amarelo 9 Ltda".
    const QStringList first{"Açúcar",  "Comércio",  "Indústria",   "Distribuidora",
                            "Fábrica", "Papelaria", "Transportes", "Construções"};
    const QStringList second{"São João", "Ipê Amarelo", "Três Irmãos", "Pão de Mel", "Ouro Verde"};
    const QStringList cities{"São Paulo", "Curitiba", "Goiânia", "Belém", "Maceió", "Florianópolis"};
    // One transaction around all 100 000 inserts makes SQLite commit once instead of once per row.
    db.transaction();
    // The statement is prepared once. The three positional values bound for each row are consumed
    // by each exec().
    q.prepare(QStringLiteral("insert into fornecedor values (?, ?, ?)"));
    for (int i = 1; i <= kRows; ++i) {
        // Row 77777 is the only name containing "zênite". The third search relies on that to get a
        // single hit, and round() expects 77777 back.
        const QString name = i == 77777 ? QStringLiteral("Zênite Importação Ltda")
                                        : QStringLiteral("%1 %2 %3 Ltda")
                                              .arg(first[i % first.size()], second[(i / 8) % second.size()])
                                              .arg(i);
        q.addBindValue(i);
        q.addBindValue(name);
        q.addBindValue(cities[i % cities.size()]);
        if (!q.exec()) {
            std::fprintf(stderr, "insert: %s\n", qPrintable(q.lastError().text()));
            std::exit(1);
        }
    }
    db.commit();
}

// Seconds by measure, the measures in the order they first came.
struct Figures {
    // A vector of pairs rather than a map keeps the measures in the order they were first added,
    // which is the printing order. Lookup is linear, which is fine for a handful of labels.
    std::vector<std::pair<QString, std::vector<double>>> seconds;
    void add(const QString& what, double s) {
        auto it =
            std::find_if(seconds.begin(), seconds.end(), [&](const auto& m) { return m.first == what; });
        if (it == seconds.end())
            it = seconds.insert(seconds.end(), {what, {}});
        it->second.push_back(s);
    }
};

double since(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

// One call of Open: the first rows shown, two searches with many hits, one with a single hit
// (which closes the dialog with that row).
void round(TF_PesquisaGlobal5* dialog, Figures& figures) {
    QElapsedTimer clock;
    QVariant result;
    // The zero-delay single shot runs only once Open's modal event loop is processing events. All
    // searches are therefore driven from inside the open dialog, and clock, started just before
    // Open, covers opening up to this point.
    QTimer::singleShot(0, dialog, [&] {
        // A synchronous repaint makes "first rows shown" include painting the grid, not only
        // loading the model.
        dialog->DBGrid1->viewport()->repaint();
        figures.add(QStringLiteral("open, first rows shown"), since(clock));
        // op is 1-based, hence op - 1 for the combo index. The click runs the search
        // synchronously, and the repaint is skipped once a single hit has closed the dialog.
        auto search = [&](const QString& what, int op, const QString& typed) {
            dialog->ComboBox2->setCurrentIndex(op - 1);
            dialog->Word_Search->setText(typed);
            QElapsedTimer t;
            t.start();
            dialog->B_Localiza->click();
            if (dialog->isVisible())
                dialog->DBGrid1->viewport()->repaint();
            figures.add(what, since(t));
        };
        search(QStringLiteral("search Iniciado, 12 500 hits"), 1, QStringLiteral("Comércio"));
        search(QStringLiteral("search Contendo, 100 000 hits"), 3, QStringLiteral("ltda"));
        search(QStringLiteral("search Contendo, 1 hit"), 3, QStringLiteral("zênite"));
        // Without this reject, a dialog left open would keep Open's loop running and the benchmark
        // would never return.
        if (dialog->isVisible()) {
            std::fprintf(stderr, "the single hit did not close the dialog\n");
            dialog->reject();
        }
    });
    clock.start();
    result = dialog->Open(kSuppliers, 2, 1, 1, pgWordSearch, QStringLiteral("Razão Social"));
    // A wrong result is reported but the timings are still kept.
    if (result.toInt() != 77777)
        std::fprintf(stderr, "unexpected result %s\n", qPrintable(result.toString()));
}

} // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    // The temporary directory, with the database file in it, is deleted when main returns.
    QTemporaryDir dir;
    QElapsedTimer setup;
    setup.start();
    createTable(dir.filePath(QStringLiteral("bench.db")));
    std::printf("table of %d rows created in %.2f s\n", kRows, since(setup));

    Figures figures;
    {
        // The scope ends before removeDatabase, so the application, the data module it parents and
        // the dialog are gone before the connection is removed.
        TApplication app;
        app.setOnException([](QObject*, const std::exception& e) {
            std::fprintf(stderr, "error: %s\n", qPrintable(errorText(e)));
        });
        auto* dm = new TDataModule_Library(&app);
        dm->Database1.attach(kConnection);
        // One dialog is created and reused for every round.
        auto* dialog = app.createForm<TF_PesquisaGlobal5>();
        for (int r = 0; r < kRounds; ++r)
            round(dialog, figures);

        // For comparison: the same ordered result read whole, as open() did before.
        for (int r = 0; r < kRounds; ++r) {
            // The query is built, opened and counted in each round. Only open() and recordCount()
            // are timed, and the row count goes into the label.
            db::Query q(dm->Database1);
            q.setLines(lookup::skeleton(kSuppliers, QStringLiteral("Razão Social")));
            QElapsedTimer t;
            t.start();
            q.open();
            const int rows = q.recordCount();
            figures.add(QStringLiteral("(reading all %1 rows)").arg(rows), since(t));
        }
        delete dialog;
    }
    QSqlDatabase::removeDatabase(kConnection);

    std::printf("%-32s %8s %8s %8s\n", "seconds", "best", "median", "worst");
    for (auto& [what, values] : figures.seconds) {
        // Sorting each measure's samples puts the best at front(), the median at size()/2 and the
        // worst at back().
        std::sort(values.begin(), values.end());
        std::printf("%-32s %8.3f %8.3f %8.3f\n", qPrintable(what), values.front(), values[values.size() / 2],
                    values.back());
    }
    return 0;
}
