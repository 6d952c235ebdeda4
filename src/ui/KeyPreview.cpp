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
    if (key.isNull())
        return false;
    guarded(window_, [&] { handler_(widget, key); });
    return key.isNull();
}

EnterAction enterKey(QWidget* activeControl) {
    if (auto* grid = qobject_cast<QTableView*>(activeControl)) {
        const QAbstractItemModel* model = grid->model();
        const int columns = model && model->rowCount() > 0 ? model->columnCount() : 0;
        // The visible column after `from`, wrapping round; -1 when none is visible.
        auto nextVisible = [&](int from) {
            for (int step = 1; step <= columns; ++step) {
                const int c = (from + step) % columns;
                if (!grid->isColumnHidden(c))
                    return c;
            }
            return -1;
        };
        // Nothing to step through: Enter moves on as in an edit box.
        if (columns == 0 || nextVisible(0) < 0)
            return EnterAction::MoveFocus;
        const QModelIndex current = grid->currentIndex();
        const int row = current.isValid() ? current.row() : 0;
        const int column = current.isValid() ? current.column() : 0;
        grid->setCurrentIndex(model->index(row, nextVisible(column)));
        return EnterAction::PassOn;
    }
    if (qobject_cast<QPlainTextEdit*>(activeControl) || qobject_cast<QTextEdit*>(activeControl))
        return EnterAction::PassOn;
    return EnterAction::MoveFocus;
}

} // namespace fin081::ui
