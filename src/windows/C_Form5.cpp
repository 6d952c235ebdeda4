/*
 * Adds the exit path to the root window. B_Sair closes the window. The window-wide Esc shortcut on
 * Sair1, also offered in the context menu, clicks B_Sair. Key preview is on, so FormKeyPress can
 * turn Enter into a move to the next control. FormCreate runs last in the constructor and
 * FormDestroy runs in the destructor, both through guarded.
 */
#include "windows/C_Form5.h"

#include "frame/Application.h"
#include "ui/FormLook.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarPanel.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>

namespace fin081 {

TF_Single_Form5::TF_Single_Form5(QWidget* parent)
    : TF_Global_Form5(parent) {
    setObjectName(QStringLiteral("F_Single_Form5"));
    // Replaces the root window's border, dropping maximize.
    setBorderStyle(true, ui::biSystemMenu | ui::biMinimize);
    ui::applyFormLook(this, Qt::black);
    // With key preview, the window's key handler sees keys before the focused control does.
    setKeyPreview(true);

    // Added after Panel_Separator_1, so the exit button comes right after that one-pixel panel.
    B_Sair = Panel_ToolBar->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                      QStringLiteral("Fechar a tela"), ui::Glyph::Exit);
    connect(B_Sair, &QAbstractButton::clicked, this, guard(this, [this](bool) { B_SairClick(B_Sair); }));

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = new QAction(QStringLiteral("&Sair"), this);
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    PopupMenu3->addAction(Sair1);
    addAction(Sair1); // the shortcut works wherever the focus is in the window
    connect(Sair1, &QAction::triggered, this, guard(this, [this](bool) { Sair1Click(Sair1); }));

    // FormCreate is not virtual, so this class's own version is the one that runs here.
    guarded(this, [this] { FormCreate(this); });
}

TF_Single_Form5::~TF_Single_Form5() {
    guarded(this, [this] { FormDestroy(this); });
}

void TF_Single_Form5::FormCreate(QObject*) {
    // Lets pending events be handled before the rest of construction continues.
    QCoreApplication::processEvents();
}

void TF_Single_Form5::FormDestroy(QObject*) {}

void TF_Single_Form5::FormShow(QObject*) {}

void TF_Single_Form5::FormKeyPress(QObject*, QChar& Key) {
    EnterAsTab(Key);
}

void TF_Single_Form5::B_SairClick(QObject*) {
    close();
}

void TF_Single_Form5::Sair1Click(QObject*) {
    // click() emits clicked, so every slot connected to B_Sair runs, not only B_SairClick.
    B_Sair->click();
}

void TF_Single_Form5::contextMenuEvent(QContextMenuEvent* event) {
    // popup does not block; the menu appears at the pointer's screen position.
    PopupMenu3->popup(event->globalPos());
}

} // namespace fin081
