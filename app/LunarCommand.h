#pragma once
// TikkoTimer --lunar: the lunar dates of the days asked for, one tab-separated line each.

#include <QDate>
#include <QString>
#include <QStringList>

struct LunarReport {
    QString out;    // date as given, year, month and day, solar term, festivals
    QString errors; // one line per date that could not be read or lies outside the calendar
    int exitCode = 0;
};

// `today` stands in when no date is given.
LunarReport lunarReport(const QStringList& dates, const QDate& today);
