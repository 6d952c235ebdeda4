/*
 * Implements a line edit for numbers. Each typed character goes from keyPressEvent into KeyPress,
 * which filters it, toggles the sign, moves past or places the decimal separator and enforces
 * Decimals before QLineEdit inserts what is left. Edits that skip key events, such as paste, undo
 * or the context menu, are trimmed afterwards by keepWellFormed on textEdited. The value is never
 * stored: Value parses the text on every read, and setValue, setDecimals and a real focus-in
 * rewrite the text as fixed digits. While unfocused, paintEvent draws the reformatted number
 * instead of the raw text, and leaving the box runs the MinValue..MaxValue check.
 */
#include "windows/NumEdit.h"

#include "ui/Beep.h"
#include "ui/KeyChar.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMetaMethod>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>

namespace fin081 {

namespace {

// Takes the first character of the locale's decimal point, and '.' when the locale gives none, so
// every comparison is against a single QChar.
QChar decimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.at(0);
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The sign is always an ASCII minus, the one the box types and reads.
QString formatted(double value, int decimals, bool separators) {
    QLocale locale;
    // Without group separators the text is what typing can produce and what parseValue reads back;
    // the separated form is only for display.
    locale.setNumberOptions(separators ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    const QString digits = locale.toString(std::fabs(value), 'f', decimals);
    // A value that rounds to zero, such as -0.004 with 2 decimals giving "0.00", gets no minus.
    // The group and decimal separators are not digits, so they do not count against zero.
    const bool zero =
        std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return !c.isDigit() || c == u'0'; });
    return value < 0 && !zero ? u'-' + digits : digits;
}

// Vertical centring is always added, and right justification is also what any value outside the
// enumeration gets.
Qt::Alignment qtAlignment(TNumEdit::TAlignment alignment) {
    switch (alignment) {
    case TNumEdit::taLeftJustify:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case TNumEdit::taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case TNumEdit::taRightJustify:
        break;
    }
    return Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace

TNumEdit::TNumEdit(QWidget* parent)
    : QLineEdit(parent) {
    // The default alignment is pushed to QLineEdit here, because setAlignment returns early when
    // the value is unchanged.
    QLineEdit::setAlignment(qtAlignment(FAlignment));
    // Every character comes through the key filter: no input-method composition, no drops.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAcceptDrops(false);
    // Edits that bypass the key filter (paste, undo, the context menu) come through here.
    connect(this, &QLineEdit::textEdited, this, &TNumEdit::keepWellFormed);
}

void TNumEdit::setAlignment(TAlignment alignment) {
    if (alignment == FAlignment)
        return;
    FAlignment = alignment;
    // Selecting all while focused keeps the number highlighted after it moves. update repaints the
    // unfocused drawing, which aligns by FAlignment.
    QLineEdit::setAlignment(qtAlignment(alignment));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setDecimals(int decimals) {
    // Decimals stays within 0..255. Rewriting through setValue reformats the current text, so
    // going from 2 to 0 decimals turns "12.75" into "13".
    FDecimals = std::clamp(decimals, 0, 255);
    setValue(Value());
}

void TNumEdit::setShowSeparator(bool show) {
    if (show == FShowSeparator)
        return;
    FShowSeparator = show;
    // Only the unfocused drawing uses the flag, so a repaint is enough.
    update();
}

double TNumEdit::parseValue(const QString& text) {
    const QChar separator = decimalSeparator();
    // Starting from "0" makes an empty or digitless text read 0 and lets a leading separator
    // parse: ",5" in a comma locale becomes "0.5". Group separators and any second separator are
    // skipped, so "1.234,56" there gives 1234.56.
    QString digits = QStringLiteral("0");
    bool separatorSeen = false;
    for (QChar c : text) {
        if (isAsciiDigit(c)) {
            digits += c;
        } else if (c == separator && !separatorSeen) {
            digits += u'.';
            separatorSeen = true;
        }
    }
    const double value = QStringView(digits).toDouble();
    // A minus counts only as the first character, and only when some digit or separator was kept,
    // so "-" alone reads 0.
    return digits != u"0" && text.startsWith(u'-') ? -value : value;
}

double TNumEdit::Value() const {
    const QString t = text();
    // Text equal to the object name reads as 0. Any other text is parsed again on every call, so
    // Value follows each edit at once.
    return t == objectName() ? 0 : parseValue(t);
}

void TNumEdit::setValue(double value) {
    // The text is set without group separators so the focused text can be edited directly;
    // paintEvent adds them when the box is unfocused.
    setText(FixedText(value));
    if (hasFocus())
        selectAll();
    update();
}

QString TNumEdit::FixedText(double value) const {
    return formatted(value, FDecimals, false);
}

QString TNumEdit::NumberText(double value) const {
    return formatted(value, FDecimals, true);
}

QString TNumEdit::shownText() const {
    if (hasFocus())
        return text();
    return FShowSeparator ? NumberText(Value()) : FixedText(Value());
}

int TNumEdit::selStart() const {
    // Without a selection the caret stands for the start, so the key logic works on a single
    // position either way.
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

int TNumEdit::selLength() const {
    return static_cast<int>(selectedText().size());
}

void TNumEdit::setSelStart(int position) {
    // Clamping keeps a position computed from an older, longer text inside the new one.
    setCursorPosition(std::clamp(position, 0, static_cast<int>(text().size())));
}

void TNumEdit::KeyPress(QChar& Key) {
    const QChar separator = decimalSeparator();
    const ushort code = Key.unicode();

    // Filter
    if (Key == u',' || Key == u'.')
        Key = separator;
    // Besides the control codes 3, 8, 22 and 24, only digits, the minus and the separators pass.
    const bool known = code == 3 || code == 8 || code == 22 || code == 24 || Key == u',' || Key == u'-' ||
                       Key == u'.' || Key == separator || isAsciiDigit(Key);
    // With a negative number and the caret at 0 without a selection, any key but '-' would land in
    // front of the minus, so it is refused.
    const bool beforeSign = Value() < 0 && selStart() == 0 && selLength() == 0 && Key != u'-';
    // A refused key becomes character 0 and beeps. A separator is also refused when Decimals is 0.
    if (!known || beforeSign || (Key == separator && FDecimals == 0)) {
        Key = QChar(0);
        ui::beep();
        return;
    }

    const QString t = text();
    // With the whole text selected, '-' and the separator replace it like any other key instead of
    // acting on the number.
    const bool wholeSelected = selLength() == t.size();

    // Sign toggle
    if (Key == u'-' && !wholeSelected) {
        // The sign flips in place, and the caret keeps its place among the digits: with the caret
        // at 2 in "123", it moves to 3 after the minus is prepended. Zero has no sign, so its text
        // stays as it is.
        const int position = selStart();
        const double value = Value();
        if (value > 0)
            setText(u'-' + t);
        else if (value < 0)
            setText(t.mid(1));
        setSelStart(position + static_cast<int>(text().size() - t.size()));
        Key = QChar(0);
        return;
    }

    // Decimal separator: jump behind the existing one, or cut to the decimals it may take
    if (Key == separator && !wholeSelected) {
        // A second separator is never inserted; the caret only jumps behind the existing one.
        if (t.contains(separator)) {
            setSelStart(static_cast<int>(t.indexOf(separator)) + 1);
            Key = QChar(0);
            return;
        }
        // Digits after the new separator become decimals, so those beyond Decimals are cut first.
        // "12345" with the caret at 2 and 2 decimals becomes "1234", and then "12.34" once the key
        // goes in.
        const int position = selStart();
        if (position + FDecimals < t.size()) {
            setText(t.left(position + FDecimals));
            setSelStart(position);
        }
    }

    // Decimal limit
    const QString now = text();
    const int p = static_cast<int>(now.indexOf(separator)) + 1; // 1-based, 0 when none
    // When the caret is behind the separator and the decimals are full, a key in the middle drops
    // the last decimal to make room. "1.25" with the caret at 2 becomes "1.2", and typing 7 gives
    // "1.72". At the end of the text the key is refused, except character 8.
    if (p > 0 && selStart() >= p && now.size() - p >= FDecimals && selLength() == 0) {
        const int position = selStart();
        if (position < now.size()) {
            setText(now.left(now.size() - 1));
            setSelStart(position);
        } else if (Key != QChar(8)) {
            Key = QChar(0);
            ui::beep();
        }
    }
}

void TNumEdit::keyPressEvent(QKeyEvent* event) {
    QChar key = ui::keyChar(event);
    // Keys without a character, and every key while read-only, go straight to QLineEdit.
    if (key.isNull() || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar typed = key;
    KeyPress(key);
    // The event is accepted even when the key is swallowed, so it does not reach the parent.
    event->accept();
    if (key.isNull())
        return;
    if (key.isPrint()) {
        // No horizontal scrolling: a character that would not fit is not taken.
        QString result = text();
        result.replace(selStart(), selLength(), key);
        if (!fits(result))
            return;
    }
    // When KeyPress changed the character, for example ',' into the locale separator, a copy of
    // the event carrying the new text is sent, because QLineEdit inserts the event's text.
    if (key == typed) {
        QLineEdit::keyPressEvent(event);
    } else {
        QKeyEvent changed(event->type(), event->key(), event->modifiers(), QString(key));
        QLineEdit::keyPressEvent(&changed);
    }
}

void TNumEdit::focusInEvent(QFocusEvent* event) {
    // Only a real entry rewrites the text as fixed, which drops anything that does not parse, and
    // raises OnEnter. selectAll runs after OnEnter, so the text is selected even if a handler set
    // it.
    if (!entry_.enter(*event)) { // the window came back; the box never left
        QLineEdit::focusInEvent(event);
        return;
    }
    setText(FixedText(Value()));
    QLineEdit::focusInEvent(event);
    emit OnEnter(this);
    selectAll();
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
    // QLineEdit handles the loss of focus first.
    QLineEdit::focusOutEvent(event);
    // The window losing activation, or a menu opening, is not leaving the box.
    if (!entry_.leave(*event))
        return;
    // With both bounds at 0 no range is checked. A value outside the range keeps the focus in the
    // box with the text selected, and OnExit is not raised.
    if (FMaxValue != 0 || FMinValue != 0) {
        const double value = Value();
        if (!(FMinValue <= value && value <= FMaxValue)) {
            if (isSignalConnected(QMetaMethod::fromSignal(&TNumEdit::OnOutOfRange)))
                emit OnOutOfRange(this);
            else
                ui::beep();
            selectAll();
            setFocus();
            return;
        }
    }
    update();
    emit OnExit(this);
}

void TNumEdit::mousePressEvent(QMouseEvent* event) {
    // entry_ is asked before QLineEdit moves the caret. A click that enters the box then selects
    // all, because QLineEdit's own handling would leave only a caret.
    const bool entering = entry_.enteringClick(*event);
    QLineEdit::mousePressEvent(event);
    if (entering)
        selectAll();
}

// Keeps a leading minus, the first separator when decimals are allowed, the integer digits and up
// to Decimals digits after the separator, with the caret kept among the kept characters. With 2
// decimals and '.', "-1a2.345" with the caret at the end becomes "-12.34" with the caret at 6.
void TNumEdit::keepWellFormed() {
    const QString t = text();
    const QChar separator = decimalSeparator();
    const int caret = cursorPosition();
    QString kept;
    int keptBeforeCaret = 0;
    bool separatorSeen = false;
    int decimals = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        bool keep = false;
        if (c == u'-') {
            keep = i == 0;
        } else if (c == separator) {
            // Digits after it are decimals even where the box takes none: "12,5" is 12, never 125.
            keep = !separatorSeen && FDecimals > 0;
            separatorSeen = true;
        } else if (isAsciiDigit(c)) {
            // decimals only advances behind the separator, because the || stops before it while no
            // separator has been seen.
            keep = !separatorSeen || decimals++ < FDecimals;
        }
        if (!keep)
            continue;
        kept += c;
        if (i < caret)
            ++keptBeforeCaret;
    }
    // Like a typed key, a paste that would not fit is not taken (a number too long to show,
    // or to hold in a double).
    if (!fits(kept) && isUndoAvailable()) {
        undo();
        ui::beep();
        return;
    }
    // Returning when nothing changed skips setText, which would clear the undo history.
    if (kept == t)
        return;
    setText(kept);
    setCursorPosition(keptBeforeCaret);
}

// The style's contents rectangle, less the text margins and QLineEdit's own inset. paintEvent
// draws into it and fits measures against it, so both agree on the room for text.
QRect TNumEdit::textArea() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    r = r.marginsRemoved(textMargins());
    return r.adjusted(2, 1, -2, -1); // the edit's own margins around its text
}

bool TNumEdit::fits(const QString& text) const {
    // The test is strictly narrower, so a text exactly as wide as the area is refused.
    return fontMetrics().horizontalAdvance(text) < textArea().width();
}

void TNumEdit::paintEvent(QPaintEvent* event) {
    // While focused, QLineEdit paints its own text and caret. Otherwise the style draws the frame,
    // and shownText is drawn clipped to textArea, aligned by FAlignment, in the disabled text
    // colour when the box is disabled.
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);
    const QRect area = textArea();
    p.setClipRect(area);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.drawText(area, static_cast<int>(qtAlignment(FAlignment)), shownText());
}

} // namespace fin081
