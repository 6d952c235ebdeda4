/*
 * Builds output paths in the test program's own folder and creates the folders a path needs before
 * returning it.
 */
#include "support/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace fin081::test {

QString besideTheProgram(const QString& name) {
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    return path;
}

QString screenshotPath(const QString& name) {
    // For example, "a.png" gives screenshots/a.png beside the program, with the screenshots folder
    // created.
    return besideTheProgram(QStringLiteral("screenshots/") + name);
}

} // namespace fin081::test
