/*
 * Converts between Gregorian dates and Chinese lunar dates using one table row per lunar year: the
 * day of the year on which 正月初一 falls, the leap month, and a bit mask of 29- or 30-day months.
 * toLunar and toSolar both anchor on the Julian day of a year's 正月初一 and walk month lengths from
 * it, one subtracting and the other adding. The names, solar terms and festivals are built on
 * those two conversions, and the solar terms come from a second table of term days per Gregorian
 * year. Every function is static and reads only constant tables.
 */
#include "calendar/ChineseCalendar.h"

#include <algorithm>
#include <iterator>

namespace {
struct LunarYearRow {
    int newYearDay;      // 正月初一 as the day of its Gregorian year, 1 = January 1
    int leapMonth;       // 0 when the year has none
    unsigned lengthBits; // bit i: the i-th month in order (a leap month included) has 30 days
};

#include "LunarTable.inc"

// Both asserts make row() and termName() stay inside their arrays whenever the year passes the
// range check.
constexpr int kYearCount = kLunarLastYear - kLunarFirstYear + 1;
static_assert(std::size(kLunarYears) == kYearCount, "one row per lunar year");
static_assert(std::size(kSolarTermDays) == kYearCount, "one row per Gregorian year");

const char* const kMonthNames[] = {"正月", "二月", "三月", "四月", "五月", "六月",
                                   "七月", "八月", "九月", "十月", "冬月", "腊月"};
const char* const kDigits[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
const char* const kStems[] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
const char* const kBranches[] = {"子", "丑", "寅", "卯", "辰", "巳",
                                 "午", "未", "申", "酉", "戌", "亥"};
const char* const kAnimals[] = {"鼠", "牛", "虎", "兔", "龙", "蛇",
                                "马", "羊", "猴", "鸡", "狗", "猪"};
const char* const kTermNames[] = {"小寒", "大寒", "立春", "雨水", "惊蛰", "春分", "清明", "谷雨",
                                  "立夏", "小满", "芒种", "夏至", "小暑", "大暑", "立秋", "处暑",
                                  "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至"};

bool inTable(int lunarYear) {
    return lunarYear >= kLunarFirstYear && lunarYear <= kLunarLastYear;
}

// Callers must check inTable first, because the index is not checked here.
const LunarYearRow& row(int lunarYear) {
    return kLunarYears[lunarYear - kLunarFirstYear];
}

qint64 newYearJulianDay(int lunarYear) {
    // With a newYearDay of 50, the result is the Julian day of 1 January plus 49, which is 19
    // February.
    return QDate(lunarYear, 1, 1).toJulianDay() + row(lunarYear).newYearDay - 1;
}

int monthCount(int lunarYear) {
    return row(lunarYear).leapMonth ? 13 : 12;
}

// The place of a month in its year's order, or -1 when the year has no such month.
int monthIndex(int lunarYear, int month, bool leap) {
    if (!inTable(lunarYear) || month < 1 || month > 12)
        return -1;
    const int leapMonth = row(lunarYear).leapMonth;
    if (leap && leapMonth != month)
        return -1;
    // With leapMonth 4, 四月 gives index 3, 闰四月 gives 4 and 五月 gives 5, since every month after the
    // leap shifts up by one. An ordinary month that shares its number with the leap month keeps
    // its own place, before the leap month.
    return month - 1 + ((leapMonth && (month > leapMonth || leap)) ? 1 : 0);
}

int lengthAt(int lunarYear, int index) {
    // Index runs from 0 to 12, and a clear bit means a short month.
    return (row(lunarYear).lengthBits >> index & 1u) ? 30 : 29;
}

QString termName(const QDate& date) {
    const int year = date.year();
    if (year < kLunarFirstYear || year > kLunarLastYear)
        return {};
    const auto& days = kSolarTermDays[year - kLunarFirstYear];
    // Each Gregorian month holds two terms, at indices 2(m−1) and 2m−1, so March checks 4 and 5.
    // The row is taken by Gregorian year, not by lunar year.
    for (int i = 2 * (date.month() - 1); i < 2 * date.month(); ++i)
        if (days[i] == date.day())
            return QString::fromUtf8(kTermNames[i]);
    return {};
}
} // namespace

QDate ChineseCalendar::firstDay() {
    return QDate::fromJulianDay(newYearJulianDay(kLunarFirstYear));
}

QDate ChineseCalendar::lastDay() {
    // The last lunar year runs into the next Gregorian year, but coverage stops at 31 December.
    return QDate(kLunarLastYear, 12, 31);
}

bool ChineseCalendar::covers(const QDate& date) {
    return date.isValid() && date >= firstDay() && date <= lastDay();
}

std::optional<LunarDate> ChineseCalendar::toLunar(const QDate& date) {
    if (!covers(date))
        return std::nullopt;
    const qint64 jd = date.toJulianDay();
    int year = date.year();
    // A day before its Gregorian year's 正月初一, such as 2 February when the new year falls on 10
    // February, belongs to the lunar year begun in the previous Gregorian year. firstDay() keeps
    // that year in the table.
    if (jd < newYearJulianDay(year))
        --year;
    qint64 offset = jd - newYearJulianDay(year);
    const int leapMonth = row(year).leapMonth;
    for (int i = 0; i < monthCount(year); ++i) {
        const int length = lengthAt(year, i);
        if (offset < length) {
            LunarDate result;
            result.year = year;
            // With leapMonth 4, i = 3 gives 四月, i = 4 gives 闰四月 and i = 5 gives 五月.
            result.leap = leapMonth && i == leapMonth;
            result.month = (leapMonth && i >= leapMonth) ? i : i + 1;
            result.day = int(offset) + 1;
            return result;
        }
        offset -= length;
    }
    return std::nullopt; // not reached: every covered day lies in a year of the table
}

QDate ChineseCalendar::toSolar(const LunarDate& lunar) {
    const int index = monthIndex(lunar.year, lunar.month, lunar.leap);
    // A missing leap month, a day of 0, or day 30 of a 29-day month gives an invalid date.
    if (index < 0 || lunar.day < 1 || lunar.day > lengthAt(lunar.year, index))
        return {};
    qint64 jd = newYearJulianDay(lunar.year) + lunar.day - 1;
    for (int i = 0; i < index; ++i)
        jd += lengthAt(lunar.year, i);
    const QDate date = QDate::fromJulianDay(jd);
    // The late months of the last lunar year fall after lastDay(), so they are refused here.
    return covers(date) ? date : QDate();
}

int ChineseCalendar::leapMonth(int lunarYear) {
    return inTable(lunarYear) ? row(lunarYear).leapMonth : 0;
}

int ChineseCalendar::monthLength(int lunarYear, int month, bool leap) {
    const int index = monthIndex(lunarYear, month, leap);
    return index < 0 ? 0 : lengthAt(lunarYear, index);
}

QString ChineseCalendar::monthName(int month, bool leap) {
    if (month < 1 || month > 12)
        return {};
    return (leap ? QStringLiteral("闰") : QString()) + QString::fromUtf8(kMonthNames[month - 1]);
}

QString ChineseCalendar::dayName(int day) {
    if (day < 1 || day > 30)
        return {};
    if (day == 10)
        return QStringLiteral("初十");
    if (day == 20)
        return QStringLiteral("二十");
    if (day == 30)
        return QStringLiteral("三十");
    static const char* const kTens[] = {"初", "十", "廿"};
    // Day 15 gives 十 followed by 五, and day 21 gives 廿一. The tens were returned above because day
    // % 10 − 1 would be −1 for them.
    return QString::fromUtf8(kTens[day / 10]) + QString::fromUtf8(kDigits[day % 10 - 1]);
}

QString ChineseCalendar::yearName(int lunarYear) {
    // 1984 was 甲子, the first year of a cycle.
    const int cycle = ((lunarYear - 1984) % 60 + 60) % 60;
    // For 2026 the cycle value is 42, which gives stem 2 (丙), branch 6 (午) and 马. The + 60 keeps
    // years before 1984 in 0..59, so 1983 becomes 59, which gives 癸亥.
    return QString::fromUtf8(kStems[cycle % 10]) + QString::fromUtf8(kBranches[cycle % 12]) +
           QString::fromUtf8(kAnimals[cycle % 12]) + QStringLiteral("年");
}

QString ChineseCalendar::dateText(const LunarDate& lunar) {
    return monthName(lunar.month, lunar.leap) + dayName(lunar.day);
}

QString ChineseCalendar::solarTerm(const QDate& date) {
    return covers(date) ? termName(date) : QString();
}

QStringList ChineseCalendar::festivals(const QDate& date) {
    QStringList result;
    const std::optional<LunarDate> lunar = toLunar(date);
    if (!lunar)
        return result;
    struct Festival {
        int month;
        int day;
        const char* name;
    };
    // Festivals fall in ordinary months only: 闰五月初五 is no 端午.
    static constexpr Festival kFestivals[] = {
        {1, 1, "春节"},    {1, 15, "元宵节"}, {5, 5, "端午节"}, {7, 7, "七夕"},
        {8, 15, "中秋节"}, {9, 9, "重阳节"},  {12, 8, "腊八"},  {12, 23, "小年"},
    };
    if (!lunar->leap) {
        for (const Festival& f : kFestivals)
            if (f.month == lunar->month && f.day == lunar->day)
                result << QString::fromUtf8(f.name);
    }
    // 除夕 is the eve of 春节, whether 腊月 has 29 days or 30.
    const int nextYear = lunar->year + 1;
    // Inside the table the next 正月初一 decides the date. For the last table year, the last day of
    // its ordinary 腊月 is used instead.
    if (inTable(nextYear) ? date.toJulianDay() + 1 == newYearJulianDay(nextYear)
                          : (lunar->month == 12 && !lunar->leap &&
                             lunar->day == monthLength(lunar->year, 12, false)))
        result << QStringLiteral("除夕");
    const QString term = termName(date);
    // Of the 24 terms, only these two count as festivals.
    if (term == QStringLiteral("清明") || term == QStringLiteral("冬至"))
        result << term;
    return result;
}

QDate ChineseCalendar::nextYearly(int month, int day, bool leap, const QDate& from) {
    if (!from.isValid() || month < 1 || month > 12 || day < 1 || day > 30)
        return {};
    // A date before firstDay() starts from the first table year, and a date past lastDay() has no
    // answer.
    int year = kLunarFirstYear;
    if (const std::optional<LunarDate> lunar = toLunar(from))
        year = lunar->year;
    else if (from > lastDay())
        return {};
    for (; inTable(year); ++year) {
        // A leap month asked for in a year without one falls back to the ordinary month.
        const bool inLeap = leap && leapMonth(year) == month;
        const int length = monthLength(year, month, inLeap);
        // Clamping turns day 30 of a 29-day month into 廿九. When this year's date is earlier than
        // from, or lies past lastDay(), the loop tries the next year.
        const QDate date = toSolar({year, month, std::min(day, length), inLeap});
        if (date.isValid() && date >= from)
            return date;
    }
    return {};
}
