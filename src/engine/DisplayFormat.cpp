/*
 * Formats numbers, dates and times for display by a mask parsed once in the constructor. The
 * constructor splits the mask at unquoted semicolons into number sections made of literal,
 * integer, decimal-point and fraction pieces, and also reads the whole mask, plus the two default
 * date masks, into date tokens; the decimal point and the group, date and time separators are
 * copied from the locale at that point. A number is rounded once by roundDecimal at the positive
 * section's decimals, which also decides whether it counts as zero. formatNumber then picks the
 * section and formatDigits lays the digit strings into its pieces, while dates and times walk a
 * token list in formatDateTokens.
 */
#include "engine/DisplayFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fin081::engine {

namespace {

// The first character of a locale's format pattern that is not a letter.
QString separatorOf(const QString& pattern, const QString& fallback) {
    // Quoted text in the pattern is skipped: "dd/MM/yyyy" gives "/", and a pattern of letters and
    // spaces alone gives the fallback.
    bool quoted = false;
    for (QChar c : pattern) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && !c.isLetter() && !c.isSpace())
            return QString(c);
    }
    return fallback;
}

// |value| rounded half away from zero to `decimals` places, as its integer digits (no
// leading zeros, empty for zero) and exactly `decimals` fraction digits. Works on the 15
// significant decimal digits of the double, as a person reading the value would.
void roundDecimal(double value, int decimals, QString& integer, QString& fraction) {
    // For 2.675 at two decimals, to_chars gives "2.67500000000000e+00", already at 15 significant
    // digits, so the digits are 0,2,6,7,5,0,... with exponent 1. keep is 4 and digits[4] is 5, so
    // digits[3] rises to 8 and the result is "2" and "68".
    char buffer[48];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, std::fabs(value),
                                      std::chars_format::scientific, 14);
    *result.ptr = 0;
    // buffer: d.dddddddddddddde[+-]xx
    int digits[17] = {0}; // a leading 0 takes the carry of rounding up
    int count = 1;
    const char* p = buffer;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9' && count < 17)
            digits[count++] = *p - '0';
    int exponent = (*p == 'e') ? std::atoi(p + 1) : 0;
    ++exponent; // digits[0] now has weight 10^exponent

    // Keep the digits with weight of at least 10^-decimals.
    const int keep = exponent + 1 + decimals;
    integer.clear();
    fraction.clear();
    // Every kept digit would weigh less than a tenth of the last decimal place, so the value
    // rounds to zero: 0.0004 at two decimals has exponent -3 and keep 0, giving an empty integer
    // and "00".
    if (keep < 1) {
        fraction.fill(u'0', decimals);
        return;
    }
    // Rounding up carries leftward through nines into index 0: 9.995 at two decimals leaves digits
    // 1,0,0,0, so "10" and "00".
    if (keep < count) {
        const bool up = digits[keep] >= 5;
        count = keep;
        for (int i = keep - 1; up && i >= 0; --i) {
            if (++digits[i] < 10)
                break;
            digits[i] = 0;
        }
    }
    auto digitAt = [&](int index) { return (index >= 0 && index < count) ? digits[index] : 0; };
    // Integer digits have weights 10^exponent .. 10^0, i.e. indexes 0 .. exponent.
    integer.reserve(exponent + 1);
    // Leading zeros, the carry slot included, are skipped, so 0.5 gives an empty integer and
    // minInteger in formatDigits decides whether a 0 shows.
    for (int i = 0; i <= exponent; ++i) {
        const int d = digitAt(i);
        if (integer.isEmpty() && d == 0)
            continue;
        integer.append(QChar(u'0' + d));
    }
    fraction.reserve(decimals);
    for (int j = 1; j <= decimals; ++j)
        fraction.append(QChar(u'0' + digitAt(exponent + j)));
}

bool allZero(const QString& digits) {
    for (QChar c : digits)
        if (c != u'0')
            return false;
    return true;
}

} // namespace

DisplayFormat::DisplayFormat(const QString& mask, const QLocale& locale)
    : mask_(mask)
    , locale_(locale)
    , decimalPoint_(locale.decimalPoint())
    , groupSeparator_(locale.groupSeparator())
    , dateSeparator_(separatorOf(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("/")))
    , timeSeparator_(separatorOf(locale.timeFormat(QLocale::ShortFormat), QStringLiteral(":"))) {
    // Only generalNumber prints through locale_, so this drops grouping from the unmasked form
    // alone; masked numbers insert groupSeparator_ themselves.
    locale_.setNumberOptions(QLocale::OmitGroupSeparator);

    // Split at semicolons outside quotes.
    QString current;
    QChar quote;
    // A semicolon inside single or double quotes stays part of its section.
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections_.push_back(parseSection(current));
            current.clear();
            continue;
        }
        current.append(c);
    }
    sections_.push_back(parseSection(current));

    // The whole mask, semicolons included, is also read as a date mask; format picks by the
    // value's type which reading is used.
    parseDateMask(mask, dateTokens_);
    parseDateMask(kDefaultDateMask, defaultDateTokens_);
    parseDateMask(kDefaultDateTimeMask, defaultDateTimeTokens_);
}

DisplayFormat::Section DisplayFormat::parseSection(const QString& text) {
    Section section;
    bool inFraction = false;
    int integerPlaceholders = 0;
    int firstIntegerZero = -1;
    int fractionPlaceholders = 0;
    auto literal = [&](const QString& s) {
        if (!section.pieces.empty() && section.pieces.back().kind == Piece::Literal)
            section.pieces.back().text += s;
        else
            section.pieces.push_back({Piece::Literal, s});
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = text.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? text.size() : end;
            literal(text.mid(i + 1, stop - i - 1));
            i = stop;
        } else if (c == u'0' || c == u'#') {
            if (inFraction) {
                ++fractionPlaceholders;
                if (c == u'0')
                    section.minFraction = fractionPlaceholders;
                section.pieces.push_back({Piece::Fraction, {}});
            } else {
                if (c == u'0' && firstIntegerZero < 0)
                    firstIntegerZero = integerPlaceholders;
                // Further integer placeholders only count toward minInteger: the single Integer
                // piece prints every integer digit the value has.
                if (integerPlaceholders++ == 0)
                    section.pieces.push_back({Piece::Integer, {}});
            }
        } else if (c == u'.' && !inFraction) {
            inFraction = true;
            if (integerPlaceholders == 0)
                section.pieces.push_back({Piece::Integer, {}}); // ".00" still shows whole units
            section.pieces.push_back({Piece::DecimalPoint, {}});
        } else if (c == u',') {
            section.thousands = true;
        } else {
            literal(QString(c));
        }
    }
    section.hasDigits = integerPlaceholders + fractionPlaceholders > 0;
    section.maxFraction = fractionPlaceholders;
    // For "#,0.00": the 0 is the second of two integer placeholders, so minInteger is 1,
    // maxFraction and minFraction are 2, and 0.5 prints as "0.50".
    section.minInteger = firstIntegerZero < 0 ? 0 : integerPlaceholders - firstIntegerZero;
    return section;
}

QString DisplayFormat::formatSection(const Section& section, double absValue) const {
    QString integer, fraction;
    if (section.hasDigits)
        roundDecimal(absValue, section.maxFraction, integer, fraction);
    return formatDigits(section, integer, fraction);
}

QString DisplayFormat::formatDigits(const Section& section, QString integer, QString fraction) const {
    if (section.hasDigits) {
        // Trailing zeros are trimmed down to minFraction: with "#.##", 2.5 prints "2.5", 3 prints
        // "3" with no decimal point, and 0.5 prints ".5" since no 0 forces an integer digit.
        while (fraction.size() > section.minFraction && fraction.endsWith(u'0'))
            fraction.chop(1);
        if (integer.size() < section.minInteger)
            integer.prepend(QString(section.minInteger - integer.size(), u'0'));
    }
    QString out;
    out.reserve(integer.size() + integer.size() / 3 + fraction.size() + 8);
    qsizetype nextFraction = 0;
    for (const Piece& piece : section.pieces) {
        switch (piece.kind) {
        case Piece::Literal:
            out += piece.text;
            break;
        case Piece::Integer:
            for (qsizetype i = 0, n = integer.size(); i < n; ++i) {
                // A separator goes before each digit that leaves a multiple of three digits to its
                // right: "1234567" becomes "1,234,567", using the locale's separator.
                if (section.thousands && i > 0 && (n - i) % 3 == 0)
                    out += groupSeparator_;
                out += integer[i];
            }
            break;
        case Piece::DecimalPoint:
            if (!fraction.isEmpty())
                out += decimalPoint_;
            break;
        case Piece::Fraction:
            // Each Fraction piece takes the next digit; pieces beyond the trimmed digits print
            // nothing, while literals between them still show.
            if (nextFraction < fraction.size())
                out += fraction[nextFraction++];
            break;
        }
    }
    return out;
}

bool DisplayFormat::isZero(double value) const {
    if (value == 0 || !std::isfinite(value))
        return value == 0;
    const Section& positive = sections_.front();
    // A section without digit placeholders rounds nothing, so only an exact zero counts.
    if (!positive.hasDigits)
        return false;
    QString integer, fraction;
    roundDecimal(value, positive.maxFraction, integer, fraction);
    return integer.isEmpty() && allZero(fraction);
}

QString DisplayFormat::generalNumber(double value) const {
    return locale_.toString(value, 'g', 15);
}

QString DisplayFormat::formatNumber(double value) const {
    return formatNumber(value, false);
}

QString DisplayFormat::formatNumber(double value, bool blankWhenZero) const {
    // An empty mask, NaN or infinity gets the locale's general form with up to 15 significant
    // digits and no grouping.
    if (!std::isfinite(value) || mask_.isEmpty()) {
        if (blankWhenZero && value == 0)
            return {};
        return generalNumber(value);
    }
    // Rounded once at the positive section's decimals, which decide what counts as zero.
    const Section& positive = sections_[0];
    QString integer, fraction;
    bool zero = value == 0;
    if (positive.hasDigits) {
        roundDecimal(value, positive.maxFraction, integer, fraction);
        zero = integer.isEmpty() && allZero(fraction);
    }
    if (zero && blankWhenZero)
        return {};
    auto render = [&](const Section& section) {
        // Reuses the digits already rounded when the section keeps as many decimals; otherwise it
        // rounds again at its own, so "0.00;(0)" prints -3.6 as "(4)".
        if (section.hasDigits && positive.hasDigits && section.maxFraction == positive.maxFraction)
            return formatDigits(section, integer, fraction);
        return formatSection(section, zero ? 0.0 : std::fabs(value));
    };
    // With "0.00;(0.00);-", -0.001 rounds to zero and prints "-", while -3.456 goes to the
    // negative section and prints "(3.46)"; an empty third section falls back to the positive one.
    if (zero && sections_.size() >= 3 && !sections_[2].pieces.empty())
        return formatSection(sections_[2], 0.0);
    // A negative value that rounds to zero skips this branch: -0.001 under "0.00" prints "0.00"
    // without a minus.
    if (value < 0 && !zero) {
        if (sections_.size() >= 2 && !sections_[1].pieces.empty())
            return render(sections_[1]);
        return u'-' + render(positive);
    }
    return render(positive);
}

void DisplayFormat::parseDateMask(const QString& mask, std::vector<DateToken>& tokens) const {
    tokens.clear();
    auto literal = [&](const QString& s) {
        if (!tokens.empty() && tokens.back().kind == DateToken::Literal)
            tokens.back().text += s;
        else
            tokens.push_back({DateToken::Literal, 0, s});
    };
    auto runLength = [&](qsizetype i, QChar c) {
        qsizetype j = i;
        while (j < mask.size() && mask[j].toLower() == c)
            ++j;
        return static_cast<int>(j - i);
    };
    // Set only by an hour token and cleared by the next token but not by literals, so in "hh:mm"
    // the mm after the colon means minutes, while "mmm" after an hour still means a month name.
    bool afterHour = false;
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask[i];
        const QChar lower = c.toLower();
        if (c == u'\'' || c == u'"') {
            const qsizetype end = mask.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? mask.size() : end;
            literal(mask.mid(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        if (lower == u'a') {
            QString pattern;
            // "am/pm" is tried before "a/p", case-insensitively; the mask's own letter case is
            // kept for printing, and a lone 'a' prints as itself.
            for (const QString& candidate : {QStringLiteral("am/pm"), QStringLiteral("a/p")})
                if (pattern.isEmpty() &&
                    mask.mid(i, candidate.size()).compare(candidate, Qt::CaseInsensitive) == 0)
                    pattern = mask.mid(i, candidate.size());
            if (pattern.isEmpty()) {
                literal(QString(c));
                ++i;
            } else {
                tokens.push_back({DateToken::AmPm, 0, pattern});
                i += pattern.size();
            }
            continue;
        }
        if (lower == u'd' || lower == u'm' || lower == u'y' || lower == u'h' || lower == u'n' ||
            lower == u's' || lower == u'z') {
            const int n = runLength(i, lower);
            DateToken token{DateToken::Literal, n, {}};
            switch (lower.unicode()) {
            case u'd':
                token.kind = DateToken::Day;
                break;
            case u'm':
                token.kind = (afterHour && n <= 2) ? DateToken::Minute : DateToken::Month;
                break;
            case u'y':
                token.kind = DateToken::Year;
                break;
            case u'h':
                token.kind = DateToken::Hour;
                break;
            case u'n':
                token.kind = DateToken::Minute;
                break;
            case u's':
                token.kind = DateToken::Second;
                break;
            default:
                token.kind = DateToken::Milli;
                break;
            }
            afterHour = token.kind == DateToken::Hour;
            tokens.push_back(token);
            i += n;
            continue;
        }
        // The separators are the locale's, read from its short formats at construction.
        if (c == u'/')
            literal(dateSeparator_);
        else if (c == u':')
            literal(timeSeparator_);
        else
            literal(QString(c));
        ++i;
    }
}

QString DisplayFormat::formatDateTokens(const std::vector<DateToken>& tokens, const QDate& date,
                                        const QTime& time) const {
    // One am/pm token anywhere in the list puts every hour token on the 12-hour clock.
    const bool twelveHour = std::any_of(tokens.begin(), tokens.end(),
                                        [](const DateToken& t) { return t.kind == DateToken::AmPm; });
    QString out;
    out.reserve(24);
    // Writes value in decimal, left-padded with zeros to width; a wider value is never cut, so
    // width 1 prints 7 as "7" and 17 as "17".
    auto padded = [&out](int value, int width) {
        char16_t digits[12];
        int n = 0;
        do {
            digits[n++] = char16_t(u'0' + value % 10);
            value /= 10;
        } while (value > 0 && n < 12);
        for (int i = n; i < width; ++i)
            out += u'0';
        while (n > 0)
            out += QChar(digits[--n]);
    };
    for (const DateToken& token : tokens) {
        switch (token.kind) {
        case DateToken::Literal:
            out += token.text;
            break;
        case DateToken::Day:
            if (token.width >= 4)
                out += locale_.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (token.width == 3)
                out += locale_.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else
                padded(date.day(), token.width);
            break;
        case DateToken::Month:
            if (token.width >= 4)
                out += locale_.monthName(date.month(), QLocale::LongFormat);
            else if (token.width == 3)
                out += locale_.monthName(date.month(), QLocale::ShortFormat);
            else
                padded(date.month(), token.width);
            break;
        case DateToken::Year:
            // Up to two letters give the last two digits, padded: year 1905 gives "05"; three or
            // more letters pad to four digits.
            if (token.width <= 2)
                padded(date.year() % 100, 2);
            else
                padded(date.year(), 4);
            break;
        case DateToken::Hour: {
            int hour = time.hour();
            if (twelveHour) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            padded(hour, std::min(token.width, 2));
            break;
        }
        case DateToken::Minute:
            padded(time.minute(), std::min(token.width, 2));
            break;
        case DateToken::Second:
            padded(time.second(), std::min(token.width, 2));
            break;
        case DateToken::Milli:
            // One or two z's print milliseconds unpadded, three or more pad to three: 7 ms gives
            // "7" or "007".
            padded(time.msec(), token.width >= 3 ? 3 : 1);
            break;
        case DateToken::AmPm: {
            const bool pm = time.hour() >= 12;
            const qsizetype slash = token.text.indexOf(u'/');
            // The part before the slash is used for hours before noon and the part after for the
            // rest, so "AM/PM" gives "AM" or "PM".
            QString word = pm ? token.text.mid(slash + 1) : token.text.left(slash);
            out += word;
            break;
        }
        }
    }
    return out;
}

QString DisplayFormat::formatDateTime(const QDateTime& value) const {
    if (!value.isValid())
        return {};
    // Without a mask, a value at exactly midnight shows as a date alone and any other value as
    // date and time.
    const auto& tokens = mask_.isEmpty()
                             ? (value.time() == QTime(0, 0) ? defaultDateTokens_ : defaultDateTimeTokens_)
                             : dateTokens_;
    return formatDateTokens(tokens, value.date(), value.time());
}

QString DisplayFormat::formatDate(const QDate& value) const {
    if (!value.isValid())
        return {};
    // A date carries no time, so hour tokens in the mask print midnight: 00, or 12 with am/pm.
    return formatDateTokens(mask_.isEmpty() ? defaultDateTokens_ : dateTokens_, value, QTime(0, 0));
}

QString DisplayFormat::format(const QVariant& value, bool blankWhenZero) const {
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        return formatNumber(value.toDouble(), blankWhenZero);
    }
    case QMetaType::QDate:
        return formatDate(value.toDate());
    case QMetaType::QDateTime:
        return formatDateTime(value.toDateTime());
    case QMetaType::QTime:
        if (mask_.isEmpty())
            return value.toTime().toString(QStringLiteral("HH:mm:ss"));
        // A bare time is given the epoch date 30/12/1899, the day that a day count with no whole
        // part falls on, so date tokens in the mask print that day.
        return formatDateTokens(dateTokens_, QDate(1899, 12, 30), value.toTime());
    default:
        return value.toString();
    }
}

} // namespace fin081::engine
