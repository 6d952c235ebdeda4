/*
 * Builds the parts every lookup dialog has alike: the form's name, title, look and its OK/Cancela
 * tool bar, the grid's context menu, a margin-free client column with a fixed-height search panel,
 * a read-only grid of whole rows, and a link that moves a query's current row along with the
 * grid's. Each function creates the widgets and hands back raw pointers, grouped in a small
 * struct. The caller places them and connects their signals.
 */
#include "lookup/LookupDialog.h"

#include "db/Query.h"
#include "ui/Form.h"
#include "ui/FormLook.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarPanel.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace fin081::lookup {

OkCancelBar setUpLookup(ui::TForm* form, const QString& name) {
    form->setObjectName(name);
    form->setWindowTitle(QStringLiteral("Pesquisa "));
    ui::applyFormLook(form, Qt::black);
    auto* panel = new ui::TToolBarPanel(form);
    // A braced list is evaluated left to right, so OK is added to the bar before Cancela, and the
    // struct's fields come back in the order panel, ok, cancel.
    return {panel, panel->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), {}, ui::Glyph::None),
            panel->addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {}, ui::Glyph::None)};
}

GridMenu gridMenu(QWidget* owner, const QString& searchCaption, bool separator) {
    auto* menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* search = menu->addAction(searchCaption);
    search->setObjectName(QStringLiteral("Pesquisar1"));
    search->setShortcut(QKeySequence(Qt::Key_F3));
    if (separator)
        menu->addSeparator();
    QAction* ok = menu->addAction(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("OK1"));
    // Only Return is set here. A dialog that also wants the keypad Enter sets it itself.
    ok->setShortcut(QKeySequence(Qt::Key_Return));
    QAction* cancel = menu->addAction(QStringLiteral("Cancela"));
    cancel->setObjectName(QStringLiteral("Cancela1"));
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    return {menu, search, ok, cancel};
}

ClientColumn clientColumn(ui::TForm* form, int searchPanelHeight) {
    auto* layout = new QVBoxLayout(form->clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The panel starts without a parent. addWidget reparents it to the client area, which owns the
    // layout.
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(searchPanelHeight);
    layout->addWidget(panel);
    return {layout, panel};
}

QTableView* rowGrid(const QString& name) {
    auto* grid = new QTableView;
    grid->setObjectName(name);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

void followGrid(QTableView* grid, db::Query& query) {
    // Call this after the grid's model is set. setModel replaces the selection model, and the
    // connection is made on the one present now. The query is captured by reference, so it must
    // outlive the grid, which is the connection's context.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [&query](const QModelIndex& current) {
                         // Grid row n is taken as query row n. Moves made while the query is
                         // closed, or to an invalid index, are ignored.
                         if (query.isActive() && current.isValid())
                             query.moveTo(current.row());
                     });
}

} // namespace fin081::lookup
