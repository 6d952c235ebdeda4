#pragma once

#include "lookup/LookupDialog.h"
#include "ui/Form.h"

#include <QVariant>
#include <QVariantList>
#include <memory>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace fin081 {

namespace ui {
class QueryModel;
}

// Lookup over a query the caller writes itself; the typed text fills its WordSearch parameter.
class TF_PesquisaGlobal : public ui::TForm {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal() override;

    // Column ResultField of the row current on OK, else Null.
    QVariant Open();
    // 1-based; Null outside the last confirmed row's columns.
    QVariant GetResults(int position) const;

    // Re-sorts the grid's query by a column, alternating ascending and descending.
    void OrdenarGrid(QTableView* grid, int column);

    db::Query& Query() { return *query_; }

    int ResultField = 1;
    bool WordSearch = false;
    QVariantList Results;

    ui::TToolBarPanel* Panel_ToolBar;
    ui::TSpeedButton* B_OK;
    ui::TSpeedButton* B_Cancela;
    QWidget* Panel1; // the search line under the toolbar
    QLabel* Label1;  // "Modo de Pesquisa:"
    QRadioButton* RadioConteudo;
    QRadioButton* RadioIniciado;
    QRadioButton* RadioFinalizado;
    QLineEdit* Word_Search;
    ui::TSpeedButton* B_Pesquisa;
    QTableView* DBGrid1;
    QMenu* PopupMenu1;
    QAction* Pesquisar1;
    QAction* OK1;
    QAction* Cancela1;
    QMenu* PopupMenu2;
    QAction* Pesquisar2;

protected:
    void FormShow(QObject* Sender) override;
    void B_PesquisaClick(QObject* Sender);
    void Pesquisar2Click(QObject* Sender);

private:
    void fillWordSearch();
    void reopen();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<db::Query> query_;
    ui::QueryModel* model_;
};

// Created by the library at load, released at exit.
extern TF_PesquisaGlobal* F_PesquisaGlobal;

} // namespace fin081
