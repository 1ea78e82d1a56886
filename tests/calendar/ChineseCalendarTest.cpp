#include "calendar/ChineseCalendar.h"

#include <gtest/gtest.h>

// Expected values come from published tables (python3-lunardate, lunar-javascript, the
// calendars China issued), never from this code.

namespace {
QDate day(const char* iso) {
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

QString u(const char* text) {
    return QString::fromUtf8(text);
}
} // namespace

TEST(ChineseCalendar, ConvertsDatesBothWays) {
    const struct {
        const char* date;
        LunarDate lunar;
        const char* text;
    } cases[] = {
        {"1901-02-19", {1901, 1, 1, false}, "正月初一"},  // the first covered day
        {"1914-11-17", {1914, 10, 1, false}, "十月初一"}, // at Beijing's mean time, as then
        {"1916-02-03", {1916, 1, 1, false}, "正月初一"},
        {"1920-11-10", {1920, 10, 1, false}, "十月初一"},
        {"1978-09-03", {1978, 8, 1, false}, "八月初一"},  // new moon 00:08
        {"2018-11-07", {2018, 9, 30, false}, "九月三十"}, // new moon 2 minutes after midnight
        {"2018-11-08", {2018, 10, 1, false}, "十月初一"},
        {"2023-03-21", {2023, 2, 30, false}, "二月三十"},
        {"2023-03-22", {2023, 2, 1, true}, "闰二月初一"},
        {"2023-04-20", {2023, 3, 1, false}, "三月初一"},
        {"2025-07-24", {2025, 6, 30, false}, "六月三十"},
        {"2025-07-25", {2025, 6, 1, true}, "闰六月初一"},
        {"2025-08-23", {2025, 7, 1, false}, "七月初一"},
        {"2033-11-22", {2033, 11, 1, false}, "冬月初一"},
        {"2033-12-22", {2033, 11, 1, true}, "闰冬月初一"},
        {"2034-01-20", {2033, 12, 1, false}, "腊月初一"},
        {"2034-02-19", {2034, 1, 1, false}, "正月初一"},
        {"2024-02-09", {2023, 12, 30, false}, "腊月三十"},
        {"2026-12-13", {2026, 11, 5, false}, "冬月初五"},
        {"2027-02-05", {2026, 12, 29, false}, "腊月廿九"}, // a 腊月 of 29 days
        {"2027-02-06", {2027, 1, 1, false}, "正月初一"},   // ICU says 02-07
        {"2027-09-15", {2027, 8, 15, false}, "八月十五"},
        {"2099-12-31", {2099, 11, 20, false}, "冬月二十"}, // the last covered day
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        const std::optional<LunarDate> lunar = ChineseCalendar::toLunar(day(c.date));
        ASSERT_TRUE(lunar.has_value());
        EXPECT_EQ(*lunar, c.lunar);
        EXPECT_EQ(ChineseCalendar::dateText(*lunar), u(c.text));
        EXPECT_EQ(ChineseCalendar::toSolar(c.lunar), day(c.date));
    }
}

TEST(ChineseCalendar, CoversItsRangeAndNothingElse) {
    EXPECT_EQ(ChineseCalendar::firstDay(), day("1901-02-19"));
    EXPECT_EQ(ChineseCalendar::lastDay(), day("2099-12-31"));
    for (const char* outside : {"1901-02-18", "2100-01-01"}) {
        EXPECT_FALSE(ChineseCalendar::covers(day(outside))) << outside;
        EXPECT_FALSE(ChineseCalendar::toLunar(day(outside))) << outside;
    }
    EXPECT_FALSE(ChineseCalendar::toLunar(QDate()));
    EXPECT_FALSE(ChineseCalendar::covers(QDate()));
    // Lunar dates that do not exist, or whose day lies past the covered days.
    const LunarDate missing[] = {
        {2023, 3, 1, true},    // 2023 has 闰二月, not 闰三月
        {2026, 12, 30, false}, // its 腊月 has 29 days
        {2024, 13, 1, false},  {2024, 0, 1, false},  {2024, 1, 0, false}, {2024, 1, 31, false},
        {1900, 12, 1, false},  {2099, 12, 1, false}, {2100, 1, 1, false},
    };
    for (const LunarDate& l : missing)
        EXPECT_FALSE(ChineseCalendar::toSolar(l).isValid())
            << l.year << "-" << l.month << "-" << l.day << (l.leap ? " leap" : "");
}

TEST(ChineseCalendar, EveryCoveredDayRoundTrips) {
    // Each day follows the day before: the day number goes up by one or a month begins.
    std::optional<LunarDate> previous;
    for (QDate d = ChineseCalendar::firstDay(); d <= ChineseCalendar::lastDay(); d = d.addDays(1)) {
        const std::optional<LunarDate> lunar = ChineseCalendar::toLunar(d);
        ASSERT_TRUE(lunar) << d.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(ChineseCalendar::toSolar(*lunar), d) << d.toString(Qt::ISODate).toStdString();
        if (previous && lunar->day != 1) {
            ASSERT_EQ(lunar->day, previous->day + 1);
        }
        if (previous && lunar->day == 1) {
            ASSERT_EQ(previous->day, ChineseCalendar::monthLength(previous->year, previous->month,
                                                                  previous->leap));
        }
        previous = lunar;
    }
}

TEST(ChineseCalendar, LeapMonthsAndMonthLengths) {
    EXPECT_EQ(ChineseCalendar::leapMonth(2023), 2);
    EXPECT_EQ(ChineseCalendar::leapMonth(2025), 6);
    EXPECT_EQ(ChineseCalendar::leapMonth(2033), 11);
    EXPECT_EQ(ChineseCalendar::leapMonth(2026), 0);
    EXPECT_EQ(ChineseCalendar::leapMonth(1800), 0);
    EXPECT_EQ(ChineseCalendar::monthLength(2023, 2, true), 29);
    EXPECT_EQ(ChineseCalendar::monthLength(2023, 2, false), 30);
    EXPECT_EQ(ChineseCalendar::monthLength(2026, 12, false), 29);
    EXPECT_EQ(ChineseCalendar::monthLength(2026, 12, true), 0);
    EXPECT_EQ(ChineseCalendar::monthLength(2026, 13, false), 0);
}

TEST(ChineseCalendar, Names) {
    const char* const months[] = {"正月", "二月", "三月", "四月", "五月", "六月",
                                  "七月", "八月", "九月", "十月", "冬月", "腊月"};
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(ChineseCalendar::monthName(m, false), u(months[m - 1]));
        EXPECT_EQ(ChineseCalendar::monthName(m, true), u("闰") + u(months[m - 1]));
    }
    const char* const days[] = {"初一", "初二", "初三", "初四", "初五", "初六", "初七", "初八",
                                "初九", "初十", "十一", "十二", "十三", "十四", "十五", "十六",
                                "十七", "十八", "十九", "二十", "廿一", "廿二", "廿三", "廿四",
                                "廿五", "廿六", "廿七", "廿八", "廿九", "三十"};
    for (int d = 1; d <= 30; ++d)
        EXPECT_EQ(ChineseCalendar::dayName(d), u(days[d - 1]));
    EXPECT_TRUE(ChineseCalendar::monthName(0, false).isEmpty());
    EXPECT_TRUE(ChineseCalendar::dayName(31).isEmpty());

    const struct {
        int year;
        const char* name;
    } years[] = {{1901, "辛丑牛年"}, {1984, "甲子鼠年"}, {2023, "癸卯兔年"}, {2026, "丙午马年"},
                 {2027, "丁未羊年"}, {2043, "癸亥猪年"}, {2099, "己未羊年"}};
    for (const auto& y : years)
        EXPECT_EQ(ChineseCalendar::yearName(y.year), u(y.name)) << y.year;
}

TEST(ChineseCalendar, SolarTermsOfTwoYears) {
    // lunar-javascript's days, which the almanacs of the Purple Mountain Observatory agree with.
    const char* const terms[] = {
        "2026-01-05 小寒", "2026-01-20 大寒", "2026-02-04 立春", "2026-02-18 雨水",
        "2026-03-05 惊蛰", "2026-03-20 春分", "2026-04-05 清明", "2026-04-20 谷雨",
        "2026-05-05 立夏", "2026-05-21 小满", "2026-06-05 芒种", "2026-06-21 夏至",
        "2026-07-07 小暑", "2026-07-23 大暑", "2026-08-07 立秋", "2026-08-23 处暑",
        "2026-09-07 白露", "2026-09-23 秋分", "2026-10-08 寒露", "2026-10-23 霜降",
        "2026-11-07 立冬", "2026-11-22 小雪", "2026-12-07 大雪", "2026-12-22 冬至",
        "2027-01-05 小寒", "2027-01-20 大寒", "2027-02-04 立春", "2027-02-19 雨水",
        "2027-03-06 惊蛰", "2027-03-21 春分", "2027-04-05 清明", "2027-04-20 谷雨",
        "2027-05-06 立夏", "2027-05-21 小满", "2027-06-06 芒种", "2027-06-21 夏至",
        "2027-07-07 小暑", "2027-07-23 大暑", "2027-08-08 立秋", "2027-08-23 处暑",
        "2027-09-08 白露", "2027-09-23 秋分", "2027-10-08 寒露", "2027-10-23 霜降",
        "2027-11-07 立冬", "2027-11-22 小雪", "2027-12-07 大雪", "2027-12-22 冬至",
    };
    int found = 0;
    for (QDate d(2026, 1, 1); d.year() <= 2027; d = d.addDays(1)) {
        const QString term = ChineseCalendar::solarTerm(d);
        if (term.isEmpty())
            continue;
        ASSERT_LT(found, int(std::size(terms)));
        EXPECT_EQ(d.toString(Qt::ISODate) + u(" ") + term, u(terms[found]));
        ++found;
    }
    EXPECT_EQ(found, int(std::size(terms)));
    // Terms close to midnight, Beijing time, and those of 1914-1928, which the calendars of
    // the time reckoned at Beijing's mean time, 14 minutes behind 120°E.
    const struct {
        const char* date;
        const char* term;
    } close[] = {
        {"2021-12-21", "冬至"}, // 23:59:09
        {"2020-12-07", "大雪"}, // 00:09
        {"2008-05-21", "小满"}, // 00:01
        {"1951-12-23", "冬至"}, // 00:00:01
        {"1917-12-07", "大雪"}, // 00:01 at 120°E, 23:47 at Beijing
        {"1927-09-08", "白露"}, {"1928-06-21", "夏至"},
    };
    for (const auto& c : close) {
        EXPECT_EQ(ChineseCalendar::solarTerm(day(c.date)), u(c.term)) << c.date;
        EXPECT_TRUE(ChineseCalendar::solarTerm(day(c.date).addDays(1)).isEmpty()) << c.date;
        EXPECT_TRUE(ChineseCalendar::solarTerm(day(c.date).addDays(-1)).isEmpty()) << c.date;
    }
}

TEST(ChineseCalendar, FestivalsOfThreeYears) {
    const struct {
        int year;
        const char* days[11]; // 春节 元宵节 端午节 七夕 中秋节 重阳节 腊八 小年 除夕 清明 冬至
    } years[] = {
        {2024,
         {"2024-02-10", "2024-02-24", "2024-06-10", "2024-08-10", "2024-09-17", "2024-10-11",
          "2025-01-07", "2025-01-22", "2025-01-28", "2024-04-04", "2024-12-21"}},
        {2026,
         {"2026-02-17", "2026-03-03", "2026-06-19", "2026-08-19", "2026-09-25", "2026-10-18",
          "2027-01-15", "2027-01-30", "2027-02-05", "2026-04-05", "2026-12-22"}},
        {2033, // 闰冬月: 腊八 and 小年 fall in the ordinary 腊月 after it
         {"2033-01-31", "2033-02-14", "2033-06-01", "2033-08-01", "2033-09-08", "2033-10-01",
          "2034-01-27", "2034-02-11", "2034-02-18", "2033-04-04", "2033-12-21"}},
    };
    const char* const names[] = {"春节", "元宵节", "端午节", "七夕", "中秋节", "重阳节",
                                 "腊八", "小年",   "除夕",   "清明", "冬至"};
    for (const auto& y : years) {
        for (int i = 0; i < 11; ++i) {
            SCOPED_TRACE(y.days[i]);
            EXPECT_EQ(ChineseCalendar::festivals(day(y.days[i])), QStringList{u(names[i])});
        }
    }
    // The day before 除夕 in a 29-day 腊月, and ordinary days, have none.
    for (const char* plain : {"2027-02-04", "2026-12-13", "2023-04-06"})
        EXPECT_TRUE(ChineseCalendar::festivals(day(plain)).isEmpty()) << plain;
    // 闰五月初五 (2009) and 闰六月初七 (2025) are no festivals.
    EXPECT_TRUE(ChineseCalendar::festivals(day("2009-06-27")).isEmpty());
    EXPECT_TRUE(ChineseCalendar::festivals(day("2025-07-31")).isEmpty());
    // 腊月三十 is 除夕 too.
    EXPECT_EQ(ChineseCalendar::festivals(day("2024-02-09")), QStringList{u("除夕")});
    EXPECT_TRUE(ChineseCalendar::festivals(day("2100-01-01")).isEmpty());
}

TEST(ChineseCalendar, NextYearlyOccurrence) {
    const struct {
        int month;
        int day;
        bool leap;
        const char* from;
        const char* expected;
    } cases[] = {
        {8, 15, false, "2026-09-25", "2026-09-25"}, // on the day itself
        {8, 15, false, "2026-09-26", "2027-09-15"},
        {12, 30, false, "2026-03-01", "2027-02-05"}, // 腊月 of 29 days: 廿九, 除夕 all the same
        {12, 30, false, "2023-03-01", "2024-02-09"}, // 腊月 of 30 days
        {2, 10, true, "2023-01-01", "2023-03-31"},   // 闰二月初十 in a year that has it
        {2, 10, true, "2023-04-01", "2024-03-19"},   // 2024 has no 闰二月: the ordinary month
        {2, 10, false, "2023-03-02", "2024-03-19"},  // 二月初十 2023 was 03-01
        {6, 30, true, "2025-01-01", "2025-08-22"},   // 闰六月 of 2025 has 29 days
        {1, 1, false, "1800-01-01", "1901-02-19"},   // before the covered days: the first one
        {11, 20, false, "2099-12-01", "2099-12-31"},
        {11, 21, false, "2099-12-01", nullptr}, // past the covered days
        {1, 1, false, "2100-01-01", nullptr},
        {13, 1, false, "2026-01-01", nullptr},
        {1, 31, false, "2026-01-01", nullptr},
        {1, 0, false, "2026-01-01", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + std::to_string(c.month) + "/" +
                     std::to_string(c.day) + (c.leap ? " leap" : ""));
        const QDate next = ChineseCalendar::nextYearly(c.month, c.day, c.leap, day(c.from));
        if (c.expected)
            EXPECT_EQ(next, day(c.expected));
        else
            EXPECT_FALSE(next.isValid());
    }
}
