// What the PDF's outline costs: a report's PDF (as `fin081 report --pdf` writes it, with its
// outline) given its outline again, as the report output appends it after Qt wrote the pages.
// The fastest of five rounds, each on a fresh copy of the file.
//
//   pdf_outline_bench FILE.pdf
#include "engine/PdfOutline.h"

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
                 const std::map<QPDFObjGen, int>& pages, engine::Outline& out) {
    for (QPDFOutlineObjectHelper& item : items) {
        const auto page = pages.find(item.getDestPage().getObjGen());
        out.push_back(engine::OutlineEntry{QString::fromStdString(item.getTitle()), level,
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
    engine::Outline outline;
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

    double seconds = 1e9;
    QElapsedTimer t;
    for (int round = 0; round < 5; ++round) {
        QTemporaryFile copy;
        if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
            return 1;
        const uchar* const mapped = copy.map(0, bytes.size());
        t.start();
        engine::appendOutline(reinterpret_cast<const char*>(mapped), size_t(bytes.size()), copy, outline);
        copy.flush();
        seconds = std::min(seconds, t.nsecsElapsed() / 1e9);
    }
    std::printf("%s: %d pages, %.1f MB, %zu outline entries\n", argv[1], pageCount, bytes.size() / 1e6,
                outline.size());
    std::printf("outline appended %6.3f s\n", seconds);
    return 0;
}
