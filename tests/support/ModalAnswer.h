#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace fin081::test {

// Answers the next modal window: once one is active, calls answer(window) from the event
// loop. Keep the object alive until the modal call has returned.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget*)> answer)
        : answer_(std::move(answer)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible()) {
                timer_.stop();
                answered_ = true;
                answer_(w);
            }
        });
        timer_.start();
    }
    bool answered() const { return answered_; }

private:
    std::function<void(QWidget*)> answer_;
    QTimer timer_;
    bool answered_ = false;
};

} // namespace fin081::test
