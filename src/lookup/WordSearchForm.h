#pragma once

#include "db/Query.h"
#include "lookup/LookupDialog.h"
#include "lookup/SearchFilter.h"
#include "lookup/TypedText.h"
#include "ui/Form.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace fin081 {

namespace ui {
class QueryModel;
}

// The modes of the word-search lookup dialogs: browse and pick only, or with the search panel.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// What the word-search lookup dialogs (TF_PesquisaGlobal5, TF_PesquisaGlobal2) share besides
// the filter helpers: the grid and its keys.
namespace lookup {

// Whether a key is Return or Enter.
bool isEnter(int key);

// Whether a column is the row identifier (compared without regard to case).
bool isRowId(const QString& name);

// The lookup dialogs' read-only grid over the model: titles in bold black, clickable; a row
// indicator; a context menu asked for (customContextMenuRequested).
void setUpGrid(QTableView* grid, ui::QueryModel* model);

// The grid after its query opened or failed to: the model's rows, ROWID columns hidden when
// asked, new columns as wide as their contents, the first row current.
void refreshGrid(QTableView* grid, ui::QueryModel* model, bool hideRowId);

// What the two word-search lookup dialogs (TF_PesquisaGlobal5, TF_PesquisaGlobal2) share: their
// controls, the query and its grid, the frame of a call, the search, the title sort, the OK
// and Cancel handlers. Each dialog builds and places the controls, then wire() connects them.
class TWordSearchForm : public ui::TForm {
    Q_OBJECT
public:
    ~TWordSearchForm() override;

    // The comparison part of the filter line and the string bound for it.
    TPredicado Predicado(const QString& operador, const QString& valor) const;

    // The mode of the current call, from Open until the dialog is shown.
    pgStyle style() const { return style_; }

    ui::TToolBarPanel* Panel_ToolBar = nullptr;
    QWidget* ToolBar2 = nullptr; // the toolbar panel's bar, holding OK and Cancela
    ui::TSpeedButton* B_OK = nullptr;
    ui::TSpeedButton* B_Cancela = nullptr;
    QWidget* Panel1 = nullptr;      // the search line under the toolbar
    QComboBox* ComboBox1 = nullptr; // the column searched
    QComboBox* ComboBox2 = nullptr; // the operator
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QTableView* DBGrid1 = nullptr;
    ui::QueryModel* DataSource1 = nullptr;
    db::Query Query{db::kDataBaseAlias};
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr; // F3
    QAction* OK1 = nullptr;        // "OK" (Enter)
    QAction* Cancela1 = nullptr;   // "Cancela" (Esc)
    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar1 = nullptr; // Enter in the search panel

protected:
    // The form named so, its tool bar with OK and Cancela (the dialog adds its own buttons and
    // sets it as the top panel), the search panel with the lists (operators in the second)
    // and the search box, unplaced. hideRowId: the grid hides ROWID columns.
    TWordSearchForm(QWidget* owner, const QString& name, const QStringList& operators, bool hideRowId);

    // A case choice in the search panel, at its place.
    QRadioButton* caseRadio(const QString& name, const QString& caption, const QRect& geometry);
    // The grid and its model under the search panel, the tab order, the form's context menu
    // (Pesquisar1 captioned so, with a separator before OK when asked) and the search panel's.
    void buildGridAndMenus(const QString& pesquisar, bool separator, const QString& localizar);
    // Connects what both dialogs connect alike; after the controls are built.
    void wire();

    // A call: the query opened over SQL (ordered by OrderField when not blank), the search
    // panel shown (its column list emptied) in word-search mode or hidden, prepare run, the
    // dialog shown modally; column ResultField (1-based) of the current row when confirmed,
    // Null otherwise. Errors are thrown.
    QVariant runCall(const QString& SQL, int ResultField, pgStyle Style, const QString& OrderField,
                     const std::function<void(bool wordSearch)>& prepare);
    // The search of the panel: the filter line written, the value bound, the query reopened.
    void searchPanel();

    virtual void B_OKClick(QObject* Sender);
    virtual void B_CancelaClick(QObject* Sender);
    virtual void DBGrid1DblClick(QObject* Sender);
    virtual void OK1Click(QObject* Sender);
    virtual void Cancela1Click(QObject* Sender);
    virtual void Pesquisar1Click(QObject* Sender) = 0;
    virtual void Localizar1Click(QObject* Sender) = 0;
    virtual void DBGrid1TitleClick(int column);
    virtual void QueryAfterOpen(db::Query& DataSet);

    void contextMenuEvent(QContextMenuEvent* event) override;

    CaseChoice caseChoice() const;
    // Makes the grid's current row the query's current row.
    void syncGridToQuery();
    // The grid follows the query after it opened or failed to.
    void refreshGrid();

    pgStyle style_ = pgWordSearch;

private:
    QHash<QString, db::FieldType> fieldTypes_; // of the columns of the current call, by name
    bool hideRowId_;
    bool shown_ = false;
};

} // namespace lookup

} // namespace fin081
