// The export dialog and the report-parameter window's exports on a real database: workbooks
// read back by a spreadsheet reader (openpyxl), the PDF by poppler, every box answered.
#include "db/Database.h"
#include "db/Query.h"
#include "engine/Report.h"
#include "engine/ReportOutput.h"
#include "frame/Application.h"
#include "support/ModalAnswer.h"
#include "support/Paths.h"
#include "support/Pdf.h"
#include "support/Reports.h"
#include "support/TestBackend.h"
#include "support/Xlsx.h"
#include "ui/SpeedButton.h"
#include "windows/C_Print_Form5.h"
#include "windows/U_RelatorioExportar.h"
#include "windows/XlsxExport.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <vector>

using namespace fin081;

namespace {

// Stands for the desktop's opener: records what it was asked to open.
class Opener : public QObject {
    Q_OBJECT
public:
    // Each URL passed to open, kept in call order.
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this slot by the name "open" given to setUrlHandler, so that string
    // and this name must match.
    void open(const QUrl& url) { urls << url; }
};

// What a message box said, answered with one of its buttons.
struct Said {
    // Title and text are read from the box before it is answered.
    QString title;
    QString text;
};

// Returns an empty string when the file cannot be opened, so a missing file never compares equal
// to "keep".
QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A failed QVERIFY returns only from this helper. The calling test carries on, and the failure is
// still recorded.
void writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The header row as test::readXlsx reports it, each cell written as its kind, a colon and its
// value. The names are the query's quoted aliases.
const QStringList header{"text:GRUPO", "text:ITEM", "text:DESCRICAO",
                         "text:VALOR", "text:DATA", "text:MOMENTO"};

} // namespace

class TestReportExport : public QObject {
    Q_OBJECT
    TApplication app;
    QStringList errors;
    std::unique_ptr<test::ScratchDatabase> scratch;
    // One query shared by every test. init closes it and reopens it from the first row.
    std::unique_ptr<db::Query> query;
    // Replaced by init, so each test writes into a fresh, empty folder.
    std::unique_ptr<QTemporaryDir> dir;

    QString path(const QString& name) const { return dir->filePath(name); }

    // Runs act and answers every message box it shows with answer (or the box's one button);
    // returns what they said.
    QList<Said> answering(QMessageBox::StandardButton answer, const std::function<void()>& act) {
        // Each ModalAnswer handles one box. Before clicking, the handler calls expect to arm the
        // next answer, because the click can make the code show another box at once. The vector
        // keeps every answer alive until act returns. A window that is not a QMessageBox is closed
        // and not recorded.
        QList<Said> said;
        std::function<void()> expect;
        std::vector<std::unique_ptr<test::ModalAnswer>> modals; // one per box, the next one armed
        expect = [&] {
            modals.push_back(std::make_unique<test::ModalAnswer>([&](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box) {
                    w->close();
                    return;
                }
                said << Said{box->windowTitle(), box->text()};
                // When the box lacks the requested button, its first button is used, so an Ok-only
                // box is still closed when No was asked for.
                QAbstractButton* b = box->button(answer) ? box->button(answer) : box->buttons().constFirst();
                expect();
                QTest::mouseClick(b, Qt::LeftButton);
            }));
        };
        // Armed before act, so the first box, shown modally from inside act, is caught.
        expect();
        act();
        return said;
    }

    QList<Said> clickAnswering(QAbstractButton* button, QMessageBox::StandardButton answer) {
        return answering(answer, [button] { QTest::mouseClick(button, Qt::LeftButton); });
    }

    std::unique_ptr<TF_RelatorioExportar> dialog(engine::Report* report = nullptr) {
        // The returned pointer owns the form. Q_Registro is the shared query, and ppRelatorio is
        // set only for the PDF tests.
        std::unique_ptr<TF_RelatorioExportar> d(app.createForm<TF_RelatorioExportar>());
        d->Q_Registro = query.get();
        d->ppRelatorio = report;
        d->show();
        return d;
    }

    void save(TF_RelatorioExportar& d, int format, const QString& file) {
        // Index 0 is Excel, as showChoosesExcel confirms, and the tests use index 1 for PDF. The
        // path is typed key by key into caminho.
        d.cxComboFormaExportar->setCurrentIndex(format);
        d.caminho->clear();
        QTest::keyClicks(d.caminho, file);
    }

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        app.setOnException([this](QObject*, const std::exception& e) { errors << errorText(e); });
        FIN081_SCRATCH_OR_SKIP(scratch);
        // The two statements create the same columns, using PostgreSQL type names on that backend
        // and other names elsewhere.
        scratch->adminExec(
            test::postgres() ? "create table exportado (n integer, grupo varchar(10), item integer,"
                               " descricao varchar(40), valor numeric(15,2), data date, momento timestamp(0))"
                             : "create table exportado (n INTEGER, grupo VARCHAR(10), item INTEGER,"
                               " descricao VARCHAR(40), valor NUMBER(15,2), data DATE, momento TIMESTAMP)");
        db::Query insert(scratch->database());
        insert.setText(
            "insert into exportado values (:n, :grupo, :item, :descricao, :valor, :data, :momento)");
        // A null QVariant binds a typed NULL. Dates are bound as given, so row 2's invalid QDate
        // and QDateTime are what the export must show as empty cells.
        const auto row = [&](int n, const QString& grupo, QVariant item, QVariant descricao, QVariant valor,
                             const QDate& data, const QDateTime& momento) {
            insert.param("n").setInteger(n);
            insert.param("grupo").setString(grupo);
            item.isNull() ? insert.param("item").setNull(db::ParamType::Integer)
                          : insert.param("item").setInteger(item.toLongLong());
            descricao.isNull() ? insert.param("descricao").setNull(db::ParamType::String)
                               : insert.param("descricao").setString(descricao.toString());
            valor.isNull() ? insert.param("valor").setNull(db::ParamType::Float)
                           : insert.param("valor").setFloat(valor.toDouble());
            insert.param("data").setDate(data);
            insert.param("momento").setDateTime(momento);
            insert.exec();
        };
        row(1, "A", 1, "Açúcar", 1234.5, QDate(2024, 2, 29), QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)));
        row(2, "A", 2, QVariant(), QVariant(), QDate(), QDateTime());
        row(3, "B", QVariant(), "Zinco", -0.25, QDate(2024, 1, 31),
            QDateTime(QDate(2024, 1, 31), QTime(0, 0)));
        query = std::make_unique<db::Query>(scratch->database());
        // The aliases are quoted, so the column names keep their upper case on either backend.
        query->setLines({"select grupo as \"GRUPO\", item as \"ITEM\", descricao as \"DESCRICAO\",",
                         " valor as \"VALOR\", data as \"DATA\", momento as \"MOMENTO\"",
                         "from exportado where n >= :desde order by n"});
        // With desde 0, the condition n >= 0 selects all three rows.
        query->param("desde").setInteger(0);
    }

    void cleanupTestCase() {
        query.reset();
        scratch.reset();
    }

    void init() {
        dir = std::make_unique<QTemporaryDir>();
        errors.clear();
        // Earlier tests move the query to its end, close it or change desde, so each test starts
        // again from row 1 with desde 0.
        query->close();
        query->param("desde").setInteger(0);
        query->open();
    }

    // Salvar with Excel: one worksheet of typed cells and one empty, the question answered No.
    void excelCellsByFieldType() {
        auto d = dialog();
        save(*d, 0, path("rel.xlsx"));
        // The B_Localiza click writes the file. The one question it asks is answered No, so
        // nothing is opened.
        const QList<Said> said = clickAnswering(d->B_Localiza, QMessageBox::No);
        QCOMPARE(said.size(), 1);
        QCOMPARE(said[0].title, QString(".:: Processo Concluído ::."));
        QCOMPARE(said[0].text, QString("Exportação concluída! \nDeseja visualizar a planilha?"));
        const QList<test::XlsxSheet> book = test::readXlsx(path("rel.xlsx"));
        QCOMPARE(book.size(), 2);
        QCOMPARE(book[0].name, QString("Relatório"));
        // The header plus the three rows.
        QCOMPARE(book[0].rows.size(), 4);
        QCOMPARE(book[0].rows[0], header);
        QCOMPARE(book[0].rows[1], QStringList({"text:A", "number:1", "text:Açúcar", "number:1234.5",
                                               "date:2024-02-29T00:00:00", "date:2024-03-05T14:30:15"}));
        // NULLs: a number is 0, a date and a text stay empty.
        QCOMPARE(book[0].rows[2], QStringList({"text:A", "number:2", "empty", "number:0", "empty", "empty"}));
        QCOMPARE(book[0].rows[3], QStringList({"text:B", "number:0", "text:Zinco", "number:-0.25",
                                               "date:2024-01-31T00:00:00", "date:2024-01-31T00:00:00"}));
        QCOMPARE(book[1].name, QString("Sheet2"));
        QVERIFY(book[1].rows.isEmpty());
        // The export leaves the shared query at its end, and no error was reported.
        QVERIFY(query->eof());
        QVERIFY(errors.isEmpty());
    }

    // A second export from the same dialog replaces the file without a question and carries
    // one more empty worksheet; a new dialog starts again from two.
    void secondExportInOneDialog() {
        {
            auto d = dialog();
            save(*d, 0, path("rel.xlsx"));
            clickAnswering(d->B_Localiza, QMessageBox::No);
            query->close();
            // desde 3 leaves only the row with n = 3 for the second export.
            query->param("desde").setInteger(3);
            query->open();
            const QList<Said> said = clickAnswering(d->B_Localiza, QMessageBox::No);
            QCOMPARE(said.size(), 1);
            QCOMPARE(said[0].title, QString(".:: Processo Concluído ::."));
            const QList<test::XlsxSheet> book = test::readXlsx(path("rel.xlsx"));
            QCOMPARE(book.size(), 3);
            QCOMPARE(book[0].name, QString("Relatório"));
            QCOMPARE(book[0].rows.size(), 2); // the header and row 3
            QCOMPARE(book[0].rows[1].value(2), QString("text:Zinco"));
            QCOMPARE(book[1].name, QString("Sheet2"));
            QCOMPARE(book[2].name, QString("Sheet3"));
            QVERIFY(book[1].rows.isEmpty() && book[2].rows.isEmpty());
        }
        auto d = dialog();
        save(*d, 0, path("rel.xlsx"));
        clickAnswering(d->B_Localiza, QMessageBox::No);
        // A new dialog writes two sheets again.
        QCOMPARE(test::readXlsx(path("rel.xlsx")).size(), 2);
    }

    // A float column gives number cells; one written as currency, its display text.
    void floatAgainstCurrency() {
        XlsxWriter writer;
        // Writes VALOR as text in moeda.xlsx, giving its display text with a decimal comma under
        // this locale, while float.xlsx gets numbers. The NULL becomes 0 as a number but an empty
        // cell as text.
        writer.writeRows(*query, path("moeda.xlsx"), {{"VALOR", XlsxCell::Text}});
        writer.writeRows(*query, path("float.xlsx"));
        const auto valores = [](const QString& file) {
            QStringList cells;
            for (const QStringList& row : test::readXlsx(file).value(0).rows)
                cells << row.value(3);
            return cells;
        };
        QCOMPARE(valores(path("float.xlsx")),
                 QStringList({"text:VALOR", "number:1234.5", "number:0", "number:-0.25"}));
        QCOMPARE(valores(path("moeda.xlsx")),
                 QStringList({"text:VALOR", "text:1234,5", "empty", "text:-0,25"}));
    }

    // The file button's save dialog adds xlsx to the name typed; PDF then appends .pdf.
    void pdfAfterTheSaveDialog() {
        // A list layout on the "dados" pipeline, which the query below feeds.
        engine::Report report(test::listLayout("dados"));
        db::Query lista(scratch->database());
        lista.setText("select grupo as \"GRUPO\", item as \"ITEM\", descricao as \"DESCRICAO\","
                      " valor as \"VALOR\" from exportado order by n");
        report.setPipeline("dados", lista);
        auto d = dialog(&report);
        // The save dialog opens in the test's folder, so typing "rel" names a file there.
        d->SaveDialog1->setDirectory(dir->path());
        test::ModalAnswer typeName([](QWidget* w) {
            auto* edit = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(edit);
            QTest::keyClicks(edit, "rel");
            QTest::keyClick(edit, Qt::Key_Return);
        });
        QTest::mouseClick(d->b_arquivo, Qt::LeftButton);
        // The save dialog added the xlsx suffix.
        QCOMPARE(d->caminho->text(), path("rel.xlsx"));
        // With PDF chosen, the path keeps its .xlsx, and .pdf is appended, giving rel.xlsx.pdf.
        d->cxComboFormaExportar->setCurrentIndex(1);
        const QList<Said> said = clickAnswering(d->B_Localiza, QMessageBox::Ok);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QCOMPARE(said.size(), 1);
        QCOMPARE(said[0].text, QString("Relatório exportado com sucesso"));
        QVERIFY(!QFile::exists(path("rel.xlsx")));
        QCOMPARE(test::pdfPageCount(path("rel.xlsx.pdf")), 1);
        QVERIFY(test::pdfText(path("rel.xlsx.pdf")).contains("Açúcar"));
    }

    // The question is about the file that will be written, however the path is typed: as it is,
    // with backslashes for slashes, or from "($MyDocuments)".
    void pdfAsksBeforeReplacing_data() {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QString>("typed"); // "plain", "backslashes", "documents"
        QTest::addColumn<bool>("replaced");
        for (const QString typed : {"plain", "backslashes", "documents"}) {
            QTest::addRow("%s, yes", qPrintable(typed)) << QMessageBox::Yes << typed << true;
            QTest::addRow("%s, no", qPrintable(typed)) << QMessageBox::No << typed << false;
        }
    }
    void pdfAsksBeforeReplacing() {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QString, typed);
        QFETCH(bool, replaced);
        engine::Report report(test::listLayout("dados"));
        db::Query lista(scratch->database());
        lista.setText("select grupo as \"GRUPO\", item as \"ITEM\", descricao as \"DESCRICAO\","
                      " valor as \"VALOR\" from exportado order by n");
        report.setPipeline("dados", lista);
        // The user's documents folder, here a folder of the test's own.
        const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
        const bool configHomeSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard(
            [&] { configHomeSet ? qputenv("XDG_CONFIG_HOME", configHome) : qunsetenv("XDG_CONFIG_HOME"); });
        QString folder = dir->path();
        QString written = path("rel");
        if (typed == "backslashes") {
            written.replace(u'/', u'\\');
        } else if (typed == "documents") {
            folder = path("Documentos");
            QVERIFY(QDir().mkpath(folder) && QDir().mkpath(path("config")));
            // The user-dirs.dirs file under this config home makes the test's own folder the
            // documents folder. The check below confirms that expansion before the dialog runs.
            writeFile(path("config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"" + folder.toUtf8() + "\"\n");
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(path("config")));
            QCOMPARE(engine::expandFileName("($MyDocuments)/rel.pdf"), folder + "/rel.pdf");
            written = "($MyDocuments)\\rel";
        }
        // Every typed form must end at this file, which is filled beforehand with "keep".
        const QString target = folder + "/rel.pdf";
        writeFile(target, "keep");
        auto d = dialog(&report);
        save(*d, 1, written);
        const QList<Said> said = clickAnswering(d->B_Localiza, answer);
        QCOMPARE(said.value(0).title, QString("Warning"));
        QCOMPARE(said.value(0).text,
                 QString("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?"));
        // Yes brings a second box, the success message. No stops after the warning.
        QCOMPARE(said.size(), replaced ? 2 : 1);
        QCOMPARE(fileText(target) == "keep", !replaced);
        if (replaced)
            QCOMPARE(test::pdfPageCount(target), 1);
    }

    void emptyPath() {
        auto d = dialog();
        d->caminho->clear();
        // Focus is moved away first, so the check that it returns to caminho means something.
        d->cxComboFormaExportar->setFocus();
        const QList<Said> said = clickAnswering(d->B_Localiza, QMessageBox::Ok);
        QCOMPARE(said.size(), 1);
        QCOMPARE(said[0].title, QString("Information"));
        QCOMPARE(said[0].text,
                 QString("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
        QCOMPARE(d->focusWidget(), d->caminho);
        // Nothing was written, not even a hidden file.
        QVERIFY(QDir(dir->path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }

    // A failed export says so and leaves nothing written: an existing file stays as it was.
    void failedExport_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("closedQuery");
        // "arquivo" is a plain file, so arquivo/rel.xlsx cannot be created. The other row exports
        // from a closed query.
        QTest::newRow("folder is a file") << "arquivo/rel.xlsx" << false;
        QTest::newRow("closed query") << "rel.xlsx" << true;
    }
    void failedExport() {
        QFETCH(QString, target);
        QFETCH(bool, closedQuery);
        writeFile(path("arquivo"), "keep");
        writeFile(path("rel.xlsx"), "keep");
        if (closedQuery)
            query->close();
        auto d = dialog();
        save(*d, 0, path(target));
        const QList<Said> said = clickAnswering(d->B_Localiza, QMessageBox::Ok);
        QCOMPARE(said.size(), 1);
        QCOMPARE(said[0].text,
                 QString("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: "
                         "Office ou OpenOffice."));
        QVERIFY(errors.isEmpty());
        // Only the two files written beforehand remain.
        QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList({"arquivo", "rel.xlsx"}));
        QCOMPARE(fileText(path("rel.xlsx")), QString("keep"));
    }

    // Yes opens the file through the desktop's opener; without one (the offscreen platform
    // has none) a warning says so and the file stays written.
    void openAfterExport_data() {
        QTest::addColumn<bool>("desktopOpens");
        QTest::newRow("opener") << true;
        QTest::newRow("none") << false;
    }
    void openAfterExport() {
        QFETCH(bool, desktopOpens);
        Opener opener;
        // The handler is registered only for the "opener" row. The guard unsets it in both rows.
        if (desktopOpens)
            QDesktopServices::setUrlHandler("file", &opener, "open");
        const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler("file"); });
        auto d = dialog();
        save(*d, 0, path("rel.xlsx"));
        const QList<Said> said = clickAnswering(d->B_Localiza, QMessageBox::Yes);
        if (desktopOpens) {
            QCOMPARE(said.size(), 1);
            QCOMPARE(opener.urls, QList<QUrl>({QUrl::fromLocalFile(path("rel.xlsx"))}));
        } else {
            QCOMPARE(said.size(), 2);
            QCOMPARE(said[1].title, QString(".:: Advertência ::."));
            QCOMPARE(said[1].text, QString("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\n"
                                           "Verifique se algum destes softwares estão instalado!"));
        }
        QCOMPARE(test::readXlsx(path("rel.xlsx")).size(), 2);
    }

    // Every show starts on Excel, whatever the format was before.
    void showChoosesExcel() {
        // Index 1 is chosen before each show. The check proves show itself resets the choice to
        // Excel, on the first show and on a later one.
        std::unique_ptr<TF_RelatorioExportar> d(app.createForm<TF_RelatorioExportar>());
        for (int shown = 0; shown < 2; ++shown) {
            d->cxComboFormaExportar->setCurrentIndex(1);
            d->show();
            QCOMPARE(d->cxComboFormaExportar->currentText(), QString("Excel"));
            d->hide();
        }
    }

    // The dialog is modal, starts on Excel with a hidden worker, and both go when it closes.
    void dialogLifetime() {
        // A QPointer turns null when its object is deleted, so the checks after exportar_relatorio
        // show that both the dialog and the worker are gone.
        QPointer<TF_RelatorioExportar> shown;
        QPointer<TF_Print_Form5> worker;
        int format = -1;
        test::ModalAnswer close([&](QWidget* w) {
            shown = qobject_cast<TF_RelatorioExportar*>(w);
            QVERIFY(shown);
            worker = shown->exporter();
            format = shown->cxComboFormaExportar->currentIndex();
            QCOMPARE(shown->Q_Registro, query.get());
            // Equals the 4 passed to exportar_relatorio below.
            QCOMPARE(shown->NumeroTotalColunas, 4);
            QCOMPARE(shown->windowTitle(), QString("Exportar"));
            QCOMPARE(shown->B_Localiza->text(), QString("&Salvar"));
            QVERIFY(!shown->b_detalhe->isVisible() && !shown->b_imprime->isVisible());
            QVERIFY(worker && !worker->isVisible());
            QTest::keyClicks(shown->caminho, "/home/financeiro/adiantamentos.xlsx");
            QVERIFY(shown->grab().save(test::screenshotPath("export_dialog.png")));
            QTest::mouseClick(shown->B_Sair, Qt::LeftButton);
        });
        TF_Print_Form5 window;
        // Shows the dialog modally and returns once the answer clicks B_Sair.
        window.exportar_relatorio(query.get(), nullptr, 4);
        QVERIFY(close.answered());
        QCOMPARE(format, 0);
        QVERIFY(!shown);
        QVERIFY(!worker);
    }

    // The spreadsheet application's rules: cells by what their text reads as, widths by
    // names and values, the header with the first record.
    void applicationRules() {
        // A width is stored as 7 pixels a character plus 5, divided by 7 and cut to 1/256.
        // Example: DESCRICAO at 12 characters gives 89 px, 89 / 7 × 256 = 3254.86, cut to 3254 /
        // 256 = 12.7109375.
        TF_Print_Form5 window;
        const QList<Said> said =
            answering(QMessageBox::Ok, [&] { window.exportar_excel(query.get(), path("app.xlsx"), 0); });
        QCOMPARE(said.size(), 1);
        QCOMPARE(said[0].text, QString("Relatório exportado com sucesso"));
        const QList<test::XlsxSheet> book = test::readXlsx(path("app.xlsx"));
        QCOMPARE(book.size(), 1);
        QCOMPARE(book[0].rows.size(), 4);
        QCOMPARE(book[0].rows[0], header);
        QCOMPARE(book[0].rows[1], QStringList({"text:A", "number:1", "text:Açúcar", "number:1234.5",
                                               "date:2024-02-29T00:00:00", "date:2024-03-05T14:30:15"}));
        // Unlike XlsxWriter's field-type cells, a NULL value here stays empty and is not 0.
        QCOMPARE(book[0].rows[2], QStringList({"text:A", "number:2", "empty", "empty", "empty", "empty"}));
        // Widths as stored: whole pixels of 7 a character plus 5 of padding, in 1/256 of a
        // character. The default 8.43 stays (9.140625 stored); DESCRICAO 9 + 3 = 12
        // (12.7109375); DATA 10 + 10 = 20; MOMENTO 19 + 10 = 29.
        QCOMPARE(book[0].widths,
                 QList<double>({9.140625, 9.140625, 12.7109375, 9.140625, 20.7109375, 29.7109375}));
    }

    void applicationRulesEmptyQuery() {
        // desde 99 matches no row.
        query->close();
        query->param("desde").setInteger(99);
        query->open();
        TF_Print_Form5 window;
        // The existing file brings the overwrite question, answered Yes. The success message
        // follows.
        writeFile(path("app.xlsx"), "keep");
        const QList<Said> said =
            answering(QMessageBox::Yes, [&] { window.exportar_excel(query.get(), path("app.xlsx"), 3); });
        QCOMPARE(said.size(), 2);
        QCOMPARE(said.value(0).text,
                 QString("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?"));
        QCOMPARE(said.value(1).text, QString("Relatório exportado com sucesso"));
        const QList<test::XlsxSheet> book = test::readXlsx(path("app.xlsx"));
        QCOMPARE(book.size(), 1);
        QVERIFY(book[0].rows.isEmpty()); // no header without a record
    }
};

QTEST_MAIN(TestReportExport)
#include "tst_report_export.moc"
