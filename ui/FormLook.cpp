/*
 * Gives windows a classic form look: a fixed 11-pixel sans font, a button-face background with a
 * chosen text colour, title-bar buttons picked from bit flags, and centring on the window's
 * screen. Each function acts only on the widget it is given and keeps no state of its own.
 */
#include "ui/FormLook.h"

#include <QScreen>
#include <QWidget>

namespace fin081::ui {

QFont formFont(bool bold) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    // A pixel size, not a point size, keeps the text the same height whatever the screen's dpi.
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

void applyFormLook(QWidget* window, const QColor& textColor) {
    window->setFont(formFont());
    QPalette palette = window->palette();
    palette.setColor(QPalette::WindowText, textColor);
    window->setPalette(palette);
    // Auto-fill makes the window paint the palette's button colour itself rather than the default
    // window colour.
    window->setBackgroundRole(QPalette::Button);
    window->setAutoFillBackground(true);
}

void setBorder(QWidget* window, bool sizeable, int borderIcons) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (borderIcons & biSystemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (borderIcons & biMinimize)
        flags |= Qt::WindowMinimizeButtonHint;
    if (borderIcons & biMaximize)
        flags |= Qt::WindowMaximizeButtonHint;
    window->setWindowFlags(flags);
    if (sizeable) {
        window->setMinimumSize(0, 0);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        // This freezes the size the window has right now, so it must already be sized before this
        // call.
        window->setFixedSize(window->size());
    }
}

void centerOnScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // For example, a 400x300 window on a 1920x1080 screen at the origin moves to (760, 390); a
    // window larger than the screen gets a negative offset.
    window->move(area.x() + (area.width() - window->width()) / 2,
                 area.y() + (area.height() - window->height()) / 2);
}

} // namespace fin081::ui
