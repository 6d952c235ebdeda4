// What the PDF's outline costs: a report's PDF (as `fin081 report --pdf` writes it, with its
// outline) copied with its outline again, as the report output does after Qt wrote the pages,
// against a plain copy of its bytes (what writing without an outline costs beyond Qt's own
// writing). The fastest of five rounds each.
//
//   pdf_outline_bench FILE.pdf
#include "report/PdfOutline.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <map>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

using namespace fin081;

namespace {
// The outline the file carries, as the report made it.
void readOutline(std::vector<QPDFOutlineObjectHelper> items, int level,
                 const std::map<QPDFObjGen, int>& pages, report::Outline& out) {
    for (QPDFOutlineObjectHelper& item : items) {
        const auto page = pages.find(item.getDestPage().getObjGen());
        out.push_back(report::OutlineEntry{QString::fromStdString(item.getTitle()), level,
                                           page == pages.end() ? 1 : page->second, 0});
        readOutline(item.getKids(), level + 1, pages, out);
    }
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: pdf_outline_bench FILE.pdf\n");
        return 2;
    }
    report::Outline outline;
    int pageCount = 0;
    {
        QPDF pdf;
        pdf.processFile(argv[1]);
        std::map<QPDFObjGen, int> pages;
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages())
            pages.emplace(page.getObjectHandle().getObjGen(), ++pageCount);
        readOutline(QPDFOutlineDocumentHelper(pdf).getTopLevelOutlines(), 0, pages, outline);
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = in.readAll();

    double copySeconds = 1e9, outlineSeconds = 1e9;
    QElapsedTimer t;
    for (int round = 0; round < 5; ++round) {
        {
            QTemporaryFile out;
            if (!out.open())
                return 1;
            t.start();
            out.write(bytes);
            out.flush();
            copySeconds = std::min(copySeconds, t.nsecsElapsed() / 1e9);
        }
        {
            QTemporaryFile out;
            if (!out.open())
                return 1;
            std::FILE* source = std::fopen(argv[1], "rb");
            t.start();
            report::copyWithOutline(source, out, outline);
            out.flush();
            outlineSeconds = std::min(outlineSeconds, t.nsecsElapsed() / 1e9);
            std::fclose(source);
        }
    }
    std::printf("%s: %d pages, %.1f MB, %zu outline entries\n", argv[1], pageCount, bytes.size() / 1e6,
                outline.size());
    std::printf("plain copy            %6.3f s\n", copySeconds);
    std::printf("copy with the outline %6.3f s  (%.3f s more)\n", outlineSeconds,
                outlineSeconds - copySeconds);
    return 0;
}
