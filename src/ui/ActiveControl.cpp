/*
 * Finds a window's focused control, treating the window itself as none, and can take the focus
 * away from it.
 */
#include "ui/ActiveControl.h"

#include <QWidget>

namespace fin081::ui {

QWidget* activeControl(QWidget* window) {
    QWidget* focused = window->focusWidget();
    return focused == window ? nullptr : focused;
}

void clearActiveControl(QWidget* window) {
    if (QWidget* control = activeControl(window))
        control->clearFocus();
}

} // namespace fin081::ui
