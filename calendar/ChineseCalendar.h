#pragma once
// The Chinese calendar (农历) as China keeps it: lunar dates, the 干支 year, the 24 solar
// terms and the festivals, reckoned at Beijing time (120°E). One core serves the clock faces,
// the task editor, the scheduler, --lunar and the sentence parser; it needs no widgets and
// never reads the clock: every question carries its date.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

struct LunarDate {
    int year = 0;      // the Gregorian year in which this lunar year's 正月初一 falls
    int month = 0;     // 1..12
    int day = 0;       // 1..30
    bool leap = false; // a 闰 month

    bool operator==(const LunarDate& other) const {
        return year == other.year && month == other.month && day == other.day && leap == other.leap;
    }
    bool operator!=(const LunarDate& other) const { return !(*this == other); }
};

class ChineseCalendar {
public:
    // The days every answer below covers: 1901-02-19 (正月初一 of 1901) at least to 2099-12-31.
    static QDate firstDay();
    static QDate lastDay();
    static bool covers(const QDate& date);

    // Nothing outside the covered days.
    static std::optional<LunarDate> toLunar(const QDate& date);
    // The Gregorian day of a lunar date; an invalid QDate when that lunar year has no such
    // month or day, or it lies outside the covered days.
    static QDate toSolar(const LunarDate& lunar);

    // The leap month of a lunar year (闰二月 is 2), 0 when it has none.
    static int leapMonth(int lunarYear);
    // 29 or 30; 0 when the lunar year has no such month.
    static int monthLength(int lunarYear, int month, bool leap);

    static QString monthName(int month, bool leap); // 正月 二月 … 十月 冬月 腊月, 闰二月
    static QString dayName(int day);        // 初一 … 初十 十一 … 二十 廿一 … 三十
    static QString yearName(int lunarYear); // 丙午马年
    static QString dateText(const LunarDate& lunar); // 冬月初七, 闰二月初一

    // The solar term that begins on that day at Beijing time, or an empty text.
    static QString solarTerm(const QDate& date);
    // The festivals of that day: 春节 元宵节 端午节 七夕 中秋节 重阳节 腊八 小年 除夕 清明 冬至.
    static QStringList festivals(const QDate& date);

    // The first day on or after `from` on which a reminder repeating every year on a lunar
    // month and day falls: 三十 in a month of 29 days falls on 廿九, and a leap month in a year
    // without it falls on the ordinary month. Invalid past the covered days.
    static QDate nextYearly(int month, int day, bool leap, const QDate& from);
};
