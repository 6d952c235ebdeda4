#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace fin081::test {

// Answers the next modal window: once one is active, calls answer(window) from the event
// loop. Keep the object alive until the modal call has returned.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget*)> answer)
        : ModalAnswer({}, std::move(answer)) {}

    // Waits, besides, until ready(window): a window that does its work while events flow
    // would otherwise be answered from inside that work. One not ready within ten seconds
    // is answered as it is, so that the test's checks fail instead of hanging.
    ModalAnswer(std::function<bool(QWidget*)> ready, std::function<void(QWidget*)> answer)
        : ready_(std::move(ready))
        , answer_(std::move(answer)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible())
                return;
            if (!shown_.isValid())
                shown_.start();
            if (ready_ && !ready_(w) && !shown_.hasExpired(10000))
                return;
            timer_.stop();
            answered_ = true;
            answer_(w);
        });
        timer_.start();
    }
    bool answered() const { return answered_; }

private:
    std::function<bool(QWidget*)> ready_;
    std::function<void(QWidget*)> answer_;
    QTimer timer_;
    QElapsedTimer shown_;
    bool answered_ = false;
};

} // namespace fin081::test
