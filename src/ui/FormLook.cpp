/*
 * Gives windows and toolbars their shared look: the form font, palette changes through setColor,
 * and etched lines painted as a dark grey and white pair. setBorder turns border icons into window
 * flags and size limits. centerOnScreen places a window by its current size.
 */
#include "ui/FormLook.h"

#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace fin081::ui {

QFont formFont(bool bold, int pixelSize) {
    QFont font(QStringLiteral("MS Sans Serif"));
    // With this hint the font system can pick a sans face when the named family is missing.
    font.setStyleHint(QFont::SansSerif);
    // A pixel size does not scale with the screen's logical dpi.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void applyFormLook(QWidget* window, const QColor& textColor) {
    window->setFont(formFont());
    // Its own text colour leaves the window the application's palette. The style keeps its
    // pictures in Qt's pixmap cache per palette, and a palette set is a new one: a window made
    // anew at every run (the preview) would add a set of pictures each time.
    if (textColor != window->palette().color(QPalette::WindowText))
        setColor(window, QPalette::WindowText, textColor);
    window->setBackgroundRole(QPalette::Button);
    window->setAutoFillBackground(true);
}

void setColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

void fillBackground(QWidget* widget, const QColor& color) {
    widget->setAutoFillBackground(true);
    setColor(widget, QPalette::Window, color);
}

namespace {
const QColor kEtchShadow(160, 160, 160);
}

void paintBottomBevel(QPainter& p, const QRect& r) {
    p.setPen(kEtchShadow);
    // A dark line one pixel above the bottom edge and a white line on the edge itself read
    // together as an etched groove.
    p.drawLine(r.left(), r.bottom() - 1, r.right(), r.bottom() - 1);
    p.setPen(Qt::white);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
}

void paintDivider(QPainter& p, const QRect& r) {
    // For example, a rectangle at left 10 and width 8 puts the dark line at x 13 and the white one
    // at x 14.
    const int x = r.left() + r.width() / 2 - 1;
    p.setPen(kEtchShadow);
    p.drawLine(x, r.top() + 1, x, r.bottom() - 1);
    p.setPen(Qt::white);
    p.drawLine(x + 1, r.top() + 1, x + 1, r.bottom() - 1);
}

void setBorder(QWidget* window, bool sizeable, int borderIcons) {
    // CustomizeWindowHint turns off the default title-bar buttons, so only the hints added below
    // appear.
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
        // Fixed at the size the window has now; any later size change goes through setClientSize.
        window->setFixedSize(window->size());
    }
}

void centerOnScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    // Centres on the whole screen geometry, not only its available part, using the window's size
    // without its frame.
    const QRect area = screen->geometry();
    window->move(area.x() + (area.width() - window->width()) / 2,
                 area.y() + (area.height() - window->height()) / 2);
}

} // namespace fin081::ui
