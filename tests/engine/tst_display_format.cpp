// Display format masks of the report engine: value, mask, locale -> text.
#include "engine/DisplayFormat.h"

#include <QTest>

using fin081::engine::DisplayFormat;

// Each row builds a DisplayFormat from a mask and a locale name, then formats one QVariant. The
// sign of the value picks the mask section, and the locale decides the separators and the month
// names.
class TestDisplayFormat : public QObject {
    Q_OBJECT

private slots:
    void format_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("blankWhenZero");
        QTest::addColumn<QString>("expected");

        // Sections of a mask are split by ';': the first is for positive values, the second for
        // negative ones, and an optional third (used below) for zero.
        const QString amount = QStringLiteral("#,0.00;-#,0.00");
        const QString parens = QStringLiteral("#,0.00;(#,0.00)");
        // value is a QVariant so that doubles, qlonglong, dates, date-times, strings and null can
        // all pass through the same column.
        auto row = [](const char* name, QVariant value, const QString& mask, const char* locale, bool blank,
                      const QString& expected) {
            QTest::newRow(name) << value << mask << QString::fromLatin1(locale) << blank << expected;
        };

        // Amounts with sections.
        row("positive", 1234.56, amount, "pt_BR", false, "1.234,56");
        // The minus comes from the negative section itself, and the number is printed from its
        // absolute value, so -1234.56 shows a single minus.
        row("negative", -1234.56, amount, "pt_BR", false, "-1.234,56");
        row("zero", 0.0, amount, "pt_BR", false, "0,00");
        row("small", 0.5, amount, "pt_BR", false, "0,50");
        // In the parentheses section the digits are printed without a sign inside "(...)".
        row("parentheses", -1234.56, parens, "pt_BR", false, "(1.234,56)");
        row("parentheses positive", 1234.5, parens, "pt_BR", false, "1.234,50");
        // With no third section, zero uses the positive section.
        row("parentheses zero", 0.0, parens, "pt_BR", false, "0,00");
        row("zero section", 0.0, amount + ";Zero", "pt_BR", false, "Zero");
        // The section is chosen after rounding: 0.004 becomes 0,00 at two decimals and so takes
        // the zero section.
        row("rounds into zero section", 0.004, amount + ";Zero", "pt_BR", false, "Zero");
        // An empty negative section falls back to the positive section with a minus added: -3.0
        // gives "-3,00". The third section "-" is not used, since the value is not zero.
        row("empty negative section", -3.0, "0.00;;-", "pt_BR", false, "-3,00");
        row("en positive", 1234.56, amount, "en_US", false, "1,234.56");
        row("en parentheses", -1234.56, parens, "en_US", false, "(1,234.56)");
        row("en integer", qlonglong(-9876543), amount, "en_US", false, "-9,876,543.00");

        // Rounding: half away from zero, on the decimal digits a person reads.
        row("round 2.675", 2.675, "0.00", "pt_BR", false, "2,68");
        row("round 1.005", 1.005, "0.00", "pt_BR", false, "1,01");
        row("round 0.125", 0.125, "0.00", "pt_BR", false, "0,13");
        row("round -0.125", -0.125, amount, "pt_BR", false, "-0,13");
        row("round half up", 0.5, "0", "pt_BR", false, "1");
        row("round half down", -0.5, "0", "pt_BR", false, "-1");
        row("round 2.5", 2.5, "#,0", "pt_BR", false, "3");
        // Because -0.004 rounds to zero, it is shown as "0,00" through the positive section, not
        // as "-0,00".
        row("no minus on a rounded zero", -0.004, amount, "pt_BR", false, "0,00");
        // Rounding 999999.995 up carries into a new digit and a new thousands group.
        row("carry", 999999.995, amount, "pt_BR", false, "1.000.000,00");
        row("thousands optional digits", 1234567.891, "#,##0", "pt_BR", false, "1.234.568");

        // Large numbers.
        row("trillions", 12345678901234.5, amount, "pt_BR", false, "12.345.678.901.234,50");
        row("quadrillion", 1e15, amount, "pt_BR", false, "1.000.000.000.000.000,00");
        // 1e20 is above the qlonglong maximum of about 9.22e18, so these digits cannot come from a
        // 64-bit integer conversion.
        row("1e20", 1e20, "#,0", "en_US", false, "100,000,000,000,000,000,000");

        // Placeholders and literals.
        row("leading zeros", 7.0, "000", "pt_BR", false, "007");
        // A lone "#" prints nothing for a zero value, not even a single "0".
        row("optional digit of zero", 0.0, "#", "pt_BR", false, "");
        // "0.0##" shows at least one decimal and at most three: 1.5 gives "1,5" and 1.23456 rounds
        // to "1,235".
        row("optional decimals", 1.5, "0.0##", "pt_BR", false, "1,5");
        row("optional decimals rounded", 1.23456, "0.0##", "pt_BR", false, "1,235");
        // "%" is copied as a literal and the value is not multiplied by 100, so 99.5 shows as
        // "99,50 %".
        row("percent", 99.5, "0.00 %", "pt_BR", false, "99,50 %");
        row("percent hundred", 100.0, "0.00 %", "pt_BR", false, "100,00 %");
        row("percent en", 12.345, "0.00 %", "en_US", false, "12.35 %");
        // The text before ",0" is a literal prefix. ",0" asks for grouped digits with no decimals,
        // so 1234 gives "Total:1.234".
        row("total count", qlonglong(3), "Total:,0", "pt_BR", false, "Total:3");
        row("total thousands", qlonglong(1234), "Total:,0", "pt_BR", false, "Total:1.234");
        row("total thousands en", qlonglong(1234567), "Total:,0", "en_US", false, "Total:1,234,567");
        // Text in single or double quotes is copied verbatim, even placeholder characters such as
        // "#".
        row("quoted text", 5.0, "'R$ '#,0.00", "pt_BR", false, "R$ 5,00");
        row("double quoted text", 5.0, "\"#\"0", "pt_BR", false, "#5");
        // An empty mask prints the locale's plain number: the decimal separator is localized but
        // there is no grouping, so 1234.5 gives "1234,5".
        row("no mask", 1234.5, "", "pt_BR", false, "1234,5");
        row("no mask en", 1234.5, "", "en_US", false, "1234.5");

        // Blank when zero.
        row("blank zero", 0.0, amount, "pt_BR", true, "");
        // Blanking is decided after rounding, so -0.001, which rounds to zero at two decimals,
        // prints as empty.
        row("blank rounded zero", -0.001, amount, "pt_BR", true, "");
        row("blank integer zero", qlonglong(0), amount, "pt_BR", true, "");
        row("not blank", 0.01, amount, "pt_BR", true, "0,01");
        // Only zero is blanked; negatives still go through their section.
        row("blank keeps negatives", -2.0, parens, "pt_BR", true, "(2,00)");

        // Dates and times.
        const QDate date(2024, 3, 5);
        const QDateTime moment(date, QTime(14, 7, 9));
        row("date", date, "dd/mm/yyyy", "pt_BR", false, "05/03/2024");
        // Day and month order comes from the mask, not from the locale, so en_US gives the same
        // "05/03/2024".
        row("date en", date, "dd/mm/yyyy", "en_US", false, "05/03/2024");
        row("date time", moment, "dd/mm/yyyy hh:nn", "pt_BR", false, "05/03/2024 14:07");
        row("short parts", moment, "d/m/yy", "pt_BR", false, "5/3/24");
        // "mm" right after an hour part means minutes, not month; "nn" always means minutes.
        row("minutes after hours", moment, "hh:mm:ss", "pt_BR", false, "14:07:09");
        // Month names come from the locale, and the quoted 'de' is literal text.
        row("month name", date, "d 'de' mmmm 'de' yyyy", "pt_BR", false, "5 de março de 2024");
        row("month name en", date, "mmmm d, yyyy", "en_US", false, "March 5, 2024");
        row("upper case", date, "DD/MM/YYYY", "pt_BR", false, "05/03/2024");
        // An am/pm part switches the hour to a 12-hour clock, so 14:07 shows as "2:07 pm".
        row("am pm", moment, "h:nn am/pm", "en_US", false, "2:07 pm");
        row("date without mask", date, "", "pt_BR", false, "05/03/2024");
        row("date time without mask", moment, "", "pt_BR", false, "05/03/2024 14:07:09");

        // Other values.
        row("text unchanged", QStringLiteral("ABC 1,5"), amount, "pt_BR", false, "ABC 1,5");
        // A null value gives empty text whatever the mask or the blank flag.
        row("null", QVariant(), amount, "pt_BR", false, "");
        row("null blank", QVariant(), amount, "pt_BR", true, "");
    }

    void format() {
        QFETCH(QVariant, value);
        QFETCH(QString, mask);
        QFETCH(QString, locale);
        QFETCH(bool, blankWhenZero);
        QFETCH(QString, expected);
        // QLocale is built from a name such as "pt_BR", which sets the decimal and group
        // separators the expected text relies on.
        const DisplayFormat format(mask, QLocale(locale));
        QCOMPARE(format.format(value, blankWhenZero), expected);
    }

    // The locale is the process default unless given.
    void defaultLocale() {
        // Holds the current default locale, so that it can be put back after the test has switched
        // it twice.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        // No locale is passed, so formatNumber uses the process default set on the line above; the
        // same mask therefore gives different separators on the next pair of lines.
        QCOMPARE(DisplayFormat("#,0.00").formatNumber(1234.5), QString("1.234,50"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(DisplayFormat("#,0.00").formatNumber(1234.5), QString("1,234.50"));
        QLocale::setDefault(saved);
    }
};

QTEST_GUILESS_MAIN(TestDisplayFormat)
#include "tst_display_format.moc"
