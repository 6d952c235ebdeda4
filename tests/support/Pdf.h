#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

namespace fin081::test {

// Runs a command-line tool (the poppler utilities) and returns its standard output; empty,
// with a warning, when it fails.
QByteArray run(const QString& program, const QStringList& arguments);

// What pdfinfo counts; -1 when the file is unreadable.
int pdfPageCount(const QString& pdf);
// The text as pdftotext -layout lays it out, pages separated by form feeds.
QString pdfText(const QString& pdf);
// The text of each page, each line with its runs of spaces made one; blank lines dropped.
QList<QStringList> pdfLines(const QString& pdf);

struct Word {
    int page;
    QRectF box; // mm
    QString text;
};

// Every word of every page with its box, in reading order.
std::vector<Word> pdfWords(const QString& pdf);
std::vector<Word> wordsOf(const std::vector<Word>& words, const QString& text);

// One item of a PDF's outline (bookmarks), read with libqpdf, depth first.
struct OutlineItem {
    int level; // 0: top
    QString title;
    int page;    // the page it opens, from 1; 0: none
    double top;  // mm from the page's top edge that it opens at
    bool closed; // its items beneath do not show until opened
};
std::vector<OutlineItem> pdfOutline(const QString& pdf);
// Each item as "title -> p. N", indented two spaces a level, for comparisons.
QStringList outlineLines(const std::vector<OutlineItem>& items);

} // namespace fin081::test
