#pragma once

#include "db/Query.h"
#include "reports/advance_tracking/AdvanceReportLayouts.h"
#include "reports/advance_tracking/AdvanceReportQueries.h"
#include "reports/advance_tracking/ReportParameters.h"
#include "ui/DateEdit.h"
#include "windows/C_Print_Form5.h"

#include <QPointer>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;

namespace fin081 {

class TNumEdit;

namespace engine {
class Report;
}
namespace ui {
class QueryModel;
}

// The supplier-advance tracking report window (program FIN081): the user picks company,
// period, supplier, commitment, base date, network filter, which advances, form and order,
// then previews or prints. The binding and the queries are the controller's, shared with the
// unattended run; this window reads its controls into the controller's parameters.
class TF_RelAcompanhamentoAdiantFornec : public TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_RelAcompanhamentoAdiantFornec(QWidget* owner);
    ~TF_RelAcompanhamentoAdiantFornec() override;

    // What the controls say, as the report queries take it.
    advance_tracking::ReportParameters parameters();

    QLabel* Label1 = nullptr; // "Empresa"
    QComboBox* DBLookupComboBox1 = nullptr;
    QLabel* Label4 = nullptr; // "Período"
    ui::TDateEdit* cxDateEdit1 = nullptr;
    QLabel* Label5 = nullptr; // " a "
    ui::TDateEdit* cxDateEdit2 = nullptr;
    QLabel* Label2 = nullptr; // "Fornecedor"
    TNumEdit* NumEdit1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QLabel* Label3 = nullptr; // the supplier's name
    QLabel* Label6 = nullptr; // "Conta Contábil"
    TNumEdit* NumEdit2 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLabel* Label7 = nullptr; // the commitment's description
    QLabel* Label8 = nullptr; // "Data Base"
    ui::TDateEdit* cxDateEdit3 = nullptr;
    QCheckBox* CheckBoxFiltraRede = nullptr;
    QGroupBox* GroupBox1 = nullptr; // "Adiantamentos"
    QCheckBox* cxCheckBox1 = nullptr;
    QCheckBox* cxCheckBox2 = nullptr;
    QGroupBox* GroupBox2 = nullptr; // "Forma do Relatório"
    QRadioButton* cxRadioButton1 = nullptr;
    QRadioButton* cxRadioButton2 = nullptr;
    QGroupBox* GroupBoxOrdenacao = nullptr;
    QRadioButton* rbOrdenacaoAlfabetica = nullptr;
    QRadioButton* rbOrdenacaoNumerica = nullptr;

    // The company list of the combo box; its current row is the chosen company.
    db::Query Q_Empresa{db::kDataBaseAlias};
    ui::QueryModel* DS_Empresa = nullptr;
    // Q_Relatorio, Q_SubRelatorio and Q_RelatorioSintetico.
    advance_tracking::AdvanceReportQueries queries;
    // The analytic and synthetic layouts with their events, shared with the unattended run.
    // Declared after the queries they read.
    advance_tracking::AdvanceReportLayouts layouts{queries};
    engine::Report* const ppReport1 = layouts.ppReport1.get();
    engine::Report* const ppReport2 = layouts.ppReport2.get();

protected:
    void FormShow(QObject* Sender) override;
    void SpeedButton2Click(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
    void NumEdit1KeyDown(QObject* Sender, int Key, Qt::KeyboardModifiers Shift);
    void NumEdit2KeyDown(QObject* Sender, int Key, Qt::KeyboardModifiers Shift);
    void NumEdit1Exit(QObject* Sender);
    void NumEdit2Exit(QObject* Sender);
    // Any of the three date fields: a date typed halfway or not in the calendar is refused.
    void cxDateEditExit(QObject* Sender);
    // Both toolbar buttons, through the base's guard; Sender tells screen from printer.
    void B_VisualizaClick(QObject* Sender) override;
    void B_ImprimeClick(QObject* Sender) override;

    void applyLanguage(Language language) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    // Makes the company with that code the combo box's choice and Q_Empresa's current row;
    // a code not in the list leaves no choice and the first row ("<Todas>") current.
    void selectCompany(const QVariant& code);
    // A warning box with one OK button, where it leaves the fields in sight.
    void warn(const QString& message);
};

// The window of the last report call.
extern QPointer<TF_RelAcompanhamentoAdiantFornec> F_RelAcompanhamentoAdiantFornec;

} // namespace fin081
