#pragma once

#include <QDialog>
#include <QPointer>

namespace fin081 {

// The supplier-advance tracking report window.
class TF_RelAcompanhamentoAdiantFornec : public QDialog {
    Q_OBJECT
public:
    explicit TF_RelAcompanhamentoAdiantFornec(QWidget* owner);
};

// The window of the last report call.
extern QPointer<TF_RelAcompanhamentoAdiantFornec> F_RelAcompanhamentoAdiantFornec;

} // namespace fin081
