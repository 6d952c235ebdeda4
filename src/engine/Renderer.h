#pragma once

#include "engine/DisplayList.h"
#include "engine/Layout.h"

#include <QFont>
#include <QImage>
#include <vector>

class QPainter;

namespace fin081::engine {

class Generator;
class TextMetrics;

// Paints generated pages with QPainter: the one way pages reach the viewer's image, the
// printer and the PDF file, so all three show the same page.
class Renderer {
public:
    explicit Renderer(Generator& generator);

    // Paints page `number` (from 1, generated if needed) in the painter's current
    // coordinates, taken as millimetres with the page's top-left corner at the origin.
    // False when the report has no such page.
    bool paintPage(int number, QPainter& painter);
    // The same on a painter that is still in device pixels (a printer, a PDF writer):
    // scales to millimetres from the device's resolution first.
    bool paintPageOnDevice(int number, QPainter& painter);
    // The page as a white sheet at `dotsPerMm` pixels per millimetre.
    QImage pageImage(int number, double dotsPerMm);

    // Paints a page at hand, in millimetres; its text runs refer to `specs`, and `fonts`
    // keeps the fonts made from them between pages.
    static void paint(const Page& page, const std::vector<FontSpec>& specs, QPainter& painter,
                      std::vector<QFont>& fonts);
    // The same on a painter still in device pixels.
    static void paintOnDevice(const Page& page, const std::vector<FontSpec>& specs, QPainter& painter,
                              std::vector<QFont>& fonts);

private:
    Generator& generator_;
    std::vector<QFont> fonts_;
};

} // namespace fin081::engine
