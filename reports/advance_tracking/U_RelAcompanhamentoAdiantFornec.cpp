/*
 * Builds the supplier-advance tracking report dialog, setting only its object name, title and
 * starting size.
 */
#include "reports/advance_tracking/U_RelAcompanhamentoAdiantFornec.h"

namespace fin081 {

// Being a QPointer, it reads null once the dialog is destroyed.
QPointer<TF_RelAcompanhamentoAdiantFornec> F_RelAcompanhamentoAdiantFornec;

TF_RelAcompanhamentoAdiantFornec::TF_RelAcompanhamentoAdiantFornec(QWidget* owner)
    : QDialog(owner) {
    setObjectName(QStringLiteral("F_RelAcompanhamentoAdiantFornec"));
    setWindowTitle(QStringLiteral("Relatório de Acompanhamento de Adiantamentos a Fornecedores"));
    resize(465, 362);
}

} // namespace fin081
