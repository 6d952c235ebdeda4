#pragma once

#include "lookup/WordSearchForm.h"

namespace fin081 {

// The modal lookup dialog with which a window lets the user pick one code out of a query's
// rows: a read-only grid, a search panel (column, operator, value, case choice) and title
// sorting. One instance serves every call.
class TF_PesquisaGlobal5 : public lookup::TWordSearchForm {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* owner = nullptr);

    // Shows the rows of SQL modally and returns column ResultField (1-based, a ROWID column
    // counted) of the row current when the user confirms; Null otherwise (Cancela, Esc,
    // closing the window, no rows, an empty value). DefaultField (1-based, the same counting)
    // and DefaultOperator (1-based in ComboBox2) preselect the search in word-search mode;
    // OrderField, when not blank, orders the rows at first. A failure (of the query, of a
    // ResultField outside the columns) goes to the application's error handler and the result
    // is Null; the dialog serves the next call as usual.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField);

    QWidget* ToolButton1 = nullptr; // the divider between Cancela and Localizar
    ui::TSpeedButton* B_Localiza = nullptr;

protected:
    void Pesquisar1Click(QObject* Sender) override;
    void Localizar1Click(QObject* Sender) override;
    virtual void Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    virtual void Word_SearchChange(QObject* Sender);
    // The search; two or more rows end it (and whatever handler started it) silently.
    virtual void B_LocalizaClick(QObject* Sender);
    void FormShow(QObject* Sender) override;

    void setVisible(bool visible) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool placed_ = false;
};

// The one instance, from the library's load to LibExit (a plain reference, cleared before the
// object goes, as the other long-lived objects').
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

} // namespace fin081
