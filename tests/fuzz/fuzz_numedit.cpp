// The numeric edit box driven by keys: whatever is typed, cut, pasted or set, the box ends
// with at most one decimal separator, a minus only in front, digits otherwise, and no more
// decimals than it takes. Input: a byte for the decimals and the locale, the clipboard's
// text up to the first zero byte, then one action per byte.
#include "fuzz/Require.h"
#include "ui/Beep.h"
#include "windows/NumEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLocale>
#include <QVBoxLayout>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using fin081::TNumEdit;

namespace {

struct Window {
    QWidget window;
    TNumEdit* edit = new TNumEdit(&window);
    QLineEdit* other = new QLineEdit(&window);
    Window() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        for (int i = 0; i < 100 && !window.isActiveWindow(); ++i)
            QApplication::processEvents();
    }
};

void key(QWidget* widget, int code, Qt::KeyboardModifiers modifiers = {}, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

void act(Window& w, uint8_t action) {
    TNumEdit* e = w.edit;
    static const char typed[] = "0159,.-a ";
    const int n = static_cast<int>(sizeof typed - 1);
    if (action % 24 < n) {
        const char c = typed[action % 24];
        key(e, c == ' ' ? Qt::Key_Space : QChar(c).toUpper().unicode(), {}, QString(QChar(c)));
        return;
    }
    switch (action % 24 - n) {
    case 0:
        key(e, Qt::Key_Backspace);
        break;
    case 1:
        key(e, Qt::Key_Delete);
        break;
    case 2:
        key(e, Qt::Key_Left);
        break;
    case 3:
        key(e, Qt::Key_Right);
        break;
    case 4:
        key(e, Qt::Key_Home);
        break;
    case 5:
        key(e, Qt::Key_End);
        break;
    case 6:
        key(e, Qt::Key_Left, Qt::ShiftModifier);
        break;
    case 7:
        key(e, Qt::Key_End, Qt::ShiftModifier);
        break;
    case 8:
        key(e, Qt::Key_A, Qt::ControlModifier);
        break;
    case 9:
        key(e, Qt::Key_X, Qt::ControlModifier);
        break;
    case 10:
        key(e, Qt::Key_C, Qt::ControlModifier);
        break;
    case 11:
        key(e, Qt::Key_V, Qt::ControlModifier);
        break;
    case 12:
        key(e, Qt::Key_Z, Qt::ControlModifier);
        break;
    case 13: // leave the box and come back
        w.other->setFocus();
        e->setFocus();
        break;
    case 14:
        e->setValue(-e->Value() / 3);
        break;
    }
}

void requireWellFormed(const TNumEdit& e, QChar separator) {
    const QString t = e.text();
    const qsizetype at = t.indexOf(separator);
    require(at < 0 || t.indexOf(separator, at + 1) < 0, "at most one decimal separator");
    require(at < 0 || t.size() - at - 1 <= e.Decimals(), "no more decimals than the box takes");
    for (qsizetype i = 0; i < t.size(); ++i)
        require((t[i] >= u'0' && t[i] <= u'9') || t[i] == separator || (t[i] == u'-' && i == 0),
                "digits, the separator and a leading minus only");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: Qt tears down its own globals first at exit.
    new QApplication(*argc, *argv);
    fin081::ui::setBeep({});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Window& w = *new Window; // lives as long as the application
    if (size == 0)
        return 0;
    const QLocale locales[] = {QLocale(QLocale::Portuguese, QLocale::Brazil), QLocale(QLocale::English)};
    QLocale::setDefault(locales[data[0] & 1]);
    const QChar separator = QLocale().decimalPoint().at(0);
    const char* bytes = reinterpret_cast<const char*>(data) + 1;
    const size_t rest = size - 1;
    const char* zero = static_cast<const char*>(std::memchr(bytes, 0, rest));
    const size_t clipSize = zero ? static_cast<size_t>(zero - bytes) : rest;
    QApplication::clipboard()->setText(QString::fromUtf8(bytes, static_cast<qsizetype>(clipSize)));

    w.other->setFocus();
    w.edit->setDecimals((data[0] >> 1) % 5);
    w.edit->setValue(0);
    w.edit->setFocus();
    require(w.edit->hasFocus(), "the box takes the focus");
    for (size_t i = clipSize + 1; i < rest; ++i) {
        act(w, static_cast<uint8_t>(bytes[i]));
        requireWellFormed(*w.edit, separator);
        w.edit->shownText();
    }
    return 0;
}
