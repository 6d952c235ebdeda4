#pragma once

#include <QColor>
#include <QFont>

class QWidget;

namespace fin081::ui {

// "MS Sans Serif" 8 points (11 pixels at 96 dpi); the system sans font stands in where it
// is missing.
QFont formFont(bool bold = false);

// Navy, the caption colour of toolbar buttons.
inline QColor navy() {
    return QColor(0, 0, 128);
}

// Window look: the form font, button-face background, the given text colour.
void applyFormLook(QWidget* window, const QColor& textColor);

enum BorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };

// Border style: a single border keeps the current size fixed; a sizeable one lets it change.
void setBorder(QWidget* window, bool sizeable, int borderIcons);

// Centres the window on its screen (before it is shown, by its own size).
void centerOnScreen(QWidget* window);

} // namespace fin081::ui
