/*
 * Turns raw backend values into the Qt type a field type expects, names the field types, and
 * converts dates to and from fractional days. toFieldValue keeps a value already of the wanted
 * type; otherwise it reads the value's text, trying the fixed-width date reader before the list of
 * date-time formats, and anything that fails becomes an invalid QVariant, the same as NULL. The
 * day conversions keep whole days in the integer part and milliseconds over 86400000 in the
 * fraction.
 */
#include "db/Types.h"

#include <QByteArray>
#include <QTimeZone>
#include <cmath>

namespace fin081::db {

namespace {
// Day zero of the numeric date values: toDays and fromDays both count from it.
const QDate kEpoch(1899, 12, 30);

// SQLite keeps a date as "yyyy-MM-dd": read without the general parser, which asks the
// system's time zone each time.
QDate parseIsoDate(const QString& text) {
    // Only exactly ten characters with dashes in the fifth and eighth places; anything else goes
    // to the slower format list.
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return {};
    bool y = false, m = false, d = false;
    const QDate date(QStringView(text).left(4).toInt(&y), QStringView(text).mid(5, 2).toInt(&m),
                     QStringView(text).mid(8, 2).toInt(&d));
    // A part that is not a number, or parts that make no real date such as a thirteenth month,
    // give an invalid date, and the caller then tries the format list.
    return y && m && d ? date : QDate();
}

QDateTime parseDateTime(const QString& text) {
    // The first format that yields a valid value wins, so the order matters; Qt's ISO reader is
    // the last resort.
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz",
                               "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        QDateTime dt = QDateTime::fromString(text, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    return QDateTime::fromString(text, Qt::ISODate);
}
} // namespace

QString fieldTypeName(FieldType type) {
    switch (type) {
    case FieldType::Float:
        return QStringLiteral("float");
    case FieldType::Integer:
        return QStringLiteral("integer");
    case FieldType::Date:
        return QStringLiteral("date");
    case FieldType::DateTime:
        return QStringLiteral("date-time");
    case FieldType::String:
        return QStringLiteral("string");
    case FieldType::Memo:
        return QStringLiteral("memo");
    case FieldType::Blob:
        return QStringLiteral("blob");
    case FieldType::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

QVariant toFieldValue(const QVariant& raw, FieldType type) {
    if (!raw.isValid() || raw.isNull())
        return {};
    switch (type) {
    case FieldType::Float: {
        bool ok = false;
        double d = raw.typeId() == QMetaType::QString ? raw.toString().toDouble(&ok) : raw.toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    case FieldType::Integer: {
        if (raw.typeId() == QMetaType::Double)
            return QVariant(static_cast<qlonglong>(std::llround(raw.toDouble())));
        bool ok = false;
        qlonglong v = raw.toLongLong(&ok);
        // Text such as "3.7" fails the integer read, so it is read as a double and rounded, giving
        // 4.
        if (!ok)
            v = static_cast<qlonglong>(std::llround(raw.toString().toDouble(&ok)));
        return ok ? QVariant(v) : QVariant();
    }
    case FieldType::Date: {
        if (raw.typeId() == QMetaType::QDate)
            return raw;
        if (raw.typeId() == QMetaType::QDateTime)
            return raw.toDateTime().date();
        const QString text = raw.toString();
        if (const QDate date = parseIsoDate(text); date.isValid())
            return date;
        QDateTime dt = parseDateTime(text);
        return dt.isValid() ? QVariant(dt.date()) : QVariant();
    }
    case FieldType::DateTime: {
        if (raw.typeId() == QMetaType::QDateTime)
            return raw;
        if (raw.typeId() == QMetaType::QDate)
            return QDateTime(raw.toDate(), QTime(0, 0));
        QDateTime dt = parseDateTime(raw.toString());
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case FieldType::Blob:
        return raw.toByteArray();
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Unknown:
        break;
    }
    if (raw.typeId() == QMetaType::Double) {
        // Whole numbers read as text without decimals, as the server writes them.
        double d = raw.toDouble();
        // For example 12.0 becomes "12", while 12.5, or a whole number of 1e15 or more, keeps
        // QVariant's own text.
        if (std::floor(d) == d && std::abs(d) < 1e15)
            return QString::number(static_cast<qlonglong>(d));
    }
    return raw.toString();
}

double toDays(const QDate& value) {
    return static_cast<double>(kEpoch.daysTo(value));
}

double toDays(const QDateTime& value) {
    const QTime t = value.time();
    // Two days after the epoch at noon gives 2 + 43200000 / 86400000 = 2.5.
    return toDays(value.date()) + t.msecsSinceStartOfDay() / 86400000.0;
}

QDateTime fromDays(double days) {
    // Floor rather than truncation, so -0.25 becomes day -1 plus 0.75 of a day, that is 18:00 on
    // the day before the epoch.
    const double whole = std::floor(days);
    const auto msecs = static_cast<int>(std::llround((days - whole) * 86400000.0));
    return QDateTime(kEpoch.addDays(static_cast<qint64>(whole)), QTime(0, 0)).addMSecs(msecs);
}

} // namespace fin081::db
