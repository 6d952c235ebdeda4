#pragma once

#include <QSizeF>

class QPainter;

namespace fin081::engine {

// What a viewer needs of a report being generated: pages made on demand, painted in
// millimetres from the page's top-left corner. The engine's side of the preview: the viewer
// (ui) knows reports only through it.
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual QSizeF pageSize() const = 0; // mm
    // Makes page n (from 1) exist; false when the report has fewer pages.
    virtual bool preparePage(int n) = 0;
    // Makes every page; returns how many there are.
    virtual int prepareAll() = 0;
    virtual int pageCount() const = 0; // made so far
    virtual bool complete() const = 0;
    virtual void paintPage(int n, QPainter& painter) const = 0;
    // Asks a running preparation to stop at the next page.
    virtual void cancel() = 0;
};

} // namespace fin081::engine
