#include "engine/PdfOutline.h"

#include "db/Error.h"

#include <QIODevice>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fin081::engine {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

struct DeviceRefused {};

// Where the last cross-reference section starts: the number after the file's last
// "startxref".
long long lastCrossReference(const char* pdf, size_t size) {
    const std::string_view tail(pdf + (size > 1024 ? size - 1024 : 0), std::min<size_t>(size, 1024));
    const size_t at = tail.rfind("startxref");
    return at == std::string_view::npos ? -1 : std::atoll(std::string(tail.substr(at + 9, 32)).c_str());
}

QPDFObjectHandle name(const char* text) {
    return QPDFObjectHandle::newName(text);
}

std::string reference(long long object) {
    return std::to_string(object) + " 0 R";
}

// The outline's objects, numbered from `first` (its root, then one item per entry), as the
// PDF links them: parent, siblings, first and last child. Top-level items show closed (a
// negative count of their children), so the pane lists the top level; the others open.
// Written as text: libqpdf numbers a new object of its own by looking through every object
// of the file, once per object, far too slow for thousands of entries.
std::vector<std::string> outlineObjects(const Outline& outline, std::vector<QPDFPageObjectHelper>& pages,
                                        long long first) {
    const std::vector<int> parents = outlineParents(outline);
    std::vector<std::vector<size_t>> children(outline.size());
    std::vector<size_t> topLevel;
    for (size_t i = 0; i < outline.size(); ++i) {
        if (parents[i] < 0)
            topLevel.push_back(i);
        else
            children[size_t(parents[i])].push_back(i);
    }
    // Open items count what shows beneath them: their children and, recursively, theirs.
    std::vector<long long> shown(outline.size(), 0);
    for (size_t i = outline.size(); i-- > 0;)
        for (size_t child : children[i])
            shown[i] += 1 + shown[child];
    auto item = [first](size_t i) { return reference(first + 1 + static_cast<long long>(i)); };
    auto ends = [&](const std::vector<size_t>& members) {
        return members.empty() ? std::string()
                               : " /First " + item(members.front()) + " /Last " + item(members.back());
    };
    // Siblings: each entry's previous and next under the same parent.
    std::vector<long long> previous(outline.size(), -1), next(outline.size(), -1);
    auto siblings = [&](const std::vector<size_t>& members) {
        for (size_t k = 0; k < members.size(); ++k) {
            if (k > 0)
                previous[members[k]] = static_cast<long long>(members[k - 1]);
            if (k + 1 < members.size())
                next[members[k]] = static_cast<long long>(members[k + 1]);
        }
    };
    siblings(topLevel);
    for (const auto& members : children)
        siblings(members);

    std::vector<std::string> objects;
    objects.reserve(outline.size() + 1);
    objects.push_back("<< /Type /Outlines /Count " + std::to_string(topLevel.size()) + ends(topLevel) +
                      " >>");
    for (size_t i = 0; i < outline.size(); ++i) {
        const OutlineEntry& entry = outline[i];
        if (entry.page < 1 || entry.page > int(pages.size()))
            throw Error::report(QStringLiteral("the outline entry \"%1\" opens page %2 of %3")
                                    .arg(entry.title)
                                    .arg(entry.page)
                                    .arg(pages.size()));
        QPDFPageObjectHelper& page = pages[size_t(entry.page - 1)];
        const double height = page.getMediaBox().getArrayAsRectangle().ury;
        std::string text =
            "<< /Title " + QPDFObjectHandle::newUnicodeString(entry.title.toStdString()).unparse() +
            " /Parent " + (parents[i] < 0 ? reference(first) : item(size_t(parents[i]))) + " /Dest [" +
            page.getObjectHandle().unparse() + " /XYZ null " +
            QPDFObjectHandle::newReal(height - entry.top * kPointsPerMm, 2).unparse() + " null]";
        if (previous[i] >= 0)
            text += " /Prev " + item(size_t(previous[i]));
        if (next[i] >= 0)
            text += " /Next " + item(size_t(next[i]));
        if (!children[i].empty())
            text += ends(children[i]) + " /Count " +
                    std::to_string(parents[i] < 0 ? -static_cast<long long>(children[i].size()) : shown[i]);
        objects.push_back(text + " >>");
    }
    return objects;
}

void write(QIODevice& out, const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        const qint64 written = out.write(text.data() + at, qint64(text.size() - at));
        if (written <= 0)
            throw DeviceRefused{};
        at += size_t(written);
    }
}

} // namespace

void appendOutline(const char* written, size_t size, QIODevice& out, const Outline& outline) {
    if (outline.empty())
        return;
    try {
        const long long previous = lastCrossReference(written, size);
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("the PDF written", written, size);
        QPDFObjectHandle trailer = pdf.getTrailer();
        if (previous < 0 || trailer.getKey("/Type").isName()) // a cross-reference stream
            throw Error::report(QStringLiteral("its cross-reference table was not found"));
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        const long long first = trailer.getKey("/Size").getIntValue();
        const std::vector<std::string> objects = outlineObjects(outline, pages, first);
        // The catalogue again, with the outline and a reader's pane open on it.
        QPDFObjectHandle root = pdf.getRoot();
        QPDFObjectHandle catalog = root.shallowCopy();
        catalog.removeKey("/Outlines");
        catalog.replaceKey("/PageMode", name("/UseOutlines"));
        std::string catalogText = catalog.unparse();
        catalogText.insert(catalogText.rfind(">>"), "/Outlines " + reference(first) + ' ');

        // The new objects and the catalogue, at the end; a cross-reference section for them
        // that points back to Qt's (an incremental update: nothing before is rewritten).
        const qint64 base = out.pos();
        std::string update = "\n";
        std::map<long long, std::pair<long long, int>> offsets; // object -> offset, generation
        auto add = [&](long long object, int generation, const std::string& body) {
            offsets[object] = {base + qint64(update.size()), generation};
            update +=
                std::to_string(object) + ' ' + std::to_string(generation) + " obj\n" + body + "\nendobj\n";
        };
        add(root.getObjectID(), root.getGeneration(), catalogText);
        for (size_t i = 0; i < objects.size(); ++i)
            add(first + static_cast<long long>(i), 0, objects[i]);
        const long long table = base + qint64(update.size());
        update += "xref\n";
        for (auto it = offsets.begin(); it != offsets.end();) {
            auto end = it;
            long long next = it->first;
            while (end != offsets.end() && end->first == next) {
                ++end;
                ++next;
            }
            update += std::to_string(it->first) + ' ' + std::to_string(next - it->first) + '\n';
            for (; it != end; ++it) {
                char line[21];
                std::snprintf(line, sizeof line, "%010lld %05d n\r\n", it->second.first, it->second.second);
                update += line;
            }
        }
        const long long count = std::max(first, offsets.rbegin()->first + 1);
        QPDFObjectHandle newTrailer = QPDFObjectHandle::newDictionary();
        newTrailer.replaceKey("/Size", QPDFObjectHandle::newInteger(count));
        newTrailer.replaceKey("/Root", root);
        for (const char* key : {"/Info", "/ID"})
            if (trailer.hasKey(key))
                newTrailer.replaceKey(key, trailer.getKey(key));
        newTrailer.replaceKey("/Prev", QPDFObjectHandle::newInteger(previous));
        update += "trailer\n" + newTrailer.unparse() + "\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
        write(out, update);
    } catch (const DeviceRefused&) {
        throw Error::report(out.errorString());
    } catch (const Error&) {
        throw;
    } catch (const std::exception& e) {
        throw Error::report(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace fin081::engine
