/*
 * Reads PDFs back for tests. Page count, laid-out text and word boxes come from the poppler
 * command-line tools through run, and the outline comes from libqpdf. Positions are converted from
 * PDF points to millimetres. A failing tool gives empty output, so callers see -1 pages, empty
 * text, no words or an empty outline instead of an exception.
 */
#include "support/Pdf.h"

#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

namespace fin081::test {

namespace {
// One PDF point is 1/72 inch, so 25.4/72 ≈ 0.353 mm; for example, 72 pt becomes 25.4 mm.
constexpr double kPtMm = 25.4 / 72.0;
}

QByteArray run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // A tool still running after 60 s, or one that exits with a non-zero code, counts as a
    // failure, and its standard error goes into the warning.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning() << program << arguments << process.readAllStandardError();
        return {};
    }
    return process.readAllStandardOutput();
}

int pdfPageCount(const QString& pdf) {
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {pdf}));
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // Empty output from a failed run has no Pages: line, so it also gives -1.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString pdfText(const QString& pdf) {
    return QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"}));
}

QList<QStringList> pdfLines(const QString& pdf) {
    QList<QStringList> pages;
    const QStringList chunks = pdfText(pdf).split(u'\f');
    // A blank last chunk is skipped because pdftotext ends every page with a form feed: "a\fb\f"
    // splits into three chunks but yields two pages.
    for (qsizetype i = 0; i + 1 < chunks.size() || (i < chunks.size() && !chunks[i].trimmed().isEmpty());
         ++i) {
        QStringList lines;
        for (const QString& l : chunks[i].split(u'\n'))
            if (!l.trimmed().isEmpty())
                lines << l.simplified();
        pages << lines;
    }
    return pages;
}

std::vector<Word> pdfWords(const QString& pdf) {
    std::vector<Word> words;
    const QString html =
        QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, "-"}));
    static const QRegularExpression tag(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    // Counts the <page tags seen so far, so the first page's words get page 1.
    int page = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        const double x1 = m.captured(1).toDouble(), y1 = m.captured(2).toDouble();
        const double x2 = m.captured(3).toDouble(), y2 = m.captured(4).toDouble();
        words.push_back(
            {page, QRectF(QPointF(x1 * kPtMm, y1 * kPtMm), QPointF(x2 * kPtMm, y2 * kPtMm)), m.captured(5)});
    }
    return words;
}

std::vector<Word> wordsOf(const std::vector<Word>& words, const QString& text) {
    std::vector<Word> out;
    for (const Word& w : words)
        if (w.text == text)
            out.push_back(w);
    return out;
}

namespace {
void readOutline(std::vector<QPDFOutlineObjectHelper> items, int level,
                 const std::vector<QPDFPageObjectHelper>& pages, std::vector<OutlineItem>& out) {
    for (QPDFOutlineObjectHelper& item : items) {
        // The page stays 0 and the top stays -1 when no matching page or numeric top is found; a
        // negative count marks a closed item.
        OutlineItem read{level, QString::fromStdString(item.getTitle()), 0, -1, item.getCount() < 0};
        QPDFObjectHandle target = item.getDestPage();
        for (size_t i = 0; i < pages.size(); ++i) {
            QPDFPageObjectHelper page = pages[i];
            // Pages are matched by object and generation number, so only a destination that is an
            // indirect page reference finds its page.
            if (target.isIndirect() && page.getObjectHandle().getObjGen() == target.getObjGen()) {
                read.page = int(i) + 1;
                QPDFObjectHandle dest = item.getDest();
                const double height = page.getMediaBox().getArrayAsRectangle().ury;
                // The fourth entry is a height measured from the page's bottom. For example, on an
                // 842 pt page a value of 800 gives (842 − 800) × 0.353 ≈ 14.8 mm from the top.
                if (dest.isArray() && dest.getArrayNItems() >= 4 && dest.getArrayItem(3).isNumber())
                    read.top = (height - dest.getArrayItem(3).getNumericValue()) * kPtMm;
            }
        }
        out.push_back(read);
        readOutline(item.getKids(), level + 1, pages, out);
    }
}
} // namespace

std::vector<OutlineItem> pdfOutline(const QString& pdf) {
    std::vector<OutlineItem> items;
    try {
        QPDF file;
        file.processFile(QFile::encodeName(pdf).constData());
        QPDFOutlineDocumentHelper outline(file);
        readOutline(outline.getTopLevelOutlines(), 0, QPDFPageDocumentHelper(file).getAllPages(), items);
    } catch (const std::exception& e) {
        qWarning() << "cannot read the outline of" << pdf << e.what();
    }
    return items;
}

QStringList outlineLines(const std::vector<OutlineItem>& items) {
    QStringList lines;
    for (const OutlineItem& item : items)
        lines
            << QStringLiteral("%1%2 -> p. %3").arg(QString(item.level * 2, u' '), item.title).arg(item.page);
    return lines;
}

} // namespace fin081::test
