#pragma once

#include "lookup/C_PesquisaGlobal5.h"

namespace fin081 {

// A variant of the word-search lookup dialog (TF_PesquisaGlobal5): the same calling contract
// without the initial ordering, without the hidden ROWID column and without accepting a single
// hit by itself. Its search button sits in the search panel and is always enabled; its operator
// list starts with "Contendo"; Enter in the grid confirms. No window of the library calls it.
class TF_PesquisaGlobal2 : public ui::TForm {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* owner = nullptr);
    ~TF_PesquisaGlobal2() override;

    // Shows the rows of SQL modally and returns column ResultField (1-based) of the row current
    // when the user confirms; Null otherwise. DefaultField and DefaultOperator (1-based, in this
    // dialog's operator order) preselect the search in word-search mode. A failure goes to the
    // application's error handler and the result is Null.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    // The comparison part of the filter line and the string bound for it, as the word-search dialog's.
    TPredicado Predicado(const QString& operador, const QString& valor) const;

    ui::TToolBarPanel* Panel_ToolBar = nullptr;
    QWidget* ToolBar2 = nullptr;
    ui::TSpeedButton* B_OK = nullptr;
    ui::TSpeedButton* B_Cancela = nullptr;
    QWidget* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    ui::TSpeedButton* B_Pesquisa = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QTableView* DBGrid1 = nullptr;
    ui::QueryModel* DataSource1 = nullptr;
    db::Query Query{db::kDataBaseAlias};
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr; // "&Pesquisar" (F3)
    QAction* OK1 = nullptr;        // "OK" (Enter)
    QAction* Cancela1 = nullptr;   // "Cancela" (Esc)
    QMenu* PopupMenu2 = nullptr;   // the search panel's
    QAction* Localizar1 = nullptr; // "&Localizar" (Enter in the search panel)

    pgStyle style() const { return style_; }

protected:
    virtual void B_OKClick(QObject* Sender);
    virtual void B_CancelaClick(QObject* Sender);
    virtual void DBGrid1DblClick(QObject* Sender);
    virtual void DBGrid1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    virtual void OK1Click(QObject* Sender);
    virtual void Cancela1Click(QObject* Sender);
    virtual void Pesquisar1Click(QObject* Sender);
    virtual void Localizar1Click(QObject* Sender);
    virtual void Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    // The search; the dialog stays open whatever the number of rows.
    virtual void B_PesquisaClick(QObject* Sender);
    virtual void DBGrid1TitleClick(int column);
    void FormShow(QObject* Sender) override;

    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVariant openUnguarded(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                           pgStyle Style);
    lookup::CaseChoice caseChoice() const;
    void syncGridToQuery();
    void refreshGrid();

    QHash<QString, db::FieldType> fieldTypes_;
    pgStyle style_ = pgWordSearch;
    bool shown_ = false;
};

// The one instance, from the library's load to LibExit (a plain reference, cleared before the
// object goes).
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;

} // namespace fin081
