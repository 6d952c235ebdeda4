/*
 * Drives a test user from a worker thread: key(), type() and clickAt() run xdotool under
 * `timeout`, with pauses so the application handles each input, while widget lookups and
 * conditions run on the UI thread through blocking queued calls. start() launches the steps, and
 * finish() must then run on the UI thread, handling its events until the steps end. Failures pile
 * up in a list; fail() only records, so the steps go on after it.
 */
#include "journeys/Desk.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QProcess>
#include <QThread>

namespace fin081::test {

// Joins here in case finish() was never called; destroying a joinable std::thread would terminate
// the program.
Desk::~Desk() {
    if (thread_.joinable())
        thread_.join();
}

void Desk::start(std::function<void(Desk&)> steps) {
    thread_ = std::thread([this, steps = std::move(steps)] {
        try {
            steps(*this);
        } catch (const std::exception& e) {
            fail(QStringLiteral("step failed: %1").arg(QString::fromUtf8(e.what())));
        }
        // Set even after an exception, so the loop in finish() ends.
        done_ = true;
    });
}

QStringList Desk::finish() {
    // A plain join here would deadlock, because the steps block in runOnUi() waiting for this
    // thread; each pass handles events for up to 50 ms instead.
    while (thread_.joinable() && !done_)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (thread_.joinable())
        thread_.join();
    return failures_;
}

QString Desk::xdotool(const QStringList& args, int seconds) {
    QProcess p;
    // `timeout` kills xdotool after `seconds`, so the unbounded wait below cannot outlast it; a
    // killed search leaves empty output.
    p.start(QStringLiteral("timeout"),
            QStringList{QString::number(seconds), QStringLiteral("xdotool")} + args);
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void Desk::key(const QString& keys) {
    for (const QString& k : keys.split(u' ', Qt::SkipEmptyParts)) {
        xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), k});
        QThread::msleep(150); // a person's pace: each key handled before the next
    }
}

void Desk::type(const QString& text) {
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
    QThread::msleep(150);
}

void Desk::clickAt(QPoint global) {
    xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
    QThread::msleep(100);
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(250);
}

void Desk::click(const std::function<QWidget*()>& find) {
    const QPoint at = onUi([&] {
        QWidget* w = find();
        // (-1, -1) marks a missing or hidden widget.
        return w && w->isVisible() ? w->mapToGlobal(w->rect().center()) : QPoint(-1, -1);
    });
    if (at == QPoint(-1, -1)) {
        fail(QStringLiteral("nothing to click"));
        return;
    }
    clickAt(at);
}

bool Desk::waitForWindow(const QString& titlePattern, int seconds) {
    const QString found = xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                                   QStringLiteral("--onlyvisible"), QStringLiteral("--name"), titlePattern},
                                  seconds);
    return !found.isEmpty();
}

QStringList Desk::windowTitles() {
    QStringList titles;
    const QString ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--name"), QStringLiteral(".")});
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts))
        titles << xdotool({QStringLiteral("getwindowname"), id});
    return titles;
}

bool Desk::waitUntil(const std::function<bool()>& condition, int seconds) {
    QElapsedTimer timer;
    timer.start();
    // With seconds at 0 the condition is never checked and false is returned.
    while (timer.elapsed() < seconds * 1000) {
        if (onUi(condition))
            return true;
        QThread::msleep(100);
    }
    return false;
}

void Desk::fail(const QString& what) {
    failures_ << what;
}

bool Desk::check(bool ok, const QString& what) {
    if (!ok)
        fail(what);
    return ok;
}

void Desk::runOnUi(const std::function<void()>& fn) {
    // Blocks until fn has run on qApp's thread; called from that thread itself it would deadlock,
    // so only the steps' thread may use it.
    QMetaObject::invokeMethod(qApp, fn, Qt::BlockingQueuedConnection);
}

QWidget* visibleWindow(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title)
            return w;
    return nullptr;
}

QWidget* findIn(QWidget* window, const QString& objectName) {
    return window ? window->findChild<QWidget*>(objectName) : nullptr;
}

} // namespace fin081::test
