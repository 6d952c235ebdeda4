#pragma once

#include <QString>
#include <vector>

namespace fin081::report {

// One outline entry (bookmark) of a report: where a group of the layout starts, or a page.
struct OutlineEntry {
    QString title;
    int level = 0;  // 0: top; an entry nests under the last entry of a lower level before it
    int page = 0;   // from 1
    double top = 0; // millimetres from the page's top edge
};

using Outline = std::vector<OutlineEntry>;

} // namespace fin081::report
