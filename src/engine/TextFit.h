#pragma once

#include "engine/Layout.h"

#include <QRectF>
#include <QString>
#include <vector>

namespace fin081::engine {

class TextMetrics;

// One line of text of a block, waiting for its place. Measures in mm.
struct FitText {
    QString text;
    int font = 0; // the element's font
    double boxLeft = 0;
    double boxWidth = 0; // 0: as wide as its text
    double top = 0;
    Alignment alignment = Alignment::Left; // where it sits in its box when it fits
    Alignment anchor = Alignment::Left;    // the side the box keeps when the text is wider
    bool movable = false;                  // a fixed caption: steps aside for a neighbour
    bool figure = false;                   // a number or date: never loses a character

    // The result: where it starts, its width, the font it prints in.
    double x = 0;
    double width = 0;
    int placedFont = 0;
};

// The one rule by which texts are placed, so that none is cut, none prints over another and
// all stay inside the printable area [printLeft, printRight]. Texts whose heights overlap
// for most of a line share that line; `shapes` (check boxes, pictures, memos) are in the way
// of the texts beside them.
// - A text that fits its box prints as designed.
// - A wider one grows from its anchor toward its free side while its line has room: up to
//   the next text (a gap two growing texts both want is shared at its middle; a caption
//   moves aside if it can) or shape, or the printable area's edge.
// - Short of room, its font shrinks to what the room takes, down to kFloorPoints; a text
//   that needs less than that may leave its anchor and use the whole room of its line at
//   the floor size.
// - Still too wide at the floor: a figure shrinks further (it never loses a digit), any
//   other text (a name) ends in "…" at the floor size.
// - Captions then take their place beside what the others took, moving aside when needed.
void fitTexts(std::vector<FitText>& texts, const std::vector<QRectF>& shapes, double printLeft,
              double printRight, TextMetrics& metrics);

constexpr double kFloorPoints = 6.0;

} // namespace fin081::engine
