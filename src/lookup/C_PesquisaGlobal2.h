#pragma once

#include "lookup/C_PesquisaGlobal5.h"

namespace fin081 {

// A variant of the word-search lookup dialog (TF_PesquisaGlobal5): the same calling contract
// without the initial ordering, without the hidden ROWID column and without accepting a single
// hit by itself. Its search button sits in the search panel and is always enabled; its operator
// list starts with "Contendo"; Enter in the grid confirms. No window of the library calls it.
class TF_PesquisaGlobal2 : public lookup::TWordSearchForm {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* owner = nullptr);

    // Shows the rows of SQL modally and returns column ResultField (1-based) of the row current
    // when the user confirms; Null otherwise. DefaultField and DefaultOperator (1-based, in this
    // dialog's operator order) preselect the search in word-search mode. A failure goes to the
    // application's error handler and the result is Null.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    ui::TSpeedButton* B_Pesquisa = nullptr;

protected:
    virtual void DBGrid1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void Pesquisar1Click(QObject* Sender) override;
    void Localizar1Click(QObject* Sender) override;
    virtual void Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    // The search; the dialog stays open whatever the number of rows.
    virtual void B_PesquisaClick(QObject* Sender);
    void FormShow(QObject* Sender) override;

    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The one instance, from the library's load to LibExit (a plain reference, cleared before the
// object goes).
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;

} // namespace fin081
