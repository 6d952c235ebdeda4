#pragma once

#include "ui/Form.h"

#include <QPointer>
#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;

namespace fin081 {

class TNumEdit;

namespace engine {
class PageSource;
}

namespace ui {
class ReportViewer;
class TSpeedButton;
} // namespace ui

// Shows a generated report page by page; the page box drives it from the keyboard.
class TF_Preview : public ui::TForm {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* owner);
    ~TF_Preview() override;

    // Shows the report modally, maximized; returns when the window closes. print prints the
    // report with its own print settings.
    void Execute(engine::PageSource& report, std::function<void()> print);

    bool Executed = false;

    QWidget* ToolBar1 = nullptr;
    ui::TSpeedButton* B_Sair = nullptr;    // "Sair"
    ui::TSpeedButton* B_Imprime = nullptr; // "Imprime"
    QWidget* ToolButton7 = nullptr;        // the separator after them
    QWidget* Panel4 = nullptr;             // holds the page and zoom groups
    QFrame* Panel2 = nullptr;              // the page group
    QLabel* Label2 = nullptr;              // "Paginação"
    QToolButton* SpeedButton3 = nullptr;   // first page
    QToolButton* SpeedButton4 = nullptr;   // previous page
    TNumEdit* NumEdit1 = nullptr;          // the page box
    QToolButton* SpeedButton5 = nullptr;   // next page
    QToolButton* SpeedButton6 = nullptr;   // last page
    QFrame* Panel3 = nullptr;              // the zoom group
    QLabel* Label3 = nullptr;              // "Zoom"
    QComboBox* AdrockComboBox1 = nullptr;  // the zoom list
    ui::ReportViewer* ppViewer1 = nullptr;
    QWidget* Panel1 = nullptr; // the status bar
    QLabel* L_Status = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Imprime1 = nullptr;
    QAction* Irparapgina1 = nullptr;
    QAction* Zoom1 = nullptr;
    QAction* Sair1 = nullptr;

protected:
    void FormShow(QObject* Sender) override;
    void NumEdit1Enter(QObject* Sender);
    void NumEdit1Exit(QObject* Sender);
    // True when the key was handled; the key still goes on to the box.
    void NumEdit1KeyDown(QObject* Sender, int Key, Qt::KeyboardModifiers Shift);
    void ppViewer1PageChange(QObject* Sender);
    void ppViewer1StatusChange(QObject* Sender);
    void AdrockComboBox1Change(QObject* Sender);
    void B_ImprimeClick(QObject* Sender);
    void B_SairClick(QObject* Sender);

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closing while pages are being made stops making them.
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildToolBar();
    // Sizes the page box for page numbers up to `pages` (five digits at least) and the zoom
    // box for its items, moving what follows them along.
    void placeGroups(int pages);
    // Generates the report into the viewer unless it is there for this showing; a failure
    // leaves it to the next paging action.
    void generate();
    // The first try of a showing, once the window is drawn; a report that fails before its
    // first page closes the window once the error is shown.
    void startGeneration();
    engine::PageSource* report_ = nullptr;
    bool started_ = false;
    bool painted_ = false; // the window was drawn: the report may start
    bool printing_ = false;
};

// The preview window of the report being shown.
extern QPointer<TF_Preview> F_Preview;

} // namespace fin081
