/*
 * Sets up the root window with a white look, a 398 x 210 client area and the toolbar panel as its
 * top panel. The panel's parts are copied into fields so descendants can reach them by these
 * names.
 */
#include "windows/C_Global_Form5.h"

#include "ui/FormLook.h"
#include "ui/ToolBarPanel.h"

namespace fin081 {

TF_Global_Form5::TF_Global_Form5(QWidget* parent)
    : ui::TForm(parent) {
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    ui::applyFormLook(this, Qt::white);
    setBorderStyle(false, ui::biSystemMenu | ui::biMinimize | ui::biMaximize);
    setClientSize(398, 210);

    Panel_ToolBar = new ui::TToolBarPanel(this);
    Panel_TopToolBar = Panel_ToolBar->Panel_TopToolBar;
    ToolBar1 = Panel_ToolBar->ToolBar1;
    Bevel_Panel = Panel_ToolBar->Bevel_Panel;
    // This one-pixel panel is the first toolbar item, ahead of any button a descendant adds.
    Panel_Separator_1 = Panel_ToolBar->addPanel(QStringLiteral("Panel_Separator_1"), 1);
    setTopPanel(Panel_ToolBar);
}

} // namespace fin081
