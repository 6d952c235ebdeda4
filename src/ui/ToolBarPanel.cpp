/*
 * Builds the white toolbar strip from three children that resizeEvent places by hand, plus a
 * horizontal layout inside ToolBar1 that holds every added button, divider or panel. Each item is
 * inserted before a trailing stretch, so items pack to the left in the order they are added. The
 * bottom line is drawn by a small private widget that is raised above its overlapping sibling.
 * Dividers are painted by another private widget.
 */
#include "ui/ToolBarPanel.h"

#include "ui/FormLook.h"
#include "ui/SpeedButton.h"

#include <QHBoxLayout>
#include <QPainter>

namespace fin081::ui {

namespace {

QWidget* whitePanel(QWidget* parent, const QString& name) {
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    fillBackground(w, Qt::white);
    return w;
}

// A bevel drawn as its bottom line only, lowered.
class BottomLine : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintBottomBevel(p, rect());
    }
};

// A toolbar divider: an etched vertical line in the middle of its width.
class Divider : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintDivider(p, rect());
    }
};

} // namespace

TToolBarPanel::TToolBarPanel(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("Panel_ToolBar"));
    fillBackground(this, Qt::white);
    // The fixed 37 pixels hold the 5-pixel top margin and the 30-pixel ToolBar1; the 3-pixel bevel
    // overlaps the last pixels (rows 34 to 36).
    setFixedHeight(panelHeight);

    Panel_TopToolBar = whitePanel(this, QStringLiteral("Panel_TopToolBar"));
    ToolBar1 = whitePanel(this, QStringLiteral("ToolBar1"));
    buttons_ = new QHBoxLayout(ToolBar1);
    // 30 pixels minus the 2 + 2 margins leaves 26, the height of every button, divider and panel
    // added here.
    buttons_->setContentsMargins(0, 2, 0, 2);
    buttons_->setSpacing(0);
    // The stretch must stay the last item; add() relies on that to keep new items in front of it.
    buttons_->addStretch(1);
    Bevel_Panel = new BottomLine(this);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    // The bevel overlaps ToolBar1, so it is raised to be drawn on top of it.
    Bevel_Panel->raise();
}

void TToolBarPanel::add(QWidget* widget) {
    // Inserts just before the stretch: with one button and the stretch, count() is 2 and the new
    // widget goes to index 1, after the button.
    buttons_->insertWidget(buttons_->count() - 1, widget);
}

TSpeedButton* TToolBarPanel::addButton(const QString& name, const QString& caption, const QString& hint,
                                       Glyph glyph) {
    // Created as a child of ToolBar1, which the layout manages.
    auto* button = new TSpeedButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setHint(hint);
    button->setGlyph(glyph);
    add(button);
    return button;
}

QWidget* TToolBarPanel::addDivider(const QString& name) {
    auto* divider = new Divider(ToolBar1);
    divider->setObjectName(name);
    divider->setFixedSize(8, 26);
    add(divider);
    return divider;
}

QWidget* TToolBarPanel::addPanel(const QString& name, int width) {
    QWidget* panel = whitePanel(ToolBar1, name);
    panel->setFixedSize(width, 26);
    add(panel);
    return panel;
}

// No layout governs the panel itself, so the three parts are placed again on every resize to span
// the full width.
void TToolBarPanel::resizeEvent(QResizeEvent*) {
    Panel_TopToolBar->setGeometry(0, 0, width(), 5);
    ToolBar1->setGeometry(0, 5, width(), 30);
    Bevel_Panel->setGeometry(0, height() - 3, width(), 3);
}

} // namespace fin081::ui
