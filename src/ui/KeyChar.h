#pragma once

#include <QChar>

class QKeyEvent;

namespace fin081::ui {

// The character a key press types, as key-press handlers see it: Enter 13, Backspace 8,
// Esc 27, Ctrl+letter 1 to 26, printable text as it is. A key that types nothing (arrows,
// Delete, function keys, Alt combinations) gives character 0.
QChar keyChar(const QKeyEvent* event);

} // namespace fin081::ui
