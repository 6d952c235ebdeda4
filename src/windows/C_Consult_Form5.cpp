/*
 * Extends the single-record window with a divider and four buttons, added after B_Sair and so to
 * its right. Only B_Localiza is wired here, and the chart button starts hidden. The print dialog
 * and its printer are created together on the first call to PrintDialog1 and deleted in the
 * destructor. Clicking a column title hands the grid to ui::sortByColumn, with a callback that
 * refreshes the model.
 */
#include "windows/C_Consult_Form5.h"

#include "frame/Application.h"
#include "ui/ActiveControl.h"
#include "ui/FormLook.h"
#include "ui/GridQuery.h"
#include "ui/QueryModel.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarPanel.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTableView>

namespace fin081 {

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent)
    : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowTitle(QStringLiteral("F_Consult_Form5"));
    // Replaces the border set by TF_Single_Form5 so that this window can also be maximized.
    setBorderStyle(true, ui::biSystemMenu | ui::biMinimize | ui::biMaximize);
    B_Sair->setHint(QStringLiteral("Fechar a janela"));

    // The order of the add calls is the left-to-right order on the toolbar; the divider sits
    // between B_Sair and the new buttons.
    ToolButton1 = Panel_ToolBar->addDivider(QStringLiteral("ToolButton1"));
    B_Localiza = Panel_ToolBar->addButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                          QStringLiteral("Localiza um registro"), ui::Glyph::Find);
    // The hint text is still stored; only its tool tip is turned off.
    B_Localiza->setShowHint(false);
    b_detalhe =
        Panel_ToolBar->addButton(QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                                 QStringLiteral("Exibir detalhes do item selecionado"), ui::Glyph::Details);
    b_imprime = Panel_ToolBar->addButton(QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                                         QStringLiteral("Imprimir os dados da consulta"), ui::Glyph::Print);
    b_grafico = Panel_ToolBar->addButton(QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                                         QStringLiteral("Exibir o gráfico da consulta"), ui::Glyph::Chart);
    b_grafico->setVisible(false);

    connect(B_Localiza, &QAbstractButton::clicked, this,
            guard(this, [this](bool) { B_LocalizaClick(B_Localiza); }));
}

TF_Consult_Form5::~TF_Consult_Form5() {
    // The dialog, built on printer_, is removed first; left to Qt's child cleanup it would be
    // destroyed only after this body has already deleted printer_.
    delete printDialog_;
    delete printer_;
}

QPrintDialog* TF_Consult_Form5::PrintDialog1() {
    if (!printDialog_) {
        // Both pointers stay null until this first call, so the destructor deletes nothing when
        // the dialog was never used.
        printer_ = new QPrinter;
        printDialog_ = new QPrintDialog(printer_, this);
        printDialog_->setObjectName(QStringLiteral("PrintDialog1"));
    }
    return printDialog_;
}

void TF_Consult_Form5::B_LocalizaClick(QObject*) {
    ui::clearActiveControl(this);
}

void TF_Consult_Form5::CliqueTitulo(QTableView* grid, int column) {
    // The grid follows the query whether the reopen works or not.
    ui::sortByColumn(grid, column, [](ui::QueryModel& model) { model.refresh(); });
}

} // namespace fin081
