/*
 * A dialog that lists the rows of kaldo_fis.inconsistencia_contabilizacao by date and then by
 * species, each with its description cut to 250 characters. The constructor sets up and opens the
 * query, then FormCreate fills the company-name and period texts from the default company and the
 * server's time.
 */
#include "U_ProcessarContabilizacaoInconsistencia.h"

#include "connection/SharedRoutines.h"
#include "library/Application.h"

namespace fin081 {

// QPointer turns null once the dialog it points to is destroyed.
QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* owner)
    : QDialog(owner) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    resize(885, 560);
    Q_Inconsistencia.setLines(
        {QStringLiteral("select i.*,"), QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
         QStringLiteral("  from kaldo_fis.inconsistencia_contabilizacao i"),
         QStringLiteral("order by i.data,"), QStringLiteral("         i.especie"), QStringLiteral(" ")});
    // The query is opened before FormCreate runs.
    Q_Inconsistencia.open();
    FormCreate();
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate() {
    sEmpresaContabil = NomeEmpresa(EmpresaPadrao().toDouble());
    const QString format =
        TApplication::instance() ? TApplication::instance()->shortDateFormat() : QStringLiteral("dd/MM/yyyy");
    const QString from = DataHoraServidor().toString(format);
    const QString to = DataHoraServidor().toString(format);
    sPeriodoContabil = from + QStringLiteral(" a ") + to;
}

} // namespace fin081
