#pragma once

#include "windows/C_Form5.h"

class QPrintDialog;
class QPrinter;
class QTableView;

namespace fin081 {

// Base of consultation windows: locate, detail, print and chart buttons (descendants bind
// or hide the last three) and sorting a query-backed grid by a clicked column title.
class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget* parent = nullptr);
    ~TF_Consult_Form5() override;

    // Re-sorts the query behind grid (its model is a ui::QueryModel) by the field of that
    // column: the text after the last "/* Clausula ORDER BY */" line is replaced, the query
    // reopens (ui::sortByColumn). Errors of the reopen are not caught.
    void CliqueTitulo(QTableView* grid, int column);

    QPrintDialog* PrintDialog1(); // created on first use

    QWidget* ToolButton1;
    ui::TSpeedButton* B_Localiza;
    ui::TSpeedButton* b_detalhe;
    ui::TSpeedButton* b_imprime;
    ui::TSpeedButton* b_grafico;

protected:
    // Takes the focus from the active control, so its exit handler validates it first.
    virtual void B_LocalizaClick(QObject* Sender);

private:
    QPrinter* printer_ = nullptr;
    QPrintDialog* printDialog_ = nullptr;
};

} // namespace fin081
