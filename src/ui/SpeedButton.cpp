/*
 * Draws a flat, fixed-size button with its glyph centred above its caption, and an edge that
 * appears only while the pointer is over it or while it is pressed or checked. The setters store
 * the glyph or hint, then ask for a repaint or refresh the tool tip. Hover enter and leave events
 * trigger a repaint so the edge follows the pointer. paintEvent combines the stored glyph, the
 * down state and the caption colours set in the constructor.
 */
#include "ui/SpeedButton.h"

#include "ui/FormLook.h"

#include <QEvent>
#include <QPainter>

namespace fin081::ui {

TSpeedButton::TSpeedButton(QWidget* parent)
    : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    // The size is fixed at the 65 x 26 from sizeHint, so a layout can neither stretch nor shrink
    // the button.
    setFixedSize(sizeHint());
    setFont(formFont(true));
    QPalette palette = this->palette();
    // Active and Inactive share navy so the caption keeps its colour when the window loses focus;
    // paintEvent only ever reads Active or Disabled.
    palette.setColor(QPalette::Active, QPalette::ButtonText, navy());
    palette.setColor(QPalette::Inactive, QPalette::ButtonText, navy());
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
    setPalette(palette);
}

void TSpeedButton::setGlyph(Glyph glyph) {
    setGlyph(glyphIcon(glyph));
}

void TSpeedButton::setGlyph(const QIcon& glyph) {
    glyph_ = glyph;
    update();
}

void TSpeedButton::setHint(const QString& hint) {
    hint_ = hint;
    updateToolTip();
}

void TSpeedButton::setShowHint(bool show) {
    showHint_ = show;
    updateToolTip();
}

// hint_ is kept while showHint_ is off, so switching the hint back on restores the tip without
// setting it again.
void TSpeedButton::updateToolTip() {
    setToolTip(showHint_ ? hint_ : QString());
}

// WA_Hover, set in the constructor, makes Qt send these events; without the repaint the edge would
// stay as it was until some other update.
bool TSpeedButton::event(QEvent* event) {
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
        update();
    return QAbstractButton::event(event);
}

void TSpeedButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    // Checked counts as down, so a checkable button stays sunken while it is on.
    const bool down = isDown() || isChecked();
    const QColor light(255, 255, 255);
    const QColor shadow(128, 128, 128);
    // Raised uses light on top and left with shadow on bottom and right; sunken swaps the two
    // pens.
    if (down || (underMouse() && isEnabled())) {
        p.setPen(down ? shadow : light);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(down ? light : shadow);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
    // While down, the glyph and caption move one pixel right and down to look pressed in.
    const int shift = down ? 1 : 0;
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    if (!glyph_.isNull()) {
        // The glyph is centred horizontally by integer division: for a glyph size of 16 in the
        // 65-pixel width, x is (65 - 16) / 2 = 24, or 25 while down.
        const QRect glyphRect((r.width() - glyphSize) / 2 + shift, 1 + shift, glyphSize, glyphSize);
        glyph_.paint(&p, glyphRect, Qt::AlignCenter, mode);
    }
    // The caption box starts right under the glyph box and fills the rest of the height;
    // TextShowMnemonic underlines the letter after '&' instead of drawing the '&'.
    const QRect textRect(shift, 1 + glyphSize + shift, r.width(), r.height() - 1 - glyphSize);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, text());
}

} // namespace fin081::ui
