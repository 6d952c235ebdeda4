#pragma once

#include <QChar>
#include <QDialog>

namespace fin081::ui {

class KeyPreview;

// The plain window of the library, as the window classes derive from it: centred on the
// screen when first shown, a strip along the top (a toolbar) with the client area below it,
// a fixed or sizeable border, optional key preview. Esc and Enter have no built-in meaning
// here: each window decides. The control with the focus always shows it, a group of choices is
// one Tab stop at its checked choice, and the window takes no minimised or maximised state its
// border has no button for (a window manager may offer them all).
class TForm : public QDialog {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);

    // The area below the top strip, for descendants that lay out their controls; controls
    // placed on the window itself use window coordinates, the strip included.
    QWidget* clientArea();
    // The size of the window's inside; a single border keeps it fixed.
    void setClientSize(int width, int height);

protected:
    // Only while constructing: changing the border hides a shown window.
    void setBorderStyle(bool sizeable, int borderIcons);
    void setTopPanel(QWidget* panel);
    void setKeyPreview(bool on);

    // With key preview on: each typed character before the focused control sees it.
    // Setting Key to character 0 swallows it.
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    // Each time the window is shown.
    virtual void FormShow(QObject* Sender);

    // Enter moves to the next control, except in a grid (its column moves) and a memo.
    void EnterAsTab(QChar& Key);

    void setVisible(bool visible) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void placePanels();

    QWidget* top_ = nullptr;
    QWidget* client_ = nullptr;
    KeyPreview* keyPreview_ = nullptr;
    bool sizeable_ = true;
    bool centred_ = false;
};

} // namespace fin081::ui
