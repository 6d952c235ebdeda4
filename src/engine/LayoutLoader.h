#pragma once

#include "engine/Layout.h"

#include <QByteArray>
#include <QString>

namespace fin081::engine {

// Reads a layout from its JSON file (usually a resource, ":/reports/<name>.json").
//
// {
//   "name": "...",
//   "page": {"paper": "A4", "width": 210.079, "height": 296.863, "orientation": "landscape",
//            "margins": {"top": 6.35, "left": 6.35, "right": 6.35, "bottom": 6.35}},
//   "output": {"device": "Screen", "fileName": "($MyDocuments)/Report.pdf", "showPrintDialog": true,
//              "allowPrintToFile": true, "defaultFileType": "PDF", "cachePages": true},
//   "pipeline": "Q_Relatorio",
//   "font": {"family": "Arial", "size": 8},           the elements' default font
//   "bands": {"title": B, "pageHeader": B, "detail": B, "summary": B, "pageFooter": B},
//   "groups": [{"name": "g", "field": "F", "keepTogether": true, "outline": "{F}", "header": B,
//               "footer": B}],
//   "pageOutline": "Page {PAGE}"                       outline entries (Layout.h)
// }
// A band B: {"name": "...", "height": 4.5, "grows": true, "visible": true, "elements": [E...]}.
// An element E: {"type": "label" | "text" | "memo" | "line" | "box" | "image" | "checkbox" |
//   "calc" | "variable" | "system" | "child", "name", "left", "top", "width" (a number or
//   "full": the page between its margins), "height", "visible", "font": {"family", "size",
//   "bold", "italic", "underline"} (over the default), "color", "align": "left" | "center" |
//   "right", "text", "pipeline", "field", "format", "blankWhenZero", "autoSize" (the box follows
//   its text from its alignment side), "anchor": "left" | "center" | "right" (the side a box
//   keeps when its text is wider; by default its alignment's), "thickness" (points),
//   "fill" (a colour), "border", "mode": "stretch" | "center", "source" (an image file),
//   "checked", "function": "sum" | "max" | "count", "resetGroup", "variable": "pageNumber" |
//   "printDate" | "printTime" | "printDateTime", and for "child": "pipeline" and
//   "bands": {"title": B, "detail": B, "summary": B}}.
// Measures are millimetres; colours "#rrggbb" or a colour name. Unknown keys are errors.
class LayoutLoader {
public:
    // Throws a report Error naming the file, the place in it and what is wrong.
    static Layout load(const QString& fileName);
    static Layout fromJson(const QByteArray& json, const QString& origin = QStringLiteral("layout"));
};

} // namespace fin081::engine
