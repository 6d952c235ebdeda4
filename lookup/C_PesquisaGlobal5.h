#pragma once

#include "db/Query.h"
#include "db/SqlText.h"
#include "lookup/TypedText.h"
#include "ui/Form.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <optional>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;

namespace fin081 {

namespace ui {
class QueryModel;
class TSpeedButton;
class TToolBarPanel;
} // namespace ui

// The modes of the word-search lookup dialogs: browse and pick only, or with the search panel.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// The comparison part of a lookup's filter line and the string bound to its parameter: the
// typed value never enters the query text.
struct TPredicado {
    QString comparacao; // "LIKE :PESQUISA_VALOR", "= :PESQUISA_VALOR", ...
    QString valor;      // the pattern or value, bound as a string
};

// What the word-search lookup dialogs (TF_PesquisaGlobal5, TF_PesquisaGlobal2) share: the
// query skeleton with its marker lines, the filter and ordering sections, the typed value.
namespace lookup {

using db::kWhereMarker;
inline const QString& kOrderMarker = db::kOrderByMarker;
// The name of the parameter the typed value is bound to.
inline const QString kValueParameter = QStringLiteral("PESQUISA_VALOR");

// The caller's query wrapped as a derived table: "SELECT * FROM (", the text as one entry,
// ") PESQUISA", the two markers and, when orderField is not blank, its ascending ordering line.
QStringList skeleton(const QString& sql, const QString& orderField);

// The 0-based index of the last line holding the text anywhere; 0 when none does.
qsizetype lastLineWith(const QStringList& lines, const QString& marker);

// The lines with the filter section replaced by the WHERE marker and the filter line; the
// ordering section stays.
QStringList withFilter(QStringList lines, const QString& filterLine);

// The lines with the ordering section replaced by the ORDER BY marker and an ascending
// ordering by that field.
QStringList withOrder(QStringList lines, const QString& fieldName);

using db::quotedIdentifier;

// The comparison and the bound string for an operator item and a typed value: the three
// pattern items compare with LIKE ("Iniciado": value%, "Finalizado": %value, "Contendo":
// %value%), any other item with itself. % and _ typed keep their wildcard meaning.
TPredicado predicate(const QString& operador, const QString& valor);

// The three case choices of the search panel.
enum class CaseChoice { Upper, Lower, Identical };

// Whether the operator item compares by pattern (LIKE).
bool isPatternOperator(const QString& operador);

// The chosen column as the filter writes it: a double-quoted identifier, written through the
// dialect's textOf when it holds no text (a number, a date: type given and neither String nor
// Memo) and the comparison wants text (a case function or LIKE), as the host's server converts it.
QString searchColumn(const QString& name, std::optional<db::FieldType> type, CaseChoice choice,
                     const QString& operador, const db::Dialect& dialect);

// The filter line for a column expression, case choice, operator item and typed text: WHERE,
// the column (in Upper or Lower by the choice) and the comparison; the value to bind (the typed
// text upper- or lower-cased by the choice, trimmed, made a pattern) comes back in `value`.
QString filterLine(const QString& column, CaseChoice choice, const QString& operador, const QString& typed,
                   QString* value);

// Whether a column is the row identifier (compared without regard to case).
bool isRowId(const QString& name);

// The lookup dialogs' read-only grid over the model: titles in bold black, clickable; a row
// indicator; a context menu asked for (customContextMenuRequested).
void setUpGrid(QTableView* grid, ui::QueryModel* model);

// The grid after its query opened or failed to: the model's rows, ROWID columns hidden when
// asked, new columns as wide as their contents, the first row current.
void refreshGrid(QTableView* grid, ui::QueryModel* model, bool hideRowId);

} // namespace lookup

// The modal lookup dialog with which a window lets the user pick one code out of a query's
// rows: a read-only grid, a search panel (column, operator, value, case choice) and title
// sorting. One instance serves every call.
class TF_PesquisaGlobal5 : public ui::TForm {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* owner = nullptr);
    ~TF_PesquisaGlobal5() override;

    // Shows the rows of SQL modally and returns column ResultField (1-based, a ROWID column
    // counted) of the row current when the user confirms; Null otherwise (Cancela, Esc,
    // closing the window, no rows, an empty value). DefaultField (1-based, the same counting)
    // and DefaultOperator (1-based in ComboBox2) preselect the search in word-search mode;
    // OrderField, when not blank, orders the rows at first. A failure (of the query, of a
    // ResultField outside the columns) goes to the application's error handler and the result
    // is Null; the dialog serves the next call as usual.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField);

    // The comparison part of the filter line and the string bound for it.
    TPredicado Predicado(const QString& operador, const QString& valor) const;

    ui::TToolBarPanel* Panel_ToolBar = nullptr;
    QWidget* ToolBar2 = nullptr;
    ui::TSpeedButton* B_OK = nullptr;
    ui::TSpeedButton* B_Cancela = nullptr;
    QWidget* ToolButton1 = nullptr; // the divider between Cancela and Localizar
    ui::TSpeedButton* B_Localiza = nullptr;
    QWidget* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QTableView* DBGrid1 = nullptr;
    ui::QueryModel* DataSource1 = nullptr;
    db::Query Query{db::kDataBaseAlias};
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr; // "&Localizar" (F3)
    QAction* OK1 = nullptr;        // "OK" (Enter)
    QAction* Cancela1 = nullptr;   // "Cancela" (Esc)
    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar1 = nullptr; // "Localizar" (Enter in the search box)

    // The mode of the current call, from Open until the dialog is shown.
    pgStyle style() const { return style_; }

protected:
    virtual void B_OKClick(QObject* Sender);
    virtual void B_CancelaClick(QObject* Sender);
    virtual void DBGrid1DblClick(QObject* Sender);
    virtual void OK1Click(QObject* Sender);
    virtual void Cancela1Click(QObject* Sender);
    virtual void Pesquisar1Click(QObject* Sender);
    virtual void Localizar1Click(QObject* Sender);
    virtual void Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    virtual void Word_SearchChange(QObject* Sender);
    // The search; two or more rows end it (and whatever handler started it) silently.
    virtual void B_LocalizaClick(QObject* Sender);
    virtual void DBGrid1TitleClick(int column);
    void FormShow(QObject* Sender) override;
    virtual void QueryAfterOpen(db::Query& DataSet);

    void setVisible(bool visible) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVariant openUnguarded(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                           pgStyle Style, const QString& OrderField);
    lookup::CaseChoice caseChoice() const;
    // Makes the grid's current row the query's current row (and the reverse).
    void syncGridToQuery();
    // The grid follows the query after it opened or failed to.
    void refreshGrid();

    QHash<QString, db::FieldType> fieldTypes_; // of the columns of the current call, by name
    pgStyle style_ = pgWordSearch;
    bool shown_ = false;
    bool placed_ = false;
};

// The one instance, from the library's load to LibExit (a plain reference, cleared before the
// object goes, as the other long-lived objects').
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

} // namespace fin081
