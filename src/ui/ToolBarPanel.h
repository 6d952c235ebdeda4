#pragma once

#include "ui/Glyphs.h"

#include <QWidget>

class QHBoxLayout;

namespace fin081::ui {

class TSpeedButton;

// The white toolbar strip across the top of a window (37 pixels high): Panel_TopToolBar,
// a 5-pixel white margin; ToolBar1, 30 pixels high, its buttons left to right (hidden ones
// take no room); Bevel_Panel, the line along the bottom.
class TToolBarPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelHeight = 37;

    explicit TToolBarPanel(QWidget* parent);

    TSpeedButton* addButton(const QString& name, const QString& caption, const QString& hint, Glyph glyph);
    // A divider 8 pixels wide.
    QWidget* addDivider(const QString& name);
    // A plain white panel of the given width, 26 pixels high.
    QWidget* addPanel(const QString& name, int width);

    QWidget* Panel_TopToolBar;
    QWidget* ToolBar1;
    QWidget* Bevel_Panel;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void add(QWidget* widget);
    QHBoxLayout* buttons_;
};

} // namespace fin081::ui
