#pragma once

#include <functional>

namespace fin081::ui {

// The system's default beep. It goes through one replaceable function so that tests can
// count beeps; setBeep returns the function it replaces.
void beep();
std::function<void()> setBeep(std::function<void()> function);

} // namespace fin081::ui
