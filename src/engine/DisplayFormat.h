#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <vector>

namespace fin081::engine {

// The engine's own date masks, for dates shown without a format of their own.
inline constexpr QLatin1String kDefaultDateMask("dd/mm/yyyy");
inline constexpr QLatin1String kDefaultDateTimeMask("dd/mm/yyyy hh:nn:ss");

// A display format mask, parsed once and applied many times.
//
// Numbers: up to three sections "positive;negative;zero". `0` is a digit that always
// prints, `#` a digit that prints when significant, the first `.` marks the decimal
// separator, a `,` before it turns on thousands separators; text in single or double
// quotes and any other character print as they are ("Total:,0", "0.00 %", "(#,0.00)").
// A negative section prints the absolute value (so it carries its own sign or
// parentheses); without one a minus precedes the positive section. The zero section
// applies to values that round to zero. Rounding is half away from zero on the value's
// 15 significant digits, so 2.675 gives 2,68.
//
// Dates and times: d dd ddd dddd, m mm mmm mmmm (minutes right after an hour), yy yyyy,
// h hh, n nn, s ss, z zzz, am/pm, a/p; `/` and `:` are the locale's date and time
// separators; quoted text is literal. Letters are case-insensitive.
//
// Separators and names come from the locale given at construction (QLocale default).
class DisplayFormat {
public:
    explicit DisplayFormat(const QString& mask = {}, const QLocale& locale = QLocale());

    const QString& mask() const { return mask_; }

    QString formatNumber(double value) const;
    QString formatDateTime(const QDateTime& value) const;
    QString formatDate(const QDate& value) const;

    // A field value: numbers and dates through the mask, text unchanged, NULL blank.
    // With blankWhenZero, numbers that print as zero give an empty text.
    QString format(const QVariant& value, bool blankWhenZero = false) const;

    // Whether the number prints as zero (it rounds to zero at the mask's decimals).
    bool isZero(double value) const;

private:
    struct Piece {
        enum Kind { Literal, Integer, DecimalPoint, Fraction } kind;
        QString text;
    };
    struct Section {
        std::vector<Piece> pieces;
        bool thousands = false;
        int minInteger = 0;
        int maxFraction = 0;
        int minFraction = 0;
        bool hasDigits = false;
    };
    struct DateToken {
        enum Kind { Literal, Day, Month, Year, Hour, Minute, Second, Milli, AmPm } kind;
        int width = 1;
        QString text; // literal text, or the am/pm pattern
    };

    static Section parseSection(const QString& text);
    void parseDateMask(const QString& mask, std::vector<DateToken>& tokens) const;
    QString formatNumber(double value, bool blankWhenZero) const;
    QString formatSection(const Section& section, double absValue) const;
    QString formatDigits(const Section& section, QString integer, QString fraction) const;
    QString formatDateTokens(const std::vector<DateToken>& tokens, const QDate& date,
                             const QTime& time) const;
    QString generalNumber(double value) const;

    QString mask_;
    QLocale locale_;
    QString decimalPoint_;
    QString groupSeparator_;
    QString dateSeparator_;
    QString timeSeparator_;
    std::vector<Section> sections_;
    std::vector<DateToken> dateTokens_;
    std::vector<DateToken> defaultDateTokens_;
    std::vector<DateToken> defaultDateTimeTokens_;
};

} // namespace fin081::engine
