#pragma once

#include "lookup/LookupDialog.h"
#include "ui/Form.h"

#include <QStringList>
#include <QVariant>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace fin081 {

class PesquisaReportModel;

// The caller's part of a call; back to these defaults after every call.
struct TParametrosPesquisa {
    QString Sql;
    QVariant ResultField = 1;     // counted over the data columns (after SEL in multi-select mode)
    QVariant DefaultField = 2;    // in the search-column list
    QVariant DefaultOperator = 3; // "Contendo"
    QString nomeCampoAtivo;       // upper case; empty for none
    int Style = 1;                // pgWordSearch; not consulted, the search is always offered
    bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public ui::TForm {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    // The chosen codes, or nothing when the user cancelled.
    std::unique_ptr<QStringList> Open();

    TParametrosPesquisa parametrosPesquisa;

    ui::TToolBarPanel* Panel_ToolBar;
    ui::TSpeedButton* B_OK;
    ui::TSpeedButton* B_Cancela;
    ui::TSpeedButton* B_Localiza;
    QWidget* Panel1;      // the search line under the toolbar
    QComboBox* ComboBox1; // the column searched
    QComboBox* ComboBox2; // the operator
    QLineEdit* Word_Search;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    QWidget* pnlAtivo;
    QCheckBox* chkAtivos;
    QCheckBox* chkInativos;
    QTableView* cxGrid1;
    QWidget* pnlMultiplasSelecao;
    ui::TSpeedButton* b_SelecionarTodos;
    ui::TSpeedButton* b_DesmarcarTodos;
    ui::TSpeedButton* b_InverterSelecao;
    QMenu* PopupMenu1;
    QMenu* PopupMenu2;
    QAction* Pesquisar1;
    QAction* OK1;
    QAction* Cancela1;
    QAction* Localizar1;

    db::Query& Query() { return *query_; }
    bool multiSelect() const { return multi_; }
    int activeColumn() const { return activeField_; }
    bool activeShown() const { return activeShown_; }

protected:
    void FormShow(QObject* Sender) override;
    void setVisible(bool visible) override;
    void done(int r) override;

    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void B_LocalizaClick(QObject* Sender);
    void Localizar1Click(QObject* Sender);
    void cxGrid1DBTableView1DblClick(QObject* Sender);
    void b_SelecionarTodosClick(QObject* Sender);
    void b_DesmarcarTodosClick(QObject* Sender);
    void b_InverterSelecaoClick(QObject* Sender);

private:
    void AbrirConsulta();
    void InicializarParametros();
    void search(bool onShow);
    void mark(int how); // 1 tick, 0 untick, -1 invert
    void FormCloseQuery();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<db::Query> query_;
    PesquisaReportModel* model_;
    bool multi_ = false;
    bool activeShown_ = false;
    int activeField_ = -1;
    int resultField_ = 0;
    bool placed_ = false;
};

// Created by the library at load, released at exit.
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

} // namespace fin081
