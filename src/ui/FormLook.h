#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

class QPainter;
class QRect;
class QWidget;

namespace fin081::ui {

// "MS Sans Serif" 8 points (11 pixels at 96 dpi); the system sans font stands in where it
// is missing.
QFont formFont(bool bold = false, int pixelSize = 11);

// Navy, the caption colour of toolbar buttons.
inline QColor navy() {
    return QColor(0, 0, 128);
}

// Window look: the form font, button-face background, the given text colour.
void applyFormLook(QWidget* window, const QColor& textColor);

// One colour of a widget's palette, in every state.
void setColor(QWidget* widget, QPalette::ColorRole role, const QColor& color);

// A widget that paints its own background in that colour (panels, dialogs).
void fillBackground(QWidget* widget, const QColor& color);

// The lowered bevel of toolbars: an etched line along the bottom of the rectangle.
void paintBottomBevel(QPainter& painter, const QRect& rect);

// The etched vertical divider between toolbar buttons, in the middle of the rectangle.
void paintDivider(QPainter& painter, const QRect& rect);

enum BorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };

// Border style: a single border keeps the current size fixed; a sizeable one lets it change.
void setBorder(QWidget* window, bool sizeable, int borderIcons);

// Centres the window on its screen (before it is shown, by its own size).
void centerOnScreen(QWidget* window);

} // namespace fin081::ui
