/*
 * Implements the base window. The top strip and the client area, which is made on first use, are
 * laid out again on every resize. The window is centred once before its first show. Typed
 * characters go through an optional KeyPreview to FormKeyPress, whose handlers may call
 * EnterAsTab. Key handling drops the dialog's Esc and Enter defaults, Tab skips a group's
 * unchecked choices, and a minimised or maximised state that the border has no button for is
 * undone.
 */
#include "ui/Form.h"

#include "frame/Application.h"
#include "ui/ActiveControl.h"
#include "ui/FormLook.h"
#include "ui/KeyPreview.h"

#include <QKeyEvent>
#include <QRadioButton>
#include <QShowEvent>

namespace fin081::ui {

TForm::TForm(QWidget* parent)
    : QDialog(parent) {}

QWidget* TForm::clientArea() {
    if (!client_) {
        client_ = new QWidget(this);
        client_->setObjectName(QStringLiteral("ClientArea"));
        // Lowered so that the top strip and any controls placed on the window itself stay above
        // it.
        client_->lower();
        // Gives it its place below the strip before it is first shown.
        placePanels();
        client_->show();
    }
    return client_;
}

void TForm::setClientSize(int width, int height) {
    // A sizeable window is only resized; otherwise the minimum and maximum both become this size.
    if (sizeable_)
        resize(width, height);
    else
        setFixedSize(width, height);
}

void TForm::setBorderStyle(bool sizeable, int borderIcons) {
    sizeable_ = sizeable;
    setBorder(this, sizeable, borderIcons);
}

void TForm::setTopPanel(QWidget* panel) {
    top_ = panel;
    placePanels();
}

void TForm::setKeyPreview(bool on) {
    // Turning it on twice keeps a single filter; the KeyPreview is parented to the window, so it
    // also goes away with the window.
    if (on && !keyPreview_) {
        keyPreview_ =
            new KeyPreview(this, [this](QObject* target, QChar& key) { FormKeyPress(target, key); });
    } else if (!on && keyPreview_) {
        delete keyPreview_;
        keyPreview_ = nullptr;
    }
}

void TForm::FormKeyPress(QObject*, QChar&) {}

void TForm::FormShow(QObject*) {}

void TForm::EnterAsTab(QChar& Key) {
    if (Key != QChar(13))
        return;
    // In a grid, enterKey moves the current cell itself and returns PassOn, so Key stays 13 there;
    // a memo also keeps the Enter.
    if (enterKey(activeControl(this)) == EnterAction::MoveFocus) {
        Key = QChar(0);
        focusNextChild();
    }
}

void TForm::setVisible(bool visible) {
    // Only the first show centres, so a window the user has moved keeps its place when it is shown
    // again.
    if (visible && !centred_) {
        centred_ = true;
        centerOnScreen(this);
    }
    QDialog::setVisible(visible);
}

void TForm::showEvent(QShowEvent* event) {
    // Styles draw the focus frame only after a key moved the focus; here it shows from the start.
    setAttribute(Qt::WA_KeyboardFocusChange);
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system rather than from show(), so FormShow
    // runs only when the program shows the window.
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(this); });
}

void TForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    Qt::WindowStates refused;
    if (!(windowFlags() & Qt::WindowMinimizeButtonHint))
        refused |= Qt::WindowMinimized;
    if (!(windowFlags() & Qt::WindowMaximizeButtonHint))
        refused |= Qt::WindowMaximized;
    // For example, a window without a maximise button that the window manager maximises is put
    // back to its normal state here.
    if (windowState() & refused)
        setWindowState(windowState() & ~refused);
}

bool TForm::focusNextPrevChild(bool next) {
    if (!QDialog::focusNextPrevChild(next))
        return false;
    // Until one of a group's choices has had the focus, Qt stops at any of them, checked or not.
    auto* choice = qobject_cast<QRadioButton*>(focusWidget());
    // Nothing to do when Tab landed on a control that is not a choice, on a checked choice, or on
    // a choice outside an exclusive group.
    if (!choice || choice->isChecked() || !choice->autoExclusive())
        return true;
    const auto siblings = choice->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    // Moves on to the checked sibling; when no sibling is checked, the focus stays where Qt put
    // it.
    for (QRadioButton* sibling : siblings) {
        if (sibling->isChecked() && sibling->autoExclusive() && sibling->isEnabled() &&
            sibling->isVisibleTo(this))
            sibling->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    return true;
}

void TForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    placePanels();
}

void TForm::keyPressEvent(QKeyEvent* event) {
    // No dialog defaults: Esc does not reject, Enter presses no default button.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Left ignored, so QDialog never turns these keys into reject or a default-button press.
        event->ignore();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TForm::placePanels() {
    // Uses the strip's own height: its owner sets the height, and this code sets only its position
    // and width.
    const int top = top_ ? top_->height() : 0;
    if (top_)
        top_->setGeometry(0, 0, width(), top);
    if (client_)
        client_->setGeometry(0, top, width(), height() - top);
}

} // namespace fin081::ui
