#pragma once

#include <QString>

namespace fin081::test {

// A file in the test program's folder, its sub-folders made: where tests leave what a person
// may want to look at afterwards (docs/screenshots/ is refreshed from there).
QString besideTheProgram(const QString& name);
// screenshots/name beside the test program.
QString screenshotPath(const QString& name);

} // namespace fin081::test
