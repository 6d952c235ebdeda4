/*
 * Provides a base consultation window that adds find, details, print and chart buttons to the
 * single-form toolbar and re-sorts a grid's query when a column title is clicked. Sorting rewrites
 * the query's SQL lines after the ORDER BY marker, reopens the query and then refreshes the
 * QueryModel so the grid shows the new order. The printer and its dialog are created only on first
 * use and are owned by the window.
 */
#include "windows/C_Consult_Form5.h"

#include "db/Query.h"
#include "db/SqlText.h"
#include "frame/Application.h"
#include "ui/ActiveControl.h"
#include "ui/FormLook.h"
#include "ui/QueryModel.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarPanel.h"

#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QTableView>

namespace fin081 {

QString orderByLine(const QString& fieldName) {
    // Quoting the identifier lets field names containing spaces or reserved words still sort.
    return QStringLiteral("ORDER BY ") + db::quotedIdentifier(fieldName);
}

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent)
    : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowTitle(QStringLiteral("F_Consult_Form5"));
    setBorderStyle(true, ui::biSystemMenu | ui::biMinimize | ui::biMaximize);
    B_Sair->setHint(QStringLiteral("Fechar a janela"));

    ToolButton1 = Panel_ToolBar->addDivider(QStringLiteral("ToolButton1"));
    B_Localiza = Panel_ToolBar->addButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                          QStringLiteral("Localiza um registro"), ui::Glyph::Find);
    B_Localiza->setShowHint(false);
    b_detalhe =
        Panel_ToolBar->addButton(QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                                 QStringLiteral("Exibir detalhes do item selecionado"), ui::Glyph::Details);
    b_imprime = Panel_ToolBar->addButton(QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                                         QStringLiteral("Imprimir os dados da consulta"), ui::Glyph::Print);
    b_grafico = Panel_ToolBar->addButton(QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                                         QStringLiteral("Exibir o gráfico da consulta"), ui::Glyph::Chart);
    b_grafico->setVisible(false);

    // Going through guard routes the click through the application's guarded call instead of
    // calling the handler directly.
    connect(B_Localiza, &QAbstractButton::clicked, this,
            guard(this, [this](bool) { B_LocalizaClick(B_Localiza); }));
}

TF_Consult_Form5::~TF_Consult_Form5() {
    // The dialog holds a pointer to the printer, so it is deleted before the printer.
    delete printDialog_;
    delete printer_;
}

QPrintDialog* TF_Consult_Form5::PrintDialog1() {
    if (!printDialog_) {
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
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });

    auto* model = qobject_cast<ui::QueryModel*>(grid->model());
    if (!model || !model->query())
        return;
    db::Query& query = *model->query();
    // Example: [select, where-marker, "WHERE x", order-marker, "ORDER BY a"] becomes [select,
    // where-marker, "WHERE x", order-marker, "ORDER BY b"]. A query with no order marker gets a
    // where marker and then the order lines appended.
    QStringList lines = query.lines();
    qsizetype marker = 0;
    // The loop keeps the last matching line, so only the final marker decides where the cut is
    // made.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains(db::kOrderByMarker))
            marker = i;
    }
    // A marker on the first line counts as none.
    if (marker > 0)
        lines.erase(lines.begin() + marker, lines.end());
    else
        lines << db::kWhereMarker;
    lines << db::kOrderByMarker << orderByLine(model->fieldName(column));

    // The grid follows the query whether the reopen works or not.
    const auto refresh = qScopeGuard([&] {
        model->refresh();
        if (model->rowCount() > 0)
            grid->setCurrentIndex(model->index(0, column));
    });
    query.setLines(lines);
    query.open();
}

} // namespace fin081
