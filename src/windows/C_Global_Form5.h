#pragma once

#include "ui/Form.h"

namespace fin081 {

namespace ui {
class TToolBarPanel;
}

// Root of the base window family: the window frame and the empty white toolbar strip.
class TF_Global_Form5 : public ui::TForm {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    ui::TToolBarPanel* Panel_ToolBar;
    QWidget* Panel_TopToolBar;
    QWidget* ToolBar1;
    QWidget* Bevel_Panel;
    QWidget* Panel_Separator_1;
};

} // namespace fin081
