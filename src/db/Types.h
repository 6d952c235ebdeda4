#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace fin081::db {

// How the library writes a date: its short date format, set at load.
inline constexpr QLatin1String kShortDateFormat("dd/MM/yyyy");

// The alias by which every query of the library reaches the data module's database.
inline constexpr QLatin1String kDataBaseAlias("Data_Base");

// Data types of fields, as the windows and the report engine read them.
enum class FieldType { Unknown, Float, Integer, Date, DateTime, String, Memo, Blob };

// Types with which a parameter can be bound.
enum class ParamType { Unknown, Float, Integer, String, Date, DateTime };

QString fieldTypeName(FieldType type);

// Turns a raw value of a backend into the canonical Qt type of a field type:
// double, qlonglong, QDate, QDateTime, QString or QByteArray; NULL stays an invalid QVariant.
QVariant toFieldValue(const QVariant& raw, FieldType type);

// Date-time values as the windows and reports exchange them: days since 30/12/1899
// with the time of day as the fraction.
double toDays(const QDateTime& value);
double toDays(const QDate& value);
QDateTime fromDays(double days);

} // namespace fin081::db
