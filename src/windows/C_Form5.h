#pragma once

#include "windows/C_Global_Form5.h"

class QAction;
class QMenu;

namespace fin081 {

namespace ui {
class TSpeedButton;
}

// Base of single-record windows: the exit button, Esc through the context menu's "Sair",
// Enter moving to the next control.
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);
    ~TF_Single_Form5() override;

    ui::TSpeedButton* B_Sair;
    QMenu* PopupMenu3;
    QAction* Sair1;

protected:
    // Runs at the end of this class's constructor (a descendant's constructor runs after it).
    void FormCreate(QObject* Sender);
    // Runs in the destructor, before the controls go.
    void FormDestroy(QObject* Sender);
    void FormShow(QObject* Sender) override;
    void FormKeyPress(QObject* Sender, QChar& Key) override;
    virtual void B_SairClick(QObject* Sender);
    // Clicks B_Sair, so whatever is bound to it is what Esc does.
    virtual void Sair1Click(QObject* Sender);

    void contextMenuEvent(QContextMenuEvent* event) override;
};

} // namespace fin081
