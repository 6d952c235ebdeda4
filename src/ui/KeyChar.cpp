/*
 * Turns a key press into the character a classic key handler expects, and gives 0 for any key that
 * types nothing.
 */
#include "ui/KeyChar.h"

#include <QKeyEvent>

namespace fin081::ui {

QChar keyChar(const QKeyEvent* event) {
    // The keypad flag is dropped, so keypad Enter and keypad digits count like the main keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    if (mods.testFlag(Qt::AltModifier) || mods.testFlag(Qt::MetaModifier))
        return QChar(0);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(ctrl ? 10 : 13);
    case Qt::Key_Backspace:
        return QChar(ctrl ? 127 : 8);
    case Qt::Key_Escape:
        return QChar(27);
    case Qt::Key_Tab:
        return QChar(9);
    default:
        break;
    }
    if (ctrl) {
        if (event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
            return QChar(event->key() - Qt::Key_A + 1);
        return QChar(0);
    }
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).isPrint())
        return text.at(0);
    return QChar(0);
}

} // namespace fin081::ui
