#pragma once

#include <QString>

class QAction;
class QMenu;
class QTableView;
class QVBoxLayout;
class QWidget;

namespace fin081 {

namespace db {
class Query;
}
namespace ui {
class TForm;
class TSpeedButton;
class TToolBarPanel;
} // namespace ui

// What every lookup dialog builds alike; each dialog adds, places and connects its own parts.
namespace lookup {

struct OkCancelBar {
    ui::TToolBarPanel* panel;
    ui::TSpeedButton* ok;
    ui::TSpeedButton* cancel;
};

// The form named so, titled "Pesquisa " in the lookups' look, and its tool bar holding OK and
// Cancela; the dialog adds its own buttons, then makes the bar its top panel.
OkCancelBar setUpLookup(ui::TForm* form, const QString& name);

struct GridMenu {
    QMenu* menu;
    QAction* search; // F3
    QAction* ok;     // Enter
    QAction* cancel; // Esc
};

// The grid's context menu, PopupMenu1: the search item, a separator when asked, OK and Cancela.
// Where the keys act is the dialog's choice.
GridMenu gridMenu(QWidget* owner, const QString& searchCaption, bool separator);

// The client area as a column, no margins, with the search panel on top (Panel1, that high, no
// layout yet); the dialog fills the panel and adds the grid below.
struct ClientColumn {
    QVBoxLayout* layout;
    QWidget* searchPanel;
};
ClientColumn clientColumn(ui::TForm* form, int searchPanelHeight);

// A grid of whole rows, one current, read only, named so.
QTableView* rowGrid(const QString& name);

// The query's current row follows the grid's current row while the query is open.
void followGrid(QTableView* grid, db::Query& query);

} // namespace lookup

} // namespace fin081
