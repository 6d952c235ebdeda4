// The numeric edit box, driven by real key presses and clicks.
#include "support/Paths.h"
#include "ui/Beep.h"
#include "windows/NumEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using fin081::TNumEdit;

namespace {

// In this locale the comma is the decimal separator and the point groups thousands; in english()
// the roles are swapped, as the en rows show.
QLocale brazil() {
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

QLocale english() {
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// Types a key sequence: plain characters, {BS}, {DEL}, {ENTER} and {^X} for Ctrl+X.
void typeKeys(QWidget* widget, const QString& keys) {
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (keys.at(i) != u'{') {
            // Each plain character is sent as its Latin-1 key, so only ASCII keys are meant here.
            QTest::keyClick(widget, keys.at(i).toLatin1());
            continue;
        }
        // Moving i to the closing brace makes the loop's increment continue after the token.
        const qsizetype end = keys.indexOf(u'}', i);
        const QString token = keys.mid(i + 1, end - i - 1);
        i = end;
        if (token == u"BS")
            QTest::keyClick(widget, Qt::Key_Backspace);
        else if (token == u"DEL")
            QTest::keyClick(widget, Qt::Key_Delete);
        else if (token == u"ENTER")
            QTest::keyClick(widget, Qt::Key_Return);
        else if (token.startsWith(u'^'))
            QTest::keyClick(widget, Qt::Key(Qt::Key_A + token.at(1).unicode() - 'A'), Qt::ControlModifier);
        else
            QFAIL(qPrintable("unknown key " + token));
    }
}

// Where a box's text is painted in a picture of its window: the columns, inside the box's
// frame, that hold a pixel darker than the box's own background; and the darkest grey.
struct Ink {
    // The first column, in window coordinates, that holds ink; it stays -1 when the box shows no
    // ink.
    int left = -1;
    int leftGap = -1;
    int rightGap = -1;
    // Starts at white (255), so it keeps that value when no ink is found.
    int darkest = 255;
    QString describe() const {
        return QStringLiteral("gaps %1 / %2, darkest %3").arg(leftGap).arg(rightGap).arg(darkest);
    }
};

Ink inkIn(const QImage& picture, const QWidget* box) {
    // The box's rectangle in window coordinates, shrunk by 3 pixels on each side to leave out its
    // frame.
    const QRect inside = QRect(box->mapTo(box->window(), QPoint()), box->size()).adjusted(3, 3, -3, -3);
    // The background grey is taken from the top-left inner pixel, which is assumed to carry no
    // text.
    const int background = qGray(picture.pixel(inside.topLeft()));
    Ink ink;
    int right = -1;
    // The scan goes column by column, so left ends up as the first column with ink and right as
    // the last.
    for (int x = inside.left(); x <= inside.right(); ++x)
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            const int grey = qGray(picture.pixel(x, y));
            // Only pixels at least 40 greys darker than the background count as ink; with a
            // background of 255, a grey of 215 or less counts.
            if (grey > background - 40)
                continue;
            if (ink.left < 0)
                ink.left = x;
            right = x;
            ink.darkest = qMin(ink.darkest, grey);
        }
    if (ink.left >= 0) {
        // For example, an inner area from x 10 to x 115 with ink from 60 to 110 gives leftGap 50
        // and rightGap 5.
        ink.leftGap = ink.left - inside.left();
        ink.rightGap = inside.right() - right;
    }
    return ink;
}

} // namespace

class TestNumEdit : public QObject {
    Q_OBJECT
    int beeps = 0;
    // Holds the beep function that setBeep returns when the counting one is installed, and puts it
    // back in cleanupTestCase.
    std::function<void()> systemBeep;

    // A shown, active window with the box and a plain field after it.
    struct Window {
        QWidget window;
        // The box is created before the plain field, so Tab moves focus from the box to the field
        // and Backtab moves it back.
        TNumEdit* edit = new TNumEdit(&window);
        QLineEdit* other = new QLineEdit(&window);
        Window() {
            auto* layout = new QVBoxLayout(&window);
            layout->addWidget(edit);
            layout->addWidget(other);
            // The parsing rows that use the name NumEdit1 depend on this object name.
            edit->setObjectName("NumEdit1");
            // Focus starts on the plain field, so the box gains focus only when a test moves it
            // there.
            other->setFocus();
            window.show();
            window.activateWindow();
        }
    };

private slots:
    void initTestCase() {
        systemBeep = fin081::ui::setBeep([this] { ++beeps; });
    }
    void cleanupTestCase() { fin081::ui::setBeep(systemBeep); }
    void init() {
        beeps = 0;
        // Some test rows switch the default locale, so each test starts again from the Brazilian
        // one.
        QLocale::setDefault(brazil());
    }

    void typing_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        // Together with caret, this is passed to setSelection as start and length; 0 means there
        // is only a caret.
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expectedText");
        QTest::addColumn<int>("expectedCaret");
        QTest::addColumn<int>("expectedBeeps");

        const QLocale br = brazil();
        const QLocale en = english();
        // clang-format off
        QTest::newRow("no decimals: comma beeps")        << br << 0 << "12"     << 2 << 0 << ","     << "12"      << 2 << 1;
        QTest::newRow("no decimals: point beeps")        << br << 0 << "12"     << 2 << 0 << "."     << "12"      << 2 << 1;
        QTest::newRow("point types the comma")           << br << 2 << "12"     << 2 << 0 << "."     << "12,"     << 3 << 0;
        // With the decimals full and the caret at the end, a digit beeps. With the caret inside
        // them, the digit overwrites the next decimal, as the next row shows.
        QTest::newRow("full decimals, caret at end")     << br << 2 << "12,34"  << 5 << 0 << "5"     << "12,34"   << 5 << 1;
        QTest::newRow("full decimals, caret inside")     << br << 2 << "12,34"  << 4 << 0 << "5"     << "12,35"   << 5 << 0;
        QTest::newRow("decimals fill up, then beep")     << br << 2 << "12,"    << 3 << 0 << "345"   << "12,34"   << 5 << 1;
        // A separator typed before the existing one inserts nothing; the caret moves just after
        // the existing comma.
        QTest::newRow("second comma jumps behind first") << br << 2 << "12,34"  << 1 << 0 << ","     << "12,34"   << 3 << 0;
        // A comma typed after the 1 in 1234 keeps only as many following digits as the decimals
        // allow, giving 1,23.
        QTest::newRow("comma cuts to the decimals")      << br << 2 << "1234"   << 1 << 0 << ","     << "1,23"    << 2 << 0;
        QTest::newRow("comma at the end")                << br << 2 << "1234"   << 4 << 0 << ","     << "1234,"   << 5 << 0;
        QTest::newRow("comma over the whole text")       << br << 2 << "12,34"  << 0 << 5 << ","     << ","       << 1 << 0;
        // A minus toggles the leading sign wherever the caret is, and the caret moves one place to
        // stay beside the same digit.
        QTest::newRow("minus keeps the digit")           << br << 2 << "150"    << 1 << 0 << "-"     << "-150"    << 2 << 0;
        QTest::newRow("minus again")                     << br << 2 << "-150"   << 2 << 0 << "-"     << "150"     << 1 << 0;
        QTest::newRow("minus at the end")                << br << 2 << "150"    << 3 << 0 << "-"     << "-150"    << 4 << 0;
        QTest::newRow("minus twice from the start")      << br << 2 << "150"    << 0 << 0 << "--"    << "150"     << 0 << 0;
        QTest::newRow("minus with part selected")        << br << 2 << "150"    << 1 << 1 << "-"     << "-150"    << 2 << 0;
        QTest::newRow("minus in an empty box")           << br << 2 << ""       << 0 << 0 << "-"     << "-"       << 1 << 0;
        QTest::newRow("minus over the whole text")       << br << 2 << "150"    << 0 << 3 << "-"     << "-"       << 1 << 0;
        // A zero value takes no sign.
        QTest::newRow("minus on zero")                   << br << 2 << "0,00"   << 4 << 0 << "-"     << "0,00"    << 4 << 0;
        // The place before a leading minus accepts neither digits nor backspace, and both beep;
        // Delete goes through unfiltered and removes the sign.
        QTest::newRow("digit in front of the sign")      << br << 2 << "-15"    << 0 << 0 << "5"     << "-15"     << 0 << 1;
        QTest::newRow("backspace in front of the sign")  << br << 2 << "-15"    << 0 << 0 << "{BS}"  << "-15"     << 0 << 1;
        QTest::newRow("minus in front of the sign")      << br << 2 << "-15"    << 0 << 0 << "-"     << "15"      << 0 << 0;
        // When the sign itself is selected, the digit replaces it.
        QTest::newRow("digit over the selected sign")    << br << 2 << "-15"    << 0 << 1 << "5"     << "515"     << 1 << 0;
        QTest::newRow("delete is not filtered")          << br << 2 << "-15"    << 0 << 0 << "{DEL}" << "15"      << 0 << 0;
        // Letters, Enter and Ctrl+A are rejected with a beep in the same way.
        QTest::newRow("letter beeps")                    << br << 2 << "12"     << 2 << 0 << "a"     << "12"      << 2 << 1;
        QTest::newRow("enter beeps")                     << br << 2 << "12"     << 2 << 0 << "{ENTER}" << "12"    << 2 << 1;
        QTest::newRow("ctrl+A beeps")                    << br << 2 << "12"     << 2 << 0 << "{^A}"  << "12"      << 2 << 1;
        QTest::newRow("backspace at full decimals")      << br << 2 << "12,34"  << 5 << 0 << "{BS}"  << "12,3"    << 4 << 0;
        QTest::newRow("backspace inside full decimals")  << br << 2 << "12,34"  << 4 << 0 << "{BS}"  << "12,"     << 3 << 0;
        QTest::newRow("en: comma types the point")       << en << 2 << "12"     << 2 << 0 << ","     << "12."     << 3 << 0;
        QTest::newRow("en: comma cuts to the decimals")  << en << 2 << "1234"   << 1 << 0 << ","     << "1.23"    << 2 << 0;
        QTest::newRow("en: point jumps")                 << en << 2 << "12.34"  << 1 << 0 << "."     << "12.34"   << 3 << 0;
        QTest::newRow("en: no decimals: comma beeps")    << en << 0 << "12"     << 2 << 0 << ","     << "12"      << 2 << 1;
        QTest::newRow("en: full decimals, caret at end") << en << 2 << "12.34"  << 5 << 0 << "5"     << "12.34"   << 5 << 1;
        QTest::newRow("en: minus keeps the digit")       << en << 2 << "1234.5" << 2 << 0 << "-"     << "-1234.5" << 3 << 0;
        // clang-format on
    }

    void typing() {
        QFETCH(QLocale, locale);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, selected);
        QFETCH(QString, keys);
        QLocale::setDefault(locale);

        // The box is never shown; QTest delivers the key events to it directly.
        TNumEdit edit;
        edit.resize(200, 24);
        edit.setDecimals(decimals);
        edit.setText(text);
        edit.setSelection(caret, selected);
        typeKeys(&edit, keys);

        QTEST(edit.text(), "expectedText");
        QTEST(edit.cursorPosition(), "expectedCaret");
        // After any row's keys, no text remains selected, including in rows that started with a
        // selection.
        QVERIFY(!edit.hasSelectedText());
        QTEST(beeps, "expectedBeeps");
    }

    // A paste goes round the key filter; the box keeps what typing could have given.
    void pasting_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("expectedText");
        QTest::addColumn<int>("expectedCaret");
        const QLocale br = brazil();
        const QLocale en = english();
        // clang-format off
        QTest::newRow("cut to the decimals")        << br << 2 << ""    << 0 << "1.234,567"   << "1234,56" << 7;
        // Letters are dropped, and so is a minus that is not the first character.
        QTest::newRow("letters and sign not first") << br << 2 << ""    << 0 << "R$ -1.234,5" << "1234,5"  << 6;
        QTest::newRow("second separator dropped")   << en << 2 << "12"  << 2 << ".5.5"        << "12.55"   << 5;
        QTest::newRow("into the middle")            << br << 2 << "1,5" << 1 << "23,4"        << "123,45"  << 5;
        // With no decimals allowed, the part after the comma is cut off rather than moved into the
        // integer part.
        QTest::newRow("no decimals: cut, not moved") << br << 0 << ""   << 0 << "12,5"        << "12"      << 2;
        // Four hundred digits cannot fit, so the paste is refused and the text and caret stay
        // unchanged.
        QTest::newRow("too long to fit: not taken") << br << 2 << "12" << 2 << QString(400, u'5') << "12" << 2;
        QTest::newRow("leading minus kept")         << br << 2 << ""    << 0 << "-7,25"       << "-7,25"   << 5;
        // clang-format on
    }

    void pasting() {
        QFETCH(QLocale, locale);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, clipboard);
        QLocale::setDefault(locale);
        TNumEdit edit;
        edit.resize(200, 24);
        edit.setDecimals(decimals);
        edit.setText(text);
        edit.setCursorPosition(caret);
        QApplication::clipboard()->setText(clipboard);
        // Ctrl+V goes through QLineEdit's paste handling, which is how a paste reaches the box
        // without passing the typing filter.
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        QTEST(edit.text(), "expectedText");
        QTEST(edit.cursorPosition(), "expectedCaret");
    }

    void parsing_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        const QLocale br = brazil();
        const QLocale en = english();
        QTest::newRow("thousands and sign") << br << ""
                                            << "-1.234,5" << -1234.5;
        // Only the first separator counts as decimal; later ones are dropped, so 1,2,3 reads as
        // 1.23.
        QTest::newRow("later separators dropped") << br << ""
                                                  << "1,2,3" << 1.23;
        QTest::newRow("point is a thousands separator") << br << ""
                                                        << "1.234" << 1234.0;
        QTest::newRow("trailing separator") << br << ""
                                            << "12," << 12.0;
        QTest::newRow("empty") << br << ""
                               << "" << 0.0;
        QTest::newRow("lone minus") << br << ""
                                    << "-" << 0.0;
        QTest::newRow("no digits") << br << ""
                                   << "abc" << 0.0;
        // The minus counts only as the first character, so R$ -5 reads as plain 5.
        QTest::newRow("sign not first") << br << ""
                                        << "R$ -5" << 5.0;
        // Text equal to the box's object name reads as 0, while NumEdit2 in a box named NumEdit1
        // reads as 2.
        QTest::newRow("the box's own name") << br << "NumEdit1"
                                            << "NumEdit1" << 0.0;
        QTest::newRow("another name") << br << "NumEdit1"
                                      << "NumEdit2" << 2.0;
        QTest::newRow("en: thousands and sign") << en << ""
                                                << "-1,234.5" << -1234.5;
        QTest::newRow("en: later separators dropped") << en << ""
                                                      << "1.2.3" << 1.23;
        QTest::newRow("en: comma is a thousands separator") << en << ""
                                                            << "1,234" << 1234.0;
    }

    void parsing() {
        QFETCH(QLocale, locale);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QLocale::setDefault(locale);
        TNumEdit edit;
        edit.setObjectName(name);
        edit.setText(text);
        QTEST(edit.Value(), "value");
    }

    void formats_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("value");
        // fixed is the plain text, with the locale's decimal separator and no grouping; number
        // adds the thousands separators.
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<QString>("number");
        const QLocale br = brazil();
        const QLocale en = english();
        QTest::newRow("two decimals") << br << 2 << 1234.5 << "1234,50"
                                      << "1.234,50";
        QTest::newRow("no decimals") << br << 0 << 1234567.0 << "1234567"
                                     << "1.234.567";
        QTest::newRow("negative") << br << 2 << -1234.5 << "-1234,50"
                                  << "-1.234,50";
        // A value that rounds to zero is shown without a minus sign.
        QTest::newRow("rounds to zero") << br << 2 << -0.001 << "0,00"
                                        << "0,00";
        QTest::newRow("en: two decimals") << en << 2 << 1234.5 << "1234.50"
                                          << "1,234.50";
        QTest::newRow("en: three decimals") << en << 3 << -0.1 << "-0.100"
                                            << "-0.100";
    }

    void formats() {
        QFETCH(QLocale, locale);
        QFETCH(int, decimals);
        QFETCH(double, value);
        QLocale::setDefault(locale);
        TNumEdit edit;
        edit.setDecimals(decimals);
        edit.setValue(value);
        QTEST(edit.text(), "fixed");
        QTEST(edit.FixedText(value), "fixed");
        QTEST(edit.NumberText(value), "number");
        // An unfocused box shows the grouped form while its text stays plain; turning the
        // separator off shows the plain form.
        QTEST(edit.shownText(), "number"); // not focused
        edit.setShowSeparator(false);
        QTEST(edit.shownText(), "fixed");
    }

    void decimalsRewriteTheText() {
        TNumEdit edit;
        // The point is read as a thousands separator, so the value is 12.5. Three decimals give
        // 12,500, and zero decimals round it to 13.
        edit.setText("1.2,5");
        edit.setDecimals(3);
        QCOMPARE(edit.text(), QString("12,500"));
        edit.setDecimals(0);
        QCOMPARE(edit.text(), QString("13"));
    }

    void focusShowsPlainTextAndSelectsAll() {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QSignalSpy entered(w.edit, &TNumEdit::OnEnter);
        w.edit->setDecimals(0);
        // Text set with separators is shown as it is until the box gains focus.
        w.edit->setText("1.234.567"); // as typed; focusing rewrites it
        QCOMPARE(w.edit->shownText(), QString("1.234.567"));

        // Backtab from the plain field reaches the box, which emits OnEnter once, rewrites its
        // text in plain form and selects all of it.
        QTest::keyClick(w.other, Qt::Key_Backtab);
        QVERIFY(w.edit->hasFocus());
        QCOMPARE(entered.count(), 1);
        QCOMPARE(w.edit->text(), QString("1234567"));
        QCOMPARE(w.edit->shownText(), QString("1234567"));
        QCOMPARE(w.edit->selectedText(), QString("1234567"));

        QTest::keyClick(w.edit, Qt::Key_Tab);
        QVERIFY(w.other->hasFocus());
        QCOMPARE(w.edit->text(), QString("1234567"));
        // On leaving, the text stays plain, while the painted form regains its separators.
        QCOMPARE(w.edit->shownText(), QString("1.234.567"));
    }

    void firstClickSelectsAll() {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.edit->setValue(1234.5);
        // The click point is near the box's right end, on the text area.
        const QPoint inside(w.edit->width() - 12, w.edit->height() / 2);
        QTest::mouseClick(w.edit, Qt::LeftButton, {}, inside);
        QVERIFY(w.edit->hasFocus());
        QCOMPARE(w.edit->selectedText(), QString("1234,50"));
        // Only the click that gives the box focus selects everything.
        QTest::mouseClick(w.edit, Qt::LeftButton, {}, inside); // already focused: only places the caret
        QVERIFY(!w.edit->hasSelectedText());
    }

    void rangeCheckOnLeaving_data() {
        QTest::addColumn<double>("minValue");
        QTest::addColumn<double>("maxValue");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("handler");
        QTest::addColumn<bool>("passes");
        QTest::newRow("no bounds") << 0.0 << 0.0 << "-5" << false << true;
        QTest::newRow("inside") << 1.0 << 10.0 << "5" << false << true;
        QTest::newRow("on the bound") << 1.0 << 10.0 << "10" << false << true;
        QTest::newRow("above, beep") << 1.0 << 10.0 << "11" << false << false;
        QTest::newRow("above, handler") << 1.0 << 10.0 << "11" << true << false;
        // A zero bound is still enforced when the other bound is not zero; only two zeros mean
        // there are no bounds.
        QTest::newRow("zero maximum still counts") << 1.0 << 0.0 << "5" << false << false;
        QTest::newRow("zero minimum still counts") << 0.0 << 10.0 << "-1" << true << false;
        QTest::newRow("negative range") << -5.0 << 0.0 << "-3" << false << true;
    }

    void rangeCheckOnLeaving() {
        QFETCH(double, minValue);
        QFETCH(double, maxValue);
        QFETCH(QString, text);
        QFETCH(bool, handler);
        QFETCH(bool, passes);
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.edit->setMinValue(minValue);
        w.edit->setMaxValue(maxValue);
        QSignalSpy exited(w.edit, &TNumEdit::OnExit);
        int outOfRange = 0;
        if (handler)
            connect(w.edit, &TNumEdit::OnOutOfRange, this, [&](QObject* sender) {
                QCOMPARE(sender, w.edit);
                ++outOfRange;
            });
        // The text is set after the box has focus, so focus-in handling does not rewrite it.
        w.edit->setFocus();
        w.edit->setText(text);

        // Tab tries to leave the box. A value out of range keeps focus in the box and emits no
        // OnExit; it calls the handler if one is connected and otherwise beeps.
        QTest::keyClick(w.edit, Qt::Key_Tab);
        QCOMPARE(w.other->hasFocus(), passes);
        QCOMPARE(w.edit->hasFocus(), !passes);
        QCOMPARE(exited.count(), passes ? 1 : 0);
        QCOMPARE(outOfRange, !passes && handler ? 1 : 0);
        QCOMPARE(beeps, !passes && !handler ? 1 : 0);
        // A rejected value is left fully selected for retyping.
        if (!passes)
            QCOMPARE(w.edit->selectedText(), w.edit->text());
    }

    void characterThatDoesNotFitIsNotTaken() {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        // At 48 pixels wide the box cannot show 16 digits; later digits are dropped without a
        // beep, so the text is a prefix of what was typed.
        w.edit->setFixedWidth(48);
        w.edit->setDecimals(0);
        w.edit->setFocus();
        w.edit->clear();
        typeKeys(w.edit, "1234567890123456");
        QVERIFY(w.edit->text().size() < 16);
        QVERIFY(QString("1234567890123456").startsWith(w.edit->text()));
        QCOMPARE(beeps, 0);
    }

    // What a person reads in the boxes: an unfocused box shows its number with thousands
    // separators, placed by its alignment, in grey when disabled; the focused one its plain text.
    void paintedNumbers() {
        QWidget window;
        auto* grid = new QVBoxLayout(&window);
        struct Row {
            const char* label;
            double value;
            int decimals;
            TNumEdit::TAlignment alignment;
            bool enabled;
            QString shown;
        };
        const Row rows[] = {
            {"1234567, 0 decimals, unfocused", 1234567, 0, TNumEdit::taRightJustify, true, "1.234.567"},
            {"-1234.5, left", -1234.5, 2, TNumEdit::taLeftJustify, true, "-1.234,50"},
            {"0.5, centre", 0.5, 2, TNumEdit::taCenter, true, "0,50"},
            {"disabled", 42, 2, TNumEdit::taRightJustify, false, "42,00"},
            {"focused", 1234.5, 2, TNumEdit::taRightJustify, true, "1234,50"}};
        QList<TNumEdit*> edits;
        for (const Row& row : rows) {
            auto* line = new QHBoxLayout;
            line->addWidget(new QLabel(row.label));
            auto* edit = new TNumEdit;
            edit->setFixedWidth(120);
            edit->setDecimals(row.decimals);
            edit->setValue(row.value);
            edit->setAlignment(row.alignment);
            edit->setEnabled(row.enabled);
            line->addWidget(edit);
            grid->addLayout(line);
            edits << edit;
        }
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Focus goes to the last row after the window is active, so that row is painted in plain
        // form and selected.
        edits.last()->setFocus();
        QVERIFY(edits.last()->hasFocus());
        const QImage picture = window.grab().toImage();
        QVERIFY(picture.save(fin081::test::screenshotPath("numedit.png")));

        QList<Ink> inks;
        for (qsizetype i = 0; i < edits.size(); ++i) {
            QCOMPARE(edits[i]->shownText(), rows[i].shown);
            inks << inkIn(picture, edits[i]);
            // Its selected text is drawn light on the selection colour, so the ink measure does
            // not apply to it.
            if (edits[i]->hasFocus())
                continue; // its text is selected: light on the selection colour
            const Ink& ink = inks.last();
            QVERIFY2(ink.left >= 0, rows[i].label);
            const QString where = QStringLiteral("%1: %2").arg(rows[i].label, ink.describe());
            switch (rows[i].alignment) {
            case TNumEdit::taRightJustify:
                // Right-aligned text must end within 4 pixels of the inner right edge and leave
                // more than 40 pixels free on the left; left alignment is the mirror case.
                QVERIFY2(ink.rightGap <= 4 && ink.leftGap > 40, qPrintable(where));
                break;
            case TNumEdit::taLeftJustify:
                QVERIFY2(ink.leftGap <= 4 && ink.rightGap > 40, qPrintable(where));
                break;
            case TNumEdit::taCenter:
                // Centred text must have gaps on both sides that differ by at most one pixel, each
                // more than 30 pixels wide.
                QVERIFY2(qAbs(ink.leftGap - ink.rightGap) <= 1 && ink.leftGap > 30, qPrintable(where));
                break;
            }
        }
        // Disabled: a paler grey than an enabled box's darkest ink.
        QVERIFY2(inks[3].darkest > inks[0].darkest + 50, qPrintable(inks[3].describe()));
    }
};

QTEST_MAIN(TestNumEdit)
#include "tst_numedit.moc"
