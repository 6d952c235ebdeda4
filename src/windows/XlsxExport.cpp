/*
 * Writes query rows into .xlsx workbooks with libxlsxwriter. The workbook is written into a
 * SaveFile's content path, and the file is committed only after a successful close, so a failure
 * leaves the target untouched. Workbook owns one lxw_workbook: it adds sheets, writes typed cells,
 * and turns every libxlsxwriter error into the SaveFile's failure exception. If it is destroyed
 * before close, the book is freed unwritten. writeReportRows types each column by cellKindOf or by
 * a per-name override. writeRowsAsApplication instead guesses each cell from its display text and
 * widens columns. XlsxWriter counts its writes, and each write adds that many empty sheets.
 */
#include "windows/XlsxExport.h"

#include "db/Error.h"
#include "db/Query.h"
#include "db/Types.h"
#include "frame/SaveFile.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>
#include <xlsxwriter.h>

namespace fin081 {

namespace {

const char* const kReportSheet = "Relatório";
// A new worksheet's column width, in characters.
constexpr double kDefaultWidth = 8.43;

// A workbook that libxlsxwriter writes into the file's contents when closed without an error;
// one given up on writes nothing.
class Workbook {
public:
    explicit Workbook(SaveFile& file)
        : file_(file) {
        // libxlsxwriter takes a C path, so the content path is encoded in the file-system
        // encoding. The book is written there, not at the final path.
        book_ = workbook_new(QFile::encodeName(file.contentPath()).constData());
        if (!book_)
            throw file_.failure(QStringLiteral("out of memory"));
        // Both date formats are made once per workbook and shared by every date cell it writes.
        dateFormat_ = workbook_add_format(book_);
        format_set_num_format(dateFormat_, "dd/mm/yyyy");
        dateTimeFormat_ = workbook_add_format(book_);
        format_set_num_format(dateTimeFormat_, "dd/mm/yyyy hh:mm:ss");
    }
    ~Workbook() {
        // Given up on: freed without writing anything.
        if (book_)
            lxw_workbook_free(book_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_worksheet* addSheet(const char* name = nullptr) {
        lxw_worksheet* sheet = workbook_add_worksheet(book_, name);
        if (!sheet)
            throw file_.failure(QStringLiteral("no worksheet"));
        return sheet;
    }

    void check(lxw_error result) const {
        if (result != LXW_NO_ERROR)
            throw file_.failure(QString::fromUtf8(lxw_strerror(result)));
    }

    void text(lxw_worksheet* sheet, int row, int column, const QString& value) {
        check(worksheet_write_string(sheet, row, column, value.toUtf8().constData(), nullptr));
    }
    void number(lxw_worksheet* sheet, int row, int column, double value) {
        check(worksheet_write_number(sheet, row, column, value, nullptr));
    }
    void dateTime(lxw_worksheet* sheet, int row, int column, const QDateTime& value) {
        if (!value.isValid())
            return;
        const QDate d = value.date();
        const QTime t = value.time();
        // Seconds are a double in lxw_datetime, so milliseconds become the fraction: 14:30:15.250
        // gives 15.25.
        lxw_datetime cell{d.year(),
                          static_cast<uint8_t>(d.month()),
                          static_cast<uint8_t>(d.day()),
                          static_cast<uint8_t>(t.hour()),
                          static_cast<uint8_t>(t.minute()),
                          t.second() + t.msec() / 1000.0};
        // Exactly midnight takes the date-only format: 29/02/2024 00:00 shows as 29/02/2024, while
        // 14:30:15 shows as 29/02/2024 14:30:15.
        check(worksheet_write_datetime(sheet, row, column, &cell,
                                       t == QTime(0, 0) ? dateFormat_ : dateTimeFormat_));
    }

    // Writes the workbook into the file, for its owner to put in place.
    void close() {
        // book_ is cleared before closing because workbook_close frees the workbook; the
        // destructor must not free it again, whether close returns or throws.
        lxw_workbook* book = book_;
        book_ = nullptr;
        // errno is cleared first, so a nonzero value afterwards comes from the close itself.
        errno = 0;
        const lxw_error closed = workbook_close(book);
        // libxlsxwriter says which step failed; the system says why (a full disk).
        if (closed != LXW_NO_ERROR && errno != 0)
            throw file_.failure(QStringLiteral("%1 (%2)").arg(QString::fromLocal8Bit(std::strerror(errno)),
                                                              QString::fromUtf8(lxw_strerror(closed))));
        // When errno stayed 0, the libxlsxwriter message alone becomes the error.
        check(closed);
    }

private:
    SaveFile& file_;
    lxw_workbook* book_ = nullptr;
    lxw_format* dateFormat_ = nullptr;
    lxw_format* dateTimeFormat_ = nullptr;
};

void writeCell(Workbook& book, lxw_worksheet* sheet, int row, int column, const db::Field& field,
               XlsxCell kind) {
    switch (kind) {
    case XlsxCell::Number:
        book.number(sheet, row, column, field.asFloat());
        break;
    case XlsxCell::Integer:
        // Integers are written as doubles, which hold them exactly only up to 2^53.
        book.number(sheet, row, column, static_cast<double>(field.asInteger()));
        break;
    case XlsxCell::DateTime:
        // A NULL date stays empty: day 0 of the spreadsheet's calendar (30/12/1899) would read
        // as a date the row never had.
        book.dateTime(sheet, row, column, field.asDateTime());
        break;
    case XlsxCell::Text:
        book.text(sheet, row, column, field.displayText());
        break;
    }
}

} // namespace

XlsxCell cellKindOf(db::FieldType type) {
    switch (type) {
    case db::FieldType::Float:
        return XlsxCell::Number;
    case db::FieldType::Integer:
        return XlsxCell::Integer;
    case db::FieldType::Date:
    case db::FieldType::DateTime:
        return XlsxCell::DateTime;
    default:
        return XlsxCell::Text;
    }
}

void XlsxWriter::writeRows(db::Query& query, const QString& path, const QHash<QString, XlsxCell>& kinds) {
    // The writer keeps the worksheet it adds even when the export then fails.
    ++writes_;
    // The SaveFile is made after the count goes up, so the first write adds one empty sheet, the
    // second two, and so on.
    SaveFile file(path);
    writeReportRows(query, file, kinds, writes_);
    // Reached only when writeReportRows returned; a throw skips the commit.
    file.commit();
}

void writeReportRows(db::Query& query, SaveFile& file, const QHash<QString, XlsxCell>& kinds,
                     int emptySheets) {
    // Checked before the workbook exists, so a closed query fails without creating anything.
    if (!query.isActive())
        throw file.failure(QStringLiteral("the query is closed"));
    Workbook book(file);
    // The report sheet is added first so it is the first tab; the empty sheets that follow keep
    // libxlsxwriter's default names.
    lxw_worksheet* sheet = book.addSheet(kReportSheet);
    for (int i = 0; i < emptySheets; ++i)
        book.addSheet();

    std::vector<XlsxCell> cells;
    for (int c = 0; c < query.fieldCount(); ++c) {
        const QString name = query.field(c).name();
        // A name in kinds wins over the field type, by exact name: kinds {"VALOR": Text} writes a
        // Float field VALOR as its display text.
        cells.push_back(kinds.value(name, cellKindOf(query.field(c).dataType())));
        // The names fill row 0; records start at row 1.
        book.text(sheet, 0, c, name);
    }
    int row = 1;
    // first() rewinds, so output starts at the first record wherever the query stood; row advances
    // with each record.
    for (query.first(); !query.eof(); query.next(), ++row)
        for (int c = 0; c < query.fieldCount(); ++c)
            writeCell(book, sheet, row, c, query.field(c), cells[static_cast<size_t>(c)]);
    book.close();
}

void writeRowsAsApplication(db::Query& query, const QString& path, int columnCount) {
    SaveFile file(path);
    Workbook book(file);
    lxw_worksheet* sheet = book.addSheet();
    // 0 means every field; a negative count gives no columns because the width vector is clamped
    // at 0.
    if (columnCount == 0)
        columnCount = query.fieldCount();
    std::vector<double> widths(static_cast<size_t>(std::max(columnCount, 0)), kDefaultWidth);
    const QLocale locale;
    int row = 1;
    for (query.first(); !query.eof(); query.next(), ++row) {
        for (int c = 0; c < columnCount; ++c) {
            const db::Field field = query.field(c);
            double& width = widths[static_cast<size_t>(c)];
            // Header cells are written only on the first record, so an empty query leaves row 0
            // empty too.
            if (row == 1) {
                // A name longer than the current width sets it to its length + 3:
                // "DESCRICAO_LONGA" (15) gives 18, while "VALOR" (5) keeps 8.43.
                if (width < field.name().size())
                    width = field.name().size() + 3;
                book.text(sheet, 0, c, field.name());
            }
            const QString text = field.displayText();
            // Widths only grow: "Açúcar refinado" (15) makes 25, and a shorter later value does
            // not shrink it; NULLs never widen a column.
            if (!field.isNull() && width < text.size())
                width = text.size() + 10;
            bool isNumber = false;
            // Parsed in the default QLocale: under pt_BR, "1234,5" becomes 1234.5, while
            // "29/02/2024" fails here and goes on to the date tries.
            const double number = locale.toDouble(text, &isNumber);
            if (isNumber) {
                book.number(sheet, row, c, number);
                continue;
            }
            // First a date with HH:mm:ss, then the date alone at midnight, which dateTime writes
            // with the date-only format.
            QDateTime date = locale.toDateTime(text, QLatin1String(db::kShortDateFormat) + " HH:mm:ss");
            if (!date.isValid())
                date = QDateTime(QDate::fromString(text, db::kShortDateFormat), QTime(0, 0));
            if (date.isValid())
                book.dateTime(sheet, row, c, date);
            else
                book.text(sheet, row, c, text);
        }
    }
    // Widths are set after every row is read, since reading is what grows them.
    for (int c = 0; c < columnCount; ++c)
        book.check(worksheet_set_column(sheet, c, c, widths[static_cast<size_t>(c)], nullptr));
    book.close();
    // Commit follows a successful close; any exception before it leaves path as it was.
    file.commit();
}

} // namespace fin081
