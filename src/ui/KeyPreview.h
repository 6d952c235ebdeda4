#pragma once

#include <QChar>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace fin081::ui {

// Lets a window see each typed character before its focused control does. The handler runs
// through the event guard; setting the key to character 0 swallows it.
class KeyPreview : public QObject {
public:
    using Handler = std::function<void(QObject* target, QChar& key)>;
    KeyPreview(QWidget* window, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    Handler handler_;
};

// What Enter does in a window with key preview.
enum class EnterAction {
    PassOn,   // the control gets the key (a memo, or a grid after its column moved)
    MoveFocus // swallow the key and move to the next control
};

// Applies the Enter rule to the window's active control: a grid's current column moves to the
// next visible one, wrapping from the last to the first (a grid without rows or visible
// columns moves the focus on); a memo keeps the key for its line break.
EnterAction enterKey(QWidget* activeControl);

} // namespace fin081::ui
