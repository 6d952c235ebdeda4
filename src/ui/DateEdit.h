#pragma once

#include "ui/BoxEntry.h"

#include <QDate>
#include <QLineEdit>
#include <QPointer>

class QCalendarWidget;
class QFrame;

namespace fin081::ui {

// The date edit of the parameter windows: a masked box ("dd/MM/yyyy" as __/__/____) that takes
// the digits typed over it from wherever it is entered, and a calendar that drops down from
// its button, Alt+Down or F4. Tab and Enter leave it as they leave any box; Left and Right move
// within the date. Entering it selects the whole date, so typing eight digits gives a new one.
// A date typed halfway, or one the calendar has not, reads as an invalid QDate: what leaving
// it then means is the window's (connect to OnExit).
class TDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDateEdit(QWidget* parent = nullptr);

    // Day, month and year of fixed widths (dd, MM, yyyy) with separators between them.
    void setDisplayFormat(const QString& format);
    const QString& displayFormat() const { return format_; }

    // The date the text holds; invalid while it holds none.
    QDate date() const;
    // An invalid date leaves the box blank.
    void setDate(QDate date);

    // Drops the calendar down below the box, at the date it holds.
    void showCalendar();
    // The drop-down calendar while it exists (it is made on first use).
    QCalendarWidget* calendar() const { return calendar_; }

signals:
    void OnEnter(QObject* Sender);
    // Leaving the box for another control (not a window or a pop-up taking the focus a while).
    void OnExit(QObject* Sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void pick(QDate date);

    QString format_;
    QDate shown_; // the last whole date, where the calendar opens
    QPointer<QFrame> popup_;
    QCalendarWidget* calendar_ = nullptr;
    BoxEntry entry_;
};

} // namespace fin081::ui
