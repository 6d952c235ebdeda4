/*
 * Keeps one replaceable beep function, which starts as the application beep; beep calls it and
 * setBeep swaps it out.
 */
#include "ui/Beep.h"

#include <QApplication>

namespace fin081::ui {

namespace {
std::function<void()>& current() {
    static std::function<void()> function = [] { QApplication::beep(); };
    return function;
}
} // namespace

void beep() {
    // An empty function set through setBeep makes beep do nothing.
    if (current())
        current()();
}

std::function<void()> setBeep(std::function<void()> function) {
    std::swap(current(), function);
    return function;
}

} // namespace fin081::ui
