#pragma once

#include "windows/C_Consult_Form5.h"

class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;

namespace fin081 {

class TF_Print_Form5;

namespace db {
class Query;
}
namespace engine {
class Report;
}

// The export dialog: a format (Excel or PDF) and a file path; Salvar exports and the dialog
// stays open. A hidden report-parameter window does the work and goes with the dialog, so its
// spreadsheet writer keeps its worksheets from one export to the next while the dialog lives.
class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget* parent = nullptr);
    ~TF_RelatorioExportar() override;

    QLabel* Label1;
    QComboBox* cxComboFormaExportar;
    QLabel* Label11;
    QLineEdit* caminho;
    ui::TSpeedButton* b_arquivo;
    QFileDialog* SaveDialog1;

    db::Query* Q_Registro = nullptr;
    engine::Report* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;

    // The hidden window that exports.
    TF_Print_Form5* exporter() const { return F_Print_Form5; }

protected:
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender) override;
    void FormDestroy(QObject* Sender);
    void B_LocalizaClick(QObject* Sender) override;
    void b_arquivoClick(QObject* Sender);

private:
    TF_Print_Form5* F_Print_Form5 = nullptr;
};

} // namespace fin081
