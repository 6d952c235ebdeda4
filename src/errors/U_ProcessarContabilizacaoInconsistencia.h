#pragma once

#include "db/Query.h"
#include "windows/C_Form5.h"

#include <QPointer>
#include <memory>

class QLabel;
class QTableView;

namespace fin081 {

namespace engine {
class Report;
}
namespace ui {
class QueryModel;
class TSpeedButton;
} // namespace ui

// Lists the inconsistencies the database recorded for a failed online accounting posting,
// and prints them.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    // Opens its query and reads the header lines; database errors propagate.
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* owner);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    QWidget* ToolButton1 = nullptr;
    ui::TSpeedButton* B_Imprime = nullptr;
    db::Query Q_Inconsistencia{db::kDataBaseAlias};
    ui::QueryModel* DS_Inconsistencia = nullptr;
    QTableView* cxGrid1 = nullptr;
    QLabel* footer = nullptr;                  // the grid's footer under "Empresa"
    std::unique_ptr<engine::Report> Relatorio; // the printed list

    // The footer's text for a number of rows.
    static QString footerText(int rows);

protected:
    void B_ImprimeClick();
    void RelatorioBeforePrint();

private:
    void FormCreateHeader();
    void afterOpen();
    void placeFooter();
};

extern QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

} // namespace fin081
