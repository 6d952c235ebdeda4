#include "ui/DateEdit.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace fin081::ui {

namespace {

// The input mask of a fixed-width date format: a digit for each letter, the rest as written.
QString maskOf(const QString& format) {
    static const QString meta = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{};");
    QString mask;
    for (QChar c : format) {
        if (c == u'd' || c == u'M' || c == u'y') {
            mask += u'9';
            continue;
        }
        if (c.isLetter() || meta.contains(c))
            mask += u'\\';
        mask += c;
    }
    return mask + QStringLiteral(";_");
}

} // namespace

TDateEdit::TDateEdit(QWidget* parent)
    : QLineEdit(parent) {
    // Digits go one by one through the mask; nothing is composed or dropped in.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAcceptDrops(false);
    QAction* dropDown = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    dropDown->setObjectName(QStringLiteral("DropDown"));
    connect(dropDown, &QAction::triggered, this, &TDateEdit::showCalendar);
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
}

void TDateEdit::setDisplayFormat(const QString& format) {
    const QDate held = date();
    format_ = format;
    setInputMask(maskOf(format));
    setDate(held);
}

QDate TDateEdit::date() const {
    return format_.isEmpty() ? QDate() : QDate::fromString(text(), format_);
}

void TDateEdit::setDate(QDate date) {
    if (date.isValid())
        shown_ = date;
    setText(date.isValid() ? date.toString(format_) : QString());
    if (hasFocus())
        selectAll();
}

void TDateEdit::showCalendar() {
    if (!popup_) {
        popup_ = new QFrame(this, Qt::Popup);
        popup_->setObjectName(QStringLiteral("CalendarPopup"));
        popup_->setFrameShape(QFrame::Box);
        auto* layout = new QVBoxLayout(popup_);
        layout->setContentsMargins(1, 1, 1, 1);
        calendar_ = new QCalendarWidget(popup_);
        calendar_->setObjectName(QStringLiteral("Calendar"));
        layout->addWidget(calendar_);
        connect(calendar_, &QCalendarWidget::clicked, this, &TDateEdit::pick);
        connect(calendar_, &QCalendarWidget::activated, this, &TDateEdit::pick);
    }
    const QDate held = date();
    if (held.isValid() || shown_.isValid())
        calendar_->setSelectedDate(held.isValid() ? held : shown_);
    popup_->adjustSize();
    // Below the box, or above it where the screen ends.
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* s = screen(); s && at.y() + popup_->height() > s->availableGeometry().bottom())
        at.ry() -= height() + popup_->height();
    popup_->move(at);
    popup_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

void TDateEdit::pick(QDate date) {
    popup_->hide();
    setDate(date);
    selectAll();
}

void TDateEdit::keyPressEvent(QKeyEvent* event) {
    const bool dropDown = (event->key() == Qt::Key_F4 && !(event->modifiers() & Qt::AltModifier)) ||
                          (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
    if (dropDown) {
        event->accept();
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TDateEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (!entry_.enter(*event)) // a window or the calendar gave the focus back
        return;
    // However it was entered, typing goes over the whole date.
    selectAll();
    emit OnEnter(this);
}

void TDateEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // The window losing activation, or the calendar or a menu opening, is not leaving the box.
    if (entry_.leave(*event))
        emit OnExit(this);
}

void TDateEdit::mousePressEvent(QMouseEvent* event) {
    const bool entering = entry_.enteringClick(*event);
    QLineEdit::mousePressEvent(event);
    if (entering)
        selectAll();
}

} // namespace fin081::ui
