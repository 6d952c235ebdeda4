#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <exception>

class QPlainTextEdit;
class QMenu;
class QAction;
class QLabel;
class QPushButton;

namespace fin081 {

// The library's error dialog. Translate is the application's error handler: it shows the
// database's message for the error instead of its technical text, which it keeps for the
// clipboard; an accounting-posting error lists the posting's inconsistencies instead.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* owner);

    void Translate(QObject* sender, const std::exception& error);

    QString sMensagemTecnica;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;

    // The five-line technical report, CRLF line ends.
    QString technicalReport() const;

private:
    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();
    // An error to show: its technical text, and whether the database session went with it.
    struct Shown {
        QString message;
        bool connectionLost = false;
    };
    void translateAndShow(const Shown& error);
    void showOne(const Shown& error);
    // The database's message for a technical text.
    QString userMessage(const QString& message);
    void listInconsistencies();
    // Runs the reset statement; a failure of it travels with the earlier failure, if any.
    void resetInconsistencies(const std::exception_ptr& failure);

    QList<Shown> pending_; // errors raised while the dialog was open
};

// The long-lived error dialog while the library is loaded.
extern TF_Erro* F_Erro;

} // namespace fin081
