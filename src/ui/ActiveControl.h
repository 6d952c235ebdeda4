#pragma once

class QWidget;

namespace fin081::ui {

// The control of a window that has (or, while the window is inactive, will get back) the
// keyboard focus; nullptr when nothing does or the window itself has it.
QWidget* activeControl(QWidget* window);

// Clears the window's active control: the control loses the focus now, so its exit
// handling runs before this returns (and may take the focus back).
void clearActiveControl(QWidget* window);

} // namespace fin081::ui
