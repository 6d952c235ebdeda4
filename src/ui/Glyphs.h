#pragma once

#include <QIcon>

namespace fin081::ui {

// The toolbar buttons' own glyphs, painted in code: a normal and a disabled image.
enum class Glyph { None, Exit, View, Print, Export, Send, Find, Details, Chart };

constexpr int glyphSize = 12;

QIcon glyphIcon(Glyph glyph);

} // namespace fin081::ui
