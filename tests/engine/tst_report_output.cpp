// Report output to PDF files, the three ways a report reaches one, and to a picture: every
// page is written or there is an error that names the file, never a partial file, and an old
// file stays as it was; what is at the path is never harmed (a FIFO or device is written
// through, a link followed, a mode kept). Places that refuse the file are real: a read-only
// mount and a full small filesystem.
#include "engine/Generator.h"
#include "engine/Pipeline.h"
#include "engine/Report.h"
#include "engine/ReportOutput.h"
#include "frame/SaveFile.h"
#include "support/Pdf.h"
#include "ui/ReportPrinter.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace fin081;
using namespace fin081::engine;
// Paper is the widgets' side of printing.
using fin081::ui::print;
using fin081::ui::PrintOutcome;
using fin081::ui::printPages;
using fin081::ui::setUpPrinter;

namespace {

// Items 1..count in memory: ITEM and NOME.
class Items : public Pipeline {
public:
    explicit Items(int count)
        : count_(count) {}
    void open() override {
        open_ = true;
        row_ = 0;
    }
    bool isOpen() const override { return open_; }
    int rowCount() const override { return count_; }
    void moveTo(int row) override { row_ = row; }
    int row() const override { return row_; }
    int fieldIndex(const QString& name) const override {
        return name == "ITEM" ? 0 : name == "NOME" ? 1 : -1;
    }
    QVariant valueAt(int row, int field) const override {
        return field == 0 ? QVariant(qlonglong(row + 1)) : QVariant(QString("Item número %1").arg(row + 1));
    }
    db::FieldType fieldType(int field) const override {
        return field == 0 ? db::FieldType::Integer : db::FieldType::String;
    }
    int item() const { return row_ + 1; }

private:
    int count_;
    int row_ = 0;
    bool open_ = false;
};

// Suppliers and their titles, each title a run of rows: FORNECEDOR, TITULO, DATA, VALOR.
class Titles : public Pipeline {
public:
    struct Title {
        QString supplier;
        int number;
        int rows;
    };
    explicit Titles(std::vector<Title> titles) {
        for (const Title& title : titles)
            for (int i = 0; i < title.rows; ++i)
                rows_.push_back(title);
    }
    void open() override { open_ = true; }
    bool isOpen() const override { return open_; }
    int rowCount() const override { return int(rows_.size()); }
    void moveTo(int row) override { row_ = row; }
    int row() const override { return row_; }
    int fieldIndex(const QString& name) const override {
        return QStringList{"FORNECEDOR", "TITULO", "DATA", "VALOR"}.indexOf(name);
    }
    QVariant valueAt(int row, int field) const override {
        const Title& t = rows_[size_t(row)];
        switch (field) {
        case 0:
            return t.supplier;
        case 1:
            return qlonglong(t.number);
        case 2:
            return QDate(2024, 3, t.number);
        default:
            return 1.0;
        }
    }
    db::FieldType fieldType(int field) const override {
        return field == 0 ? db::FieldType::String : field == 2 ? db::FieldType::Date : db::FieldType::Integer;
    }

private:
    std::vector<Title> rows_;
    int row_ = 0;
    bool open_ = false;
};

Element text(ElementKind kind, const QString& value, double left, double width) {
    Element e;
    e.kind = kind;
    (kind == ElementKind::Label ? e.text : e.field) = value;
    e.left = left;
    e.top = 0.5;
    e.width = width;
    return e;
}

// 120 items, 5 mm a row under a 10 mm header: three A4 pages.
Layout itemList() {
    Layout layout;
    layout.name = "Itens";
    layout.pipeline = "itens";
    layout.page.margins = {10, 10, 10, 10};
    layout.pageHeader.height = 10;
    layout.pageHeader.elements = {text(ElementKind::Label, "LISTA DE ITENS", 0, 100)};
    layout.detail.height = 5;
    layout.detail.elements = {text(ElementKind::DataText, "ITEM", 0, 20),
                              text(ElementKind::DataText, "NOME", 25, 100)};
    return layout;
}

// A4 portrait, margins 10, a 10 mm page header: the body runs from 20 to 287 mm. A supplier's
// header is 10 mm, a title's prints nothing, a row is 5 mm; both groups keep together and
// make outline entries.
Layout titleList() {
    Layout layout;
    layout.name = "Títulos";
    layout.pipeline = "titulos";
    layout.page.margins = {10, 10, 10, 10};
    layout.pageHeader.height = 10;
    layout.pageHeader.elements = {text(ElementKind::Label, "LISTA DE TÍTULOS", 0, 100)};
    layout.detail.height = 5;
    layout.detail.elements = {text(ElementKind::DataText, "TITULO", 0, 20)};
    layout.pageOutline = "Página {PAGE}";
    Group supplier;
    supplier.name = "fornecedor";
    supplier.field = "FORNECEDOR";
    supplier.keepTogether = true;
    supplier.outline = "{FORNECEDOR}";
    supplier.header.height = 10;
    supplier.header.elements = {text(ElementKind::DataText, "FORNECEDOR", 0, 100)};
    Group title;
    title.name = "titulo";
    title.field = "TITULO";
    title.keepTogether = true;
    title.outline = "Título {TITULO} de {DATA}";
    layout.groups = {supplier, title};
    return layout;
}

// Page 1: Alfa's header at 20, title 1 (20 rows) at 30, title 2 (20 rows) at 130; title 5
// (40 rows) starts at 230, does not fit and moves to page 2, where it starts the page. Beta's
// header follows at 220 and its title 3 (30 rows) at 230 does not fit: Beta moves to page 3
// with it. Gama follows at 180.
std::vector<Titles::Title> threeSuppliers() {
    return {{"Alfa Ltda", 1, 20},
            {"Alfa Ltda", 2, 20},
            {"Alfa Ltda", 5, 40},
            {"Beta S/A", 3, 30},
            {"Gama ME", 4, 5}};
}

enum class Way { WritePdf, PrinterToFile, PdfFileDevice, PageImage };

// Writes the report's pages to `file` one of the three ways.
void output(Way way, Report& report, Generator& generator, const QString& file) {
    switch (way) {
    case Way::WritePdf:
        writePdf(generator, file);
        break;
    case Way::PrinterToFile: {
        QPrinter printer(QPrinter::HighResolution);
        setUpPrinter(printer, report.layout().page);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printPages(generator, printer);
        break;
    }
    case Way::PageImage:
        writePageImage(generator, 1, file);
        break;
    case Way::PdfFileDevice:
        report.output().deviceType = "PDFFile";
        report.output().showPrintDialog = false;
        report.output().fileName = file;
        if (print(report, {}, &generator) != PrintOutcome::Printed)
            throw std::runtime_error("not printed");
        break;
    }
}

QString run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString& file) {
    for (const QString& line : run("pdfinfo", {file}).split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

QByteArray contents(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

bool writeFile(const QString& file, const QByteArray& data) {
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size() && f.flush();
}

const QByteArray kOld = "the report of last month";

// A small filesystem of its own at `where`, unmounted however the test ends.
class ScratchMount {
public:
    ScratchMount(const QString& where, const QString& options)
        : where_(QFile::encodeName(where)) {
        mounted_ = ::mount("tmpfs", where_.constData(), "tmpfs", 0, options.toUtf8().constData()) == 0;
        if (!mounted_)
            error_ = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~ScratchMount() {
        if (mounted_)
            ::umount2(where_.constData(), MNT_DETACH);
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;
    bool mounted() const { return mounted_; }
    QString error() const { return error_; }
    bool makeReadOnly() {
        return ::mount("tmpfs", where_.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray where_;
    bool mounted_ = false;
    QString error_;
};

} // namespace

// What is at the output's path before it is written.
enum class Target { Fifo, Folder, Link, FullDevice, LongName };

QByteArray magicOf(Way way) {
    return way == Way::PageImage ? QByteArray("\x89PNG") : QByteArray("%PDF");
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(Target)

class TestReportOutput : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    static void ways() {
        QTest::addColumn<Way>("way");
        QTest::newRow("writePdf") << Way::WritePdf;
        QTest::newRow("printer to a file") << Way::PrinterToFile;
        QTest::newRow("PDFFile device") << Way::PdfFileDevice;
    }

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        QVERIFY(dir.isValid());
    }

    // Every page in order, over an old file; more pages than a PDF writer keeps waiting.
    void writesEveryPage_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("pages");
        QTest::newRow("writePdf") << Way::WritePdf << 120 << 3;
        QTest::newRow("writePdf, 46 pages") << Way::WritePdf << 2400 << 46;
        QTest::newRow("printer to a file") << Way::PrinterToFile << 120 << 3;
        QTest::newRow("printer to a file, 46 pages") << Way::PrinterToFile << 2400 << 46;
        QTest::newRow("PDFFile device") << Way::PdfFileDevice << 120 << 3;
    }

    void writesEveryPage() {
        QFETCH(Way, way);
        QFETCH(int, items);
        QFETCH(int, pages);
        const QString place = dir.filePath(QString("todas-%1").arg(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(place));
        const QString file = place + "/relatorio.pdf";
        QVERIFY(writeFile(file, kOld));
        Items rows(items);
        Report report(itemList());
        report.setPipeline("itens", rows);
        Generator generator(report);
        output(way, report, generator, file);
        QCOMPARE(pdfPages(file), pages);
        const QString words = run("pdftotext", {"-layout", file, "-"});
        QCOMPARE(words.count("LISTA DE ITENS"), pages);
        // 53 rows a page, every one once, in order.
        QList<int> seen;
        static const QRegularExpression item("Item número (\\d+)");
        for (const QRegularExpressionMatch& m : item.globalMatch(words))
            seen << m.captured(1).toInt();
        QCOMPARE(seen.size(), items);
        for (int i = 0; i < items; ++i)
            QCOMPARE(seen[i], i + 1);
        const QStringList sheets = words.split('\f');
        QCOMPARE(sheets.value(pages - 1).count("Item número"), items - (pages - 1) * 53);
        QCOMPARE(QDir(place).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"relatorio.pdf"});
    }

    // A generation that stops before the end, cancelled (a preview closed while printing) or
    // failing on a page: an error, and no file in place of the old one.
    void incompleteReport_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<bool>("cancelled"); // else page 3 fails
        for (bool cancelled : {true, false}) {
            const char* stop = cancelled ? "cancelled" : "failing page";
            QTest::addRow("%s, writePdf", stop) << Way::WritePdf << cancelled;
            QTest::addRow("%s, printer to a file", stop) << Way::PrinterToFile << cancelled;
            QTest::addRow("%s, PDFFile device", stop) << Way::PdfFileDevice << cancelled;
        }
    }

    void incompleteReport() {
        QFETCH(Way, way);
        QFETCH(bool, cancelled);
        const QString place = dir.filePath(QString("parcial-%1").arg(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(place));
        const QString file = place + "/relatorio.pdf";
        QVERIFY(writeFile(file, kOld));
        Items items(120);
        Report report(itemList());
        report.setPipeline("itens", items);
        Generator generator(report);
        if (cancelled) {
            generator.setProgressHandler([&](const Progress& progress) {
                if (progress.pages == 2)
                    generator.cancel();
            });
        } else {
            report.setBandBeforePrint("detail", [&] {
                if (items.item() == 110)
                    throw std::runtime_error("falha no item 110");
            });
        }
        QString message;
        try {
            output(way, report, generator, file);
        } catch (const std::exception& e) {
            message = QString::fromUtf8(e.what());
        }
        QCOMPARE(generator.pageCount(), 2);
        QVERIFY2(cancelled ? message.contains(file) : message.contains("falha no item 110"),
                 qPrintable("error: " + message));
        QCOMPARE(contents(file), kOld);
        QCOMPARE(QDir(place).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"relatorio.pdf"});
    }

    // The groups' entries as the PDF's outline: suppliers closed, their titles beneath, each
    // opening its page at the group's first band, also a group that moved to the next page to
    // keep together. Pages have no entries of their own beside the groups'.
    void outline_data() { ways(); }

    void outline() {
        QFETCH(Way, way);
        const QString file = dir.filePath(QString("indice-%1.pdf").arg(QTest::currentDataTag()));
        Titles rows(threeSuppliers());
        Report report(titleList());
        report.setPipeline("titulos", rows);
        Generator generator(report);
        output(way, report, generator, file);
        QCOMPARE(pdfPages(file), 3);
        const std::vector<test::OutlineItem> items = test::pdfOutline(file);
        QCOMPARE(test::outlineLines(items),
                 QStringList({"Alfa Ltda -> p. 1", "  Título 1 de 01/03/2024 -> p. 1",
                              "  Título 2 de 02/03/2024 -> p. 1", "  Título 5 de 05/03/2024 -> p. 2",
                              "Beta S/A -> p. 3", "  Título 3 de 03/03/2024 -> p. 3", "Gama ME -> p. 3",
                              "  Título 4 de 04/03/2024 -> p. 3"}));
        const std::vector<double> tops{20, 30, 130, 20, 20, 30, 180, 190};
        for (size_t i = 0; i < items.size(); ++i) {
            QVERIFY2(std::abs(items[i].top - tops[i]) < 0.05,
                     qPrintable(QString("%1 at %2 mm").arg(items[i].title).arg(items[i].top)));
            QCOMPARE(items[i].closed, items[i].level == 0);
        }
        // The text is the report's, as without an outline.
        QCOMPARE(test::pdfText(file).count("LISTA DE TÍTULOS"), 3);
    }

    // Printing pages 2 and 3 to a file: the entries of those pages, on the file's pages 1 and 2;
    // Alfa, which started on page 1, stays for its title on page 2 and opens it.
    void outlineOfPageRange() {
        const QString file = dir.filePath("indice-paginas.pdf");
        Titles rows(threeSuppliers());
        Report report(titleList());
        report.setPipeline("titulos", rows);
        Generator generator(report);
        QPrinter printer(QPrinter::HighResolution);
        setUpPrinter(printer, report.layout().page);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printPages(generator, printer, 2, 3);
        QCOMPARE(pdfPages(file), 2);
        const std::vector<test::OutlineItem> items = test::pdfOutline(file);
        QCOMPARE(test::outlineLines(items),
                 QStringList({"Alfa Ltda -> p. 1", "  Título 5 de 05/03/2024 -> p. 1", "Beta S/A -> p. 2",
                              "  Título 3 de 03/03/2024 -> p. 2", "Gama ME -> p. 2",
                              "  Título 4 de 04/03/2024 -> p. 2"}));
        QCOMPARE(items[0].top, items[1].top);
    }

    // Without groups that make entries, a layout's page entries are the outline; without
    // either, the PDF has none.
    void pageOutline_data() {
        QTest::addColumn<QString>("pageText");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("pages") << "Página {PAGE}"
                               << QStringList{"Página 1 -> p. 1", "Página 2 -> p. 2", "Página 3 -> p. 3"};
        QTest::newRow("none") << "" << QStringList{};
    }

    void pageOutline() {
        QFETCH(QString, pageText);
        QFETCH(QStringList, expected);
        const QString file = dir.filePath(QString("paginas-%1.pdf").arg(QTest::currentDataTag()));
        Items items(120);
        Report report(itemList());
        report.layout().pageOutline = pageText;
        report.setPipeline("itens", items);
        Generator generator(report);
        writePdf(generator, file);
        QCOMPARE(pdfPages(file), 3);
        QCOMPARE(test::outlineLines(test::pdfOutline(file)), expected);
    }

    // A folder that refuses the file and a disk too full for it: an error that names the
    // file, the old file unchanged, nothing else left in the folder.
    void unwritablePlace_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<bool>("full");     // else read-only
        QTest::addColumn<bool>("outlined"); // the PDF goes through the outline's copy
        for (bool full : {false, true}) {
            const char* place = full ? "full disk" : "read-only folder";
            QTest::addRow("%s, writePdf", place) << Way::WritePdf << full << false;
            QTest::addRow("%s, printer to a file", place) << Way::PrinterToFile << full << false;
            QTest::addRow("%s, PDFFile device", place) << Way::PdfFileDevice << full << false;
            QTest::addRow("%s, writePdf with an outline", place) << Way::WritePdf << full << true;
        }
    }

    void unwritablePlace() {
        QFETCH(Way, way);
        QFETCH(bool, full);
        QFETCH(bool, outlined);
        const bool root = ::geteuid() == 0;
        if (full && !root)
            QSKIP("The full-disk case mounts a small tmpfs, which needs root (CI runs the tests as root).");

        const QString place = dir.filePath(QString("lugar-%1").arg(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(place));
        const QString file = place + "/relatorio.pdf";
        Items items(1200);
        Report report(itemList());
        if (outlined)
            report.layout().pageOutline = "Página {PAGE}";
        report.setPipeline("itens", items);
        Generator generator(report);

        // The report's file is bigger than the whole small disk.
        const QString measured = dir.filePath("tamanho.pdf");
        output(Way::WritePdf, report, generator, measured);
        const qint64 size = QFileInfo(measured).size();
        QVERIFY2(size > 16 * 1024, qPrintable(QString("%1 bytes").arg(size)));

        // Root ignores permissions, so there the place is a filesystem of its own: a full small
        // one, or one made read-only once the old file is in it. Otherwise the folder's
        // permissions make it read-only.
        std::unique_ptr<ScratchMount> disk;
        if (root) {
            disk = std::make_unique<ScratchMount>(place, full ? "size=16k,mode=0755" : "size=1m,mode=0755");
            QVERIFY2(disk->mounted(), qPrintable("cannot mount a tmpfs at " + place + ": " + disk->error()));
        }
        QVERIFY(writeFile(file, kOld));
        const auto writableAgain = qScopeGuard([&] {
            if (!root)
                QFile::setPermissions(place, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        if (!full && root)
            QVERIFY(disk->makeReadOnly());
        else if (!full)
            QVERIFY(QFile::setPermissions(place, QFile::ReadOwner | QFile::ExeOwner));

        QString message;
        try {
            output(way, report, generator, file);
        } catch (const std::exception& e) {
            message = QString::fromUtf8(e.what());
        }
        QVERIFY2(message.contains(file), qPrintable("error: " + message));
        QCOMPARE(contents(file), kOld);
        QCOMPARE(QDir(place).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"relatorio.pdf"});
    }

    // What is at the path is never harmed: a FIFO's reader gets the file, a folder and a full
    // device are errors that say why, a link leads to its file, which keeps its mode, and the
    // longest name a file may have works.
    void existingPaths_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<Target>("target");
        const QList<QPair<const char*, Way>> ways{{"writePdf", Way::WritePdf},
                                                  {"printer to a file", Way::PrinterToFile},
                                                  {"PDFFile device", Way::PdfFileDevice},
                                                  {"page image", Way::PageImage}};
        const QList<QPair<const char*, Target>> targets{{"FIFO", Target::Fifo},
                                                        {"folder", Target::Folder},
                                                        {"link", Target::Link},
                                                        {"full device", Target::FullDevice},
                                                        {"255-byte name", Target::LongName}};
        for (const auto& [wayName, way] : ways)
            for (const auto& [targetName, target] : targets)
                QTest::addRow("%s, %s", wayName, targetName) << way << target;
    }

    void existingPaths() {
        QFETCH(Way, way);
        QFETCH(Target, target);
        const QString place = dir.filePath(QString("caminho-%1").arg(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(place));
        QString file = place + "/relatorio";
        QProcess reader;
        const auto stopReader = qScopeGuard([&] {
            reader.kill();
            reader.waitForFinished();
        });
        switch (target) {
        case Target::Fifo:
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
            reader.setStandardOutputFile(place + "/lido");
            reader.start("cat", {file});
            QVERIFY(reader.waitForStarted());
            break;
        case Target::Folder:
            QVERIFY(QDir().mkpath(file));
            break;
        case Target::Link:
            QVERIFY(writeFile(place + "/alvo", kOld));
            QVERIFY(QFile::setPermissions(place + "/alvo",
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
            QVERIFY(QFile::link("alvo", file));
            break;
        case Target::FullDevice:
            // Root makes a twin of /dev/full: a program that replaced it would harm the system.
            if (::geteuid() == 0)
                QCOMPARE(::mknod(QFile::encodeName(file).constData(), S_IFCHR | 0666, makedev(1, 7)), 0);
            else
                file = "/dev/full";
            break;
        case Target::LongName:
            file = place + '/' + QString(251, 'r') + ".pdf";
            break;
        }

        Items items(120);
        Report report(itemList());
        report.setPipeline("itens", items);
        Generator generator(report);
        QString message;
        try {
            output(way, report, generator, file);
        } catch (const std::exception& e) {
            message = QString::fromUtf8(e.what());
        }

        const QFileInfo info(file);
        switch (target) {
        case Target::Fifo:
            QVERIFY2(message.isEmpty(), qPrintable(message));
            QVERIFY2(S_ISFIFO(modeOf(file)), "the FIFO was replaced");
            QVERIFY(reader.waitForFinished());
            QVERIFY(contents(place + "/lido").startsWith(magicOf(way)));
            break;
        case Target::Folder:
            QCOMPARE(message, "Cannot write " + file + ": Is a directory");
            QVERIFY(QDir(file).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
            break;
        case Target::Link:
            QVERIFY2(message.isEmpty(), qPrintable(message));
            QVERIFY2(info.isSymLink(), "the link was replaced");
            QVERIFY(contents(place + "/alvo").startsWith(magicOf(way)));
            QCOMPARE(modeOf(place + "/alvo") & 0777, mode_t(0640));
            break;
        case Target::FullDevice:
            QCOMPARE(message, "Cannot write " + file + ": No space left on device");
            QVERIFY2(S_ISCHR(modeOf(file)), "the device was replaced");
            break;
        case Target::LongName:
            QVERIFY2(message.isEmpty(), qPrintable(message));
            QVERIFY(contents(file).startsWith(magicOf(way)));
            break;
        }
        QStringList entries =
            QDir(place).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        entries.removeOne("alvo");
        entries.removeOne("lido");
        QCOMPARE(entries, target == Target::FullDevice && file == "/dev/full" ? QStringList{}
                                                                              : QStringList{info.fileName()});
    }

    // A file made anew takes the permissions asked for (less the umask); an old one keeps its own.
    void newFilePermissions() {
        const QString fresh = dir.filePath("privado.ini");
        const QString old = dir.filePath("antigo.ini");
        QVERIFY(writeFile(old, kOld));
        QVERIFY(QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        for (const QString& path : {fresh, old}) {
            SaveFile file(path, QFile::ReadOwner | QFile::WriteOwner);
            QVERIFY(file.device().write("[database]\n") > 0);
            file.commit();
        }
        QCOMPARE(modeOf(fresh) & 0777, mode_t(0600));
        QCOMPARE(modeOf(old) & 0777, mode_t(0640));
        QCOMPARE(contents(old), QByteArray("[database]\n"));
    }
};

QTEST_MAIN(TestReportOutput)
#include "tst_report_output.moc"
