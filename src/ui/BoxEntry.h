#pragma once

#include <QFocusEvent>
#include <QMouseEvent>

namespace fin081::ui {

// When an edit box is entered and left as the window's active control, for the boxes that
// announce both (OnEnter, OnExit): the focus that another window, the calendar or a menu takes
// a while and gives back neither leaves nor enters the box. And the click that entered the
// box, which selects all of it wherever it landed.
class BoxEntry {
public:
    // Whether this focus enters the box (the focus coming back to it does not).
    bool enter(const QFocusEvent& event) {
        if (entered_)
            return false;
        entered_ = true;
        mouseEntered_ = event.reason() == Qt::MouseFocusReason;
        return true;
    }
    // Whether losing this focus leaves the box.
    bool leave(const QFocusEvent& event) {
        if (!entered_ || event.reason() == Qt::ActiveWindowFocusReason ||
            event.reason() == Qt::PopupFocusReason)
            return false;
        entered_ = false;
        mouseEntered_ = false;
        return true;
    }
    // Whether this press is the click that entered the box: true once. The box selects all
    // after the line edit has placed the cursor.
    bool enteringClick(const QMouseEvent& event) {
        const bool first = mouseEntered_;
        mouseEntered_ = false;
        return first && event.button() == Qt::LeftButton;
    }

private:
    bool entered_ = false;      // the window's active control, between enter and exit
    bool mouseEntered_ = false; // the focus came with a mouse press not yet seen
};

} // namespace fin081::ui
