/*
 * Lets a window see each key press before its focused control does, and decides what Enter should
 * do in that control. A KeyPreview filters events for the whole application, keeps only first
 * deliveries to the focused widget of its own window, turns them into characters and hands those
 * to the handler. It is a child of the window, so it is deleted along with it.
 */
#include "ui/KeyPreview.h"

#include "frame/Application.h"
#include "ui/KeyChar.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>

namespace fin081::ui {

KeyPreview::KeyPreview(QWidget* window, Handler handler)
    : QObject(window)
    , window_(window)
    , handler_(std::move(handler)) {
    // Key events go to the focused control first; only an application filter sees them earlier.
    QCoreApplication::instance()->installEventFilter(this);
}

// The event is swallowed only when the key is null after the handler has run; otherwise the
// control still receives it.
bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !window_ || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != window_)
        return false;
    // The first delivery only: a key the control ignores comes back up through its parents.
    QWidget* target = window_->focusWidget() ? window_->focusWidget() : window_.data();
    if (widget != target)
        return false;
    QChar key = keyChar(static_cast<QKeyEvent*>(event));
    // Key presses that yield no character, such as arrows or function keys, go straight to the
    // control.
    if (key.isNull())
        return false;
    guarded(window_, [&] { handler_(widget, key); });
    return key.isNull();
}

// In a non-empty grid, Enter moves one column to the right and wraps to column 0 of the same row:
// with 5 columns, column 4 goes to 0. With no current cell it goes to (0, 1). Grids and text
// editors keep the key; all other controls move the focus.
EnterAction enterKey(QWidget* activeControl) {
    if (auto* grid = qobject_cast<QTableView*>(activeControl)) {
        const QAbstractItemModel* model = grid->model();
        if (model && model->rowCount() > 0 && model->columnCount() > 0) {
            const QModelIndex current = grid->currentIndex();
            const int row = current.isValid() ? current.row() : 0;
            const int column = current.isValid() ? current.column() : 0;
            const int next = column >= model->columnCount() - 1 ? 0 : column + 1;
            grid->setCurrentIndex(model->index(row, next));
        }
        return EnterAction::PassOn;
    }
    if (qobject_cast<QPlainTextEdit*>(activeControl) || qobject_cast<QTextEdit*>(activeControl))
        return EnterAction::PassOn;
    return EnterAction::MoveFocus;
}

} // namespace fin081::ui
