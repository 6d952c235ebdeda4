#pragma once

#include <QString>
#include <vector>

namespace fin081::engine {

// One outline entry (bookmark) of a report: where a group of the layout starts, or a page.
struct OutlineEntry {
    QString title;
    int level = 0;  // 0: top; an entry nests under the last entry of a lower level before it
    int page = 0;   // from 1
    double top = 0; // millimetres from the page's top edge
};

using Outline = std::vector<OutlineEntry>;

// Each entry's parent (its index), -1 for the top level: the last entry before it of a lower
// level.
inline std::vector<int> outlineParents(const Outline& outline) {
    std::vector<int> parents(outline.size(), -1);
    std::vector<size_t> open; // the chain of entries the next one may nest under
    for (size_t i = 0; i < outline.size(); ++i) {
        while (!open.empty() && outline[open.back()].level >= outline[i].level)
            open.pop_back();
        if (!open.empty())
            parents[i] = int(open.back());
        open.push_back(i);
    }
    return parents;
}

} // namespace fin081::engine
