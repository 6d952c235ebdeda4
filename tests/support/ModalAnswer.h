#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace fin081::test {

// Answers the next modal window: once one is shown, and ready(window) holds when given,
// calls answer(window) from the event loop. A window that processes events while it works
// (a preview making its first page) is thus answered once that work is done, not from inside
// it; one never ready is answered after 10 s, so that the answer's checks fail. Keep the
// object alive until the modal call has returned.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget*)> answer, std::function<bool(QWidget*)> ready = {})
        : answer_(std::move(answer))
        , ready_(std::move(ready)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible())
                return;
            if (deadline_.isForever())
                deadline_.setRemainingTime(10000);
            if (ready_ && !ready_(w) && !deadline_.hasExpired())
                return;
            timer_.stop();
            answered_ = true;
            answer_(w);
        });
        timer_.start();
    }
    bool answered() const { return answered_; }

private:
    std::function<void(QWidget*)> answer_;
    std::function<bool(QWidget*)> ready_;
    QTimer timer_;
    QDeadlineTimer deadline_{QDeadlineTimer::Forever};
    bool answered_ = false;
};

} // namespace fin081::test
