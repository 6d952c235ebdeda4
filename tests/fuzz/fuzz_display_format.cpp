// Display-format masks: any mask formats any number and date, a value printed as zero is
// blank when asked, and text passes unchanged. Input: the mask, then (after the first
// newline) eight bytes of a number and four of a day.
#include "engine/DisplayFormat.h"
#include "fuzz/Require.h"

#include <QDateTime>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

using fin081::engine::DisplayFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    // The mask is every byte before the first newline; with no newline the whole input is the mask
    // and nothing follows it.
    const char* newline = static_cast<const char*>(std::memchr(bytes, '\n', size));
    const size_t maskSize = newline ? static_cast<size_t>(newline - bytes) : size;
    const QString mask = QString::fromUtf8(bytes, static_cast<qsizetype>(maskSize));
    // The newline itself is skipped: with 20 bytes and the newline at offset 5, the mask has 5
    // bytes and the rest 14.
    const size_t restSize = newline ? size - maskSize - 1 : 0;
    const char* rest = newline ? newline + 1 : nullptr;

    // The fixed numbers cover signed zero, rounding edges, extremes, infinities and NaN; the input
    // may add one more.
    std::vector<double> numbers{0.0,
                                -0.0,
                                0.004999,
                                -0.005,
                                1,
                                -1,
                                2.675,
                                -1234567.891,
                                1e15,
                                -1e300,
                                1e-300,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
    QDate day(2024, 2, 29);
    if (restSize >= 8) {
        double number;
        // memcpy reads the first eight bytes as a double without needing aligned input; with fewer
        // bytes only the fixed list is tried.
        std::memcpy(&number, rest, sizeof number);
        numbers.push_back(number);
    }
    if (restSize >= 12) {
        qint32 julian;
        std::memcpy(&julian, rest + 8, sizeof julian);
        // Bytes 8 to 11 give any Julian day, so days outside the usual range reach the formatter
        // too.
        day = QDate::fromJulianDay(julian);
    }

    const QLocale locales[] = {QLocale(QLocale::Portuguese, QLocale::Brazil), QLocale::c()};
    // The parity of the mask length picks the locale, so both locales get exercised.
    const DisplayFormat format(mask, locales[maskSize % 2]);
    for (const double number : numbers) {
        // The result is discarded; this call only has to return without crashing.
        format.formatNumber(number);
        if (format.isZero(number))
            require(format.format(number, true).isEmpty(), "a number printed as zero is blank when asked");
    }
    // Besides the input's day, a null date and the first and last representable years are
    // formatted.
    for (const QDate& d : {day, QDate(), QDate(1, 1, 1), QDate(9999, 12, 31)}) {
        format.formatDate(d);
        format.formatDateTime(QDateTime(d, QTime(23, 59, 59, 999)));
        format.format(QVariant(d));
    }
    format.formatDateTime(QDateTime());
    require(format.format(QVariant(mask)) == mask, "text passes unchanged");
    require(format.format(QVariant()).isEmpty(), "NULL is blank");
    return 0;
}
