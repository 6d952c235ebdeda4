#pragma once

#include "db/Query.h"

#include <QDialog>
#include <QPointer>

namespace fin081 {

// Lists the inconsistencies the database recorded for a failed online accounting posting.
class TF_ProcessarContabilizacaoInconsistencia : public QDialog {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* owner);

    QString sEmpresaContabil;
    QString sPeriodoContabil;
    db::Query Q_Inconsistencia{QStringLiteral("Data_Base")};

private:
    void FormCreate();
};

extern QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

} // namespace fin081
