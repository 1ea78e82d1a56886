#pragma once
// Date-time values as the records store them (days since 1899-12-30, the fraction being the
// time of day) and date texts in the user's short date format.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

double toDateTimeValue(const QDateTime& wallClock);
QDateTime fromDateTimeValue(double days);

// The locale's short date format when it writes only digits and separators in at most ten
// characters, otherwise "yyyy/MM/dd".
QString shortDateFormat();
QString formatShortDate(const QDate& date);
// Reads a date text in the short format, then as "yyyy/MM/dd"; nothing when neither fits.
std::optional<QDate> parseShortDate(const QString& text);

// The wall-clock time as a plain value: zone arithmetic on it never meets a DST jump.
QDateTime naiveDateTime(const QDateTime& wallClock);
