#pragma once

#include "ui/BoxEntry.h"

#include <QLineEdit>

namespace fin081 {

// A single-line edit box for numbers. It filters the typed keys, keeps the decimals within
// Decimals, toggles the sign with "-", shows plain fixed-point text while focused and the
// number with thousands separators otherwise, and checks MinValue..MaxValue on leaving.
// Separators are those of the process locale (QLocale()).
//
// Connect exit handling to OnExit, not to editingFinished: OnExit is not raised when the
// range check keeps the focus in the box.
class TNumEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(TAlignment Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(int Decimals READ Decimals WRITE setDecimals)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE setShowSeparator)
    Q_PROPERTY(double Value READ Value WRITE setValue)

public:
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)

    explicit TNumEdit(QWidget* parent = nullptr);

    TAlignment Alignment() const { return FAlignment; }
    void setAlignment(TAlignment alignment);
    int Decimals() const { return FDecimals; }
    void setDecimals(int decimals);
    double MaxValue() const { return FMaxValue; }
    void setMaxValue(double value) { FMaxValue = value; }
    double MinValue() const { return FMinValue; }
    void setMinValue(double value) { FMinValue = value; }
    bool ShowSeparator() const { return FShowSeparator; }
    void setShowSeparator(bool show);

    // Parsed from the text on each read; 0 when the text is the control's name.
    double Value() const;
    // Writes the fixed text of the value; selects all while focused.
    void setValue(double value);

    // The value with exactly Decimals decimals, without / with thousands separators.
    QString FixedText(double value) const;
    QString NumberText(double value) const;
    // What the box shows now: its text while focused, the painted number otherwise.
    QString shownText() const;

    // Digits and the first decimal separator of text; any other character is dropped.
    static double parseValue(const QString& text);

signals:
    void OnEnter(QObject* Sender);
    void OnExit(QObject* Sender);
    // When the range check fails on leaving; without a receiver the box beeps.
    void OnOutOfRange(QObject* Sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The key filter, sign toggle, separator moves and decimal limit, in that order;
    // the key becomes character 0 when nothing is to be typed.
    void KeyPress(QChar& Key);
    int selStart() const;
    int selLength() const;
    void setSelStart(int position);
    QRect textArea() const;
    bool fits(const QString& text) const;
    // What a paste, an undo or the context menu leaves, cut to what typing could give.
    void keepWellFormed();

    TAlignment FAlignment = taRightJustify;
    int FDecimals = 2;
    double FMaxValue = 0;
    double FMinValue = 0;
    bool FShowSeparator = true;
    ui::BoxEntry entry_;
};

} // namespace fin081
