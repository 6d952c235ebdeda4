#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <functional>
#include <thread>

namespace fin081::test {

// A user at the desk: real input through the X server (xdotool) and what the screen shows.
// It runs on a thread of its own while the user-interface thread sits in the plug-in's modal
// loop; what it reads of the windows it reads on that thread, as a person reads the screen.
class Desk {
public:
    ~Desk();

    // Runs the user's steps beside the user-interface thread; finish() waits for them, still
    // handling the user-interface thread's events (the steps read the windows through it).
    void start(std::function<void(Desk&)> steps);
    // Failures of the steps, empty when all went well.
    QStringList finish();

    // Keys as xdotool names them ("F3", "alt+v", "Return"), one after another.
    void key(const QString& keys);
    // Text typed character by character.
    void type(const QString& text);
    // A click of the left button at a point of the screen.
    void clickAt(QPoint global);
    // A click at the centre of the visible widget that `find` returns (on the UI thread).
    void click(const std::function<QWidget*()>& find);

    // Waits until a visible window's title matches the pattern (a regular expression, as
    // xdotool takes it); false after the timeout.
    bool waitForWindow(const QString& titlePattern, int seconds = 20);
    // The titles of the visible top-level windows, as the window manager has them.
    QStringList windowTitles();
    // Waits until `condition` (run on the UI thread) holds; false after the timeout.
    bool waitUntil(const std::function<bool()>& condition, int seconds = 30);

    // Runs fn on the user-interface thread and returns what it gives.
    template <class F> auto onUi(F fn) -> decltype(fn()) {
        decltype(fn()) result{};
        runOnUi([&] { result = fn(); });
        return result;
    }

    // Records a failure and goes on; check() records one when ok is false.
    void fail(const QString& what);
    bool check(bool ok, const QString& what);

private:
    void runOnUi(const std::function<void()>& fn);
    QString xdotool(const QStringList& args, int seconds = 20);

    std::thread thread_;
    std::atomic<bool> done_{false};
    QStringList failures_;
};

// The visible top-level widget whose window title is `title`, or the active modal widget's
// child named `name`.
QWidget* visibleWindow(const QString& title);
QWidget* findIn(QWidget* window, const QString& objectName);

} // namespace fin081::test
