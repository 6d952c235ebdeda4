/*
 * Copies a PDF read from an open file to a Qt device through qpdf, adding a bookmark tree built
 * from a report's flat outline. linkItems turns the entries' levels into parent, sibling and child
 * links with page destinations and counts, and makes the document open with the outline pane.
 * copyWithOutline parses the source, links the outline only when it has entries, and writes
 * through DevicePipeline, turning device and qpdf failures into report errors.
 */
#include "report/PdfOutline.h"

#include "db/Error.h"

#include <QIODevice>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace fin081::report {

namespace {

// Outline tops are in millimetres and PDF coordinates in points: 10 mm is about 28.35 pt.
constexpr double kPointsPerMm = 72.0 / 25.4;

// Thrown when the device takes no bytes, so copyWithOutline can report the device's own error
// string.
struct DeviceRefused {};

// The end of qpdf's output: the caller's device.
class DevicePipeline final : public Pipeline {
public:
    explicit DevicePipeline(QIODevice& out)
        : Pipeline("PDF output", nullptr)
        , out_(out) {}

    // Loops because a device may accept fewer bytes than offered; a result of zero or -1 stops
    // with DeviceRefused instead of spinning.
    void write(unsigned char const* data, size_t length) override {
        while (length > 0) {
            const qint64 written = out_.write(reinterpret_cast<const char*>(data), qint64(length));
            if (written <= 0)
                throw DeviceRefused{};
            data += written;
            length -= size_t(written);
        }
    }
    void finish() override {}

private:
    QIODevice& out_;
};

QPDFObjectHandle name(const char* text) {
    return QPDFObjectHandle::newName(text);
}

// The outline's items as the PDF links them: parent, siblings, first and last child.
// Top-level items show closed (a negative count of their children), so the pane lists the
// top level; the others open.
void linkItems(QPDF& pdf, const Outline& outline, std::vector<QPDFPageObjectHelper>& pages) {
    QPDFObjectHandle root = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    root.replaceKey("/Type", name("/Outlines"));

    std::vector<QPDFObjectHandle> items;
    std::vector<std::vector<size_t>> children(outline.size());
    std::vector<size_t> topLevel;
    std::vector<size_t> open; // the chain of entries the next one may nest under
    items.reserve(outline.size());
    for (size_t i = 0; i < outline.size(); ++i) {
        const OutlineEntry& entry = outline[i];
        // Pages are 1-based; an entry outside the document fails the whole copy instead of linking
        // to nothing.
        if (entry.page < 1 || entry.page > int(pages.size()))
            throw Error::report(QStringLiteral("the outline entry \"%1\" opens page %2 of %3")
                                    .arg(entry.title)
                                    .arg(entry.page)
                                    .arg(pages.size()));
        QPDFPageObjectHelper& page = pages[size_t(entry.page - 1)];
        const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
        QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(entry.title.toStdString()));
        // An /XYZ destination with null left and zoom leaves those as they are and scrolls to the
        // entry's top, measured up from the media box's bottom: with ury 842, a top of 10 mm gives
        // 842 - 28.35 = 813.65, kept to two decimals.
        item.replaceKey("/Dest", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                     page.getObjectHandle(), name("/XYZ"), QPDFObjectHandle::newNull(),
                                     QPDFObjectHandle::newReal(box.ury - entry.top * kPointsPerMm, 2),
                                     QPDFObjectHandle::newNull()}));
        items.push_back(item);
        // Pops entries of the same or a deeper level, so an entry's parent is the nearest earlier
        // entry of a lower level: levels 0, 2, 1 put both later entries under the first.
        while (!open.empty() && outline[open.back()].level >= entry.level)
            open.pop_back();
        (open.empty() ? topLevel : children[open.back()]).push_back(i);
        open.push_back(i);
    }

    auto chain = [&](QPDFObjectHandle parent, const std::vector<size_t>& members) {
        for (size_t k = 0; k < members.size(); ++k) {
            QPDFObjectHandle item = items[members[k]];
            item.replaceKey("/Parent", parent);
            if (k > 0)
                item.replaceKey("/Prev", items[members[k - 1]]);
            if (k + 1 < members.size())
                item.replaceKey("/Next", items[members[k + 1]]);
        }
        if (!members.empty()) {
            parent.replaceKey("/First", items[members.front()]);
            parent.replaceKey("/Last", items[members.back()]);
        }
    };
    // Open items count what shows beneath them: their children and, recursively, theirs.
    std::vector<long long> shown(outline.size(), 0);
    // Runs backwards because a child's index always exceeds its parent's, so each child's total is
    // final before its parent adds it: 0 over 1 over 2 gives 1 for entry 1 and 2 for entry 0.
    for (size_t i = outline.size(); i-- > 0;) {
        for (size_t child : children[i])
            shown[i] += 1 + shown[child];
    }
    chain(root, topLevel);
    for (size_t i = 0; i < outline.size(); ++i) {
        chain(items[i], children[i]);
        if (children[i].empty())
            continue;
        // Top-level items with children get a negative count of their direct children, showing
        // them closed; deeper ones get their positive total.
        const bool top = std::find(topLevel.begin(), topLevel.end(), i) != topLevel.end();
        items[i].replaceKey("/Count", QPDFObjectHandle::newInteger(
                                          top ? -static_cast<long long>(children[i].size()) : shown[i]));
    }
    // The root counts only top-level items, the only ones showing while those stay closed.
    root.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(topLevel.size())));

    QPDFObjectHandle catalog = pdf.getRoot();
    catalog.replaceKey("/Outlines", root);
    catalog.replaceKey("/PageMode", name("/UseOutlines"));
}

} // namespace

void copyWithOutline(std::FILE* source, QIODevice& out, const Outline& outline) {
    DevicePipeline output(out);
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // False leaves the file open for the caller.
        pdf.processFile("the PDF written", source, false);
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        if (!outline.empty())
            linkItems(pdf, outline, pages);
        QPDFWriter writer(pdf);
        writer.setOutputPipeline(&output);
        // The pages' streams go as Qt wrote them: nothing is decoded or compressed again.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setCompressStreams(false);
        writer.write();
    } catch (const DeviceRefused&) {
        throw Error::report(out.errorString());
    } catch (const Error&) {
        throw;
    } catch (const std::exception& e) {
        throw Error::report(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace fin081::report
