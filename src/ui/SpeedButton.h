#pragma once

#include "ui/Glyphs.h"

#include <QAbstractButton>
#include <QIcon>

namespace fin081::ui {

// A flat toolbar button of the window family: 65 x 26, navy bold caption under its glyph,
// a raised edge under the mouse and a sunken one while pressed. It never takes the focus,
// so the focused field keeps it while the button is clicked.
class TSpeedButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    void setGlyph(Glyph glyph);
    void setGlyph(const QIcon& glyph);
    const QIcon& glyph() const { return glyph_; }

    // The hint shows as a tool tip only while showHint is on.
    void setHint(const QString& hint);
    const QString& hint() const { return hint_; }
    void setShowHint(bool show);
    bool showHint() const { return showHint_; }

    QSize sizeHint() const override { return {65, 26}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void updateToolTip();

    QIcon glyph_;
    QString hint_;
    bool showHint_ = true;
};

} // namespace fin081::ui
