/*
 * Checks the pure clock arithmetic and text: weekday numbering, hand angles and the truncated
 * pixel points they give, and the hour hand's value in fifths. It also covers the tapered hand's
 * spread axis, the Chinese day line and its parts of day, and the date box's place and colour.
 * Per-face hand styles, face resource names, and the full and lunar date descriptions are covered
 * too. All times are local QDateTime values built by at().
 */
#include "clock/ClockMath.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Local wall time; seconds default to 0.
QDateTime at(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

TEST(ClockFields, WeekdaysCountFromSunday) {
    for (int i = 0; i < 7; ++i) // 5 January 2025 was a Sunday
        EXPECT_EQ(clockFields(at(2025, 1, 5 + i, 12, 0)).weekday, i + 1);
    EXPECT_EQ(LocalSecond(at(2025, 1, 5, 12, 0, 47)), 47);
}

TEST(HandAngle, CountsCounterClockwiseFromThreeOClock) {
    constexpr float pi = 3.1415926535f;
    struct Case {
        int v;
        float r, c, s;
    };
    // r is in radians counter-clockwise from three o'clock, within [0, 2π). Each unit turns π/30
    // clockwise from straight up, so v = 5 gives π/2 − π/6 = π/3, and 60 wraps back to π/2. c and
    // s are its cosine and sine.
    const Case cases[] = {
        {0, pi / 2, 0, 1}, {15, 0, 1, 0},      {30, 3 * pi / 2, 0, -1},
        {45, pi, -1, 0},   {60, pi / 2, 0, 1}, {5, pi / 3, 0.5f, 0.8660254f},
    };
    for (const Case& c : cases) {
        const HandDirection d = HandAngle(c.v);
        EXPECT_NEAR(d.r, c.r, 1e-5) << c.v;
        EXPECT_NEAR(d.c, c.c, 1e-6) << c.v;
        EXPECT_NEAR(d.s, c.s, 1e-6) << c.v;
    }
}

TEST(HandAngle, TwelveAndMidnightPointStraightUp) {
    // Noon gives 60 and midnight 0, which HandAngle maps to the same direction.
    EXPECT_EQ(HourHandValue(12, 0), 60);
    EXPECT_EQ(HourHandValue(0, 0), 0);
    const HandDirection noon = HandAngle(HourHandValue(12, 0));
    const HandDirection midnight = HandAngle(HourHandValue(0, 0));
    EXPECT_EQ(noon.r, midnight.r);
    EXPECT_EQ(noon.c, midnight.c);
    // Points are measured from the centre (60, 60) of the 120×120 box, with y growing downward: a
    // length of 28 straight up gives y = 60 − 28 = 32, and a length of 5 gives 55.
    const QPoint tip = HandPoint(120, 120, noon, 28);
    const QPoint base = HandPoint(120, 120, noon, 5);
    EXPECT_EQ(tip.x(), base.x());
    EXPECT_EQ(tip.y(), 32);
    EXPECT_EQ(base.y(), 55);
}

TEST(HandPoint, CutsTowardZero) {
    // cos of a single-precision 90° is a hair below zero, so x falls to 59, not 60.
    EXPECT_EQ(HandPoint(120, 120, HandAngle(0), 39), QPoint(59, 21));
    // 60 + 39 = 99 at three o'clock; at nine o'clock, 60 − 35 = 25.
    EXPECT_EQ(HandPoint(120, 120, HandAngle(15), 39), QPoint(99, 60));
    EXPECT_EQ(HandPoint(120, 120, HandAngle(45), 35), QPoint(25, 60));
    // 60 + 35 × cos 84° = 63.66; 60 - 35 × sin 84° = 25.19
    EXPECT_EQ(HandPoint(120, 120, HandAngle(1), 35), QPoint(63, 25));
}

TEST(HourHandValue, AddsTheFifthsOfTheHour) {
    // Hours after noon count from 1 again, five units each, plus one unit per full 12 minutes. So
    // 15:30 gives 3 × 5 + 30 / 12 = 17, 23:59 gives 55 + 4 = 59, and 13:12 gives 5 + 1 = 6.
    EXPECT_EQ(HourHandValue(15, 30), 17);
    EXPECT_EQ(HourHandValue(23, 59), 59);
    EXPECT_EQ(HourHandValue(11, 11), 55);
    EXPECT_EQ(HourHandValue(13, 12), 6);
}

TEST(TaperedHand, SpreadsInYNearTheHorizontal) {
    struct Case {
        int v;
        bool inY;
    };
    // Values from 10 to 20 and from 40 to 50, within five units of three or nine o'clock, spread
    // the taper in y. The rest, including the edges 9, 21, 39 and 51, spread it in x.
    const Case cases[] = {{9, false},  {10, true}, {15, true}, {20, true},  {21, false},
                          {39, false}, {40, true}, {50, true}, {51, false}, {0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(TaperSpreadsInY(c.v), c.inY) << c.v;
        const TaperedHand hand = taperedHand(120, 120, c.v, 39);
        for (int i = 0; i < 4; ++i) {
            // Each of the four spread points lies kTaperOffsets[i] from the base along one axis
            // only.
            const QPoint offset = hand.spread[i] - hand.base;
            const int o = kTaperOffsets[i];
            EXPECT_EQ(offset, c.inY ? QPoint(0, o) : QPoint(o, 0)) << c.v;
        }
        // For a hand of length 39, the inner point sits at length 35 in the same direction.
        EXPECT_EQ(hand.inner, HandPoint(120, 120, HandAngle(c.v), 35)) << c.v;
    }
}

TEST(DayLine, ReadsDayWeekdayAndPartOfDay) {
    // The line reads "<day>号 <weekday> <part of day>", with Sunday written 星期天 here.
    EXPECT_EQ(DayLineText(clockFields(at(2025, 1, 6, 9, 15))), QStringLiteral("6号 星期一 上午"));
    EXPECT_EQ(DayLineText(clockFields(at(2025, 1, 5, 0, 0))), QStringLiteral("5号 星期天 凌晨"));
    EXPECT_EQ(DayLineText(clockFields(at(2025, 1, 11, 23, 59))),
              QStringLiteral("11号 星期六 深夜"));
    // WeekdayText carries the 号 after the day and a space on either side, so callers add only the
    // day before it and the part of day after.
    const char16_t* const weekdays[] = {u"号 星期天 ", u"号 星期一 ", u"号 星期二 ", u"号 星期三 ",
                                        u"号 星期四 ", u"号 星期五 ", u"号 星期六 "};
    for (int w = 1; w <= 7; ++w)
        EXPECT_EQ(WeekdayText(w), QString::fromUtf16(weekdays[w - 1]));
}

TEST(DayLine, PartOfDayChangesAtItsHours) {
    struct Case {
        int hour, minute;
        const char16_t* ending;
    };
    // Each part of day starts on the hour: 凌晨 before 6, 早晨 from 6, 上午 from 8, 中午 from 12, 下午 from
    // 14, 晚上 from 18 and 深夜 from 21. Every case is the last minute before a change or the first
    // after it.
    const Case cases[] = {
        {5, 59, u"凌晨"},  {6, 0, u"早晨"},  {7, 59, u"早晨"},  {8, 0, u"上午"},
        {11, 59, u"上午"}, {12, 0, u"中午"}, {13, 59, u"中午"}, {14, 0, u"下午"},
        {17, 59, u"下午"}, {18, 0, u"晚上"}, {20, 59, u"晚上"}, {21, 0, u"深夜"},
    };
    for (const Case& c : cases) {
        const QString line = DayLineText(clockFields(at(2025, 1, 6, c.hour, c.minute)));
        EXPECT_TRUE(line.endsWith(QString::fromUtf16(c.ending))) << c.hour << ":" << c.minute;
    }
}

TEST(DateBox, PlaceAndColourDependOnFaceAndWeekday) {
    // Faces 1 and 2 put the box elsewhere; the other faces tested share (74, 53).
    EXPECT_EQ(DateBoxPosition(1), QPoint(72, 55));
    EXPECT_EQ(DateBoxPosition(2), QPoint(73, 52));
    for (int face : {0, 3, 5, 6, 9})
        EXPECT_EQ(DateBoxPosition(face), QPoint(74, 53)) << face;
    // Weekday 1 (Sunday) gives red and 7 (Saturday) gives blue; the days between give black.
    EXPECT_EQ(DateTextColour(1), clockRgb(255, 0, 0));
    EXPECT_EQ(DateTextColour(7), clockRgb(0, 0, 255));
    for (int w = 2; w <= 6; ++w)
        EXPECT_EQ(DateTextColour(w), clockRgb(0, 0, 0)) << w;
}

TEST(HandStyle, FacesSixAndNineChangeTheHands) {
    // Face 0 has the ordinary hands. Faces 6 and 9 change the colours, and face 6 also lengthens
    // the second hand from 35 to 40.
    const HandStyle plain = handStyleForFace(0);
    EXPECT_EQ(plain.second, clockRgb(220, 20, 60));
    EXPECT_EQ(plain.minute, clockRgb(0, 0, 0));
    EXPECT_EQ(plain.hour, clockRgb(0, 0, 0));
    EXPECT_EQ(plain.secondLength, 35);
    EXPECT_EQ(plain.minuteLength, 39);
    EXPECT_EQ(plain.hourLength, 28);

    const HandStyle dark = handStyleForFace(6);
    EXPECT_EQ(dark.second, clockRgb(255, 255, 255));
    EXPECT_EQ(dark.minute, clockRgb(255, 255, 255));
    EXPECT_EQ(dark.hour, clockRgb(255, 255, 255));
    EXPECT_EQ(dark.secondLength, 40);

    const HandStyle neon = handStyleForFace(9);
    EXPECT_EQ(neon.second, clockRgb(255, 0, 0));
    EXPECT_EQ(neon.minute, clockRgb(0, 255, 255));
    EXPECT_EQ(neon.hour, clockRgb(0, 255, 255));
    EXPECT_EQ(neon.secondLength, 35);
}

TEST(FaceResource, NamesFacesZeroToNine) {
    // Face numbers start at 0, but the resource suffix starts at 1; out-of-range numbers give an
    // empty name.
    EXPECT_EQ(faceResourceName(0), QStringLiteral(":/Bitmap_Clock1"));
    EXPECT_EQ(faceResourceName(9), QStringLiteral(":/Bitmap_Clock10"));
    EXPECT_TRUE(faceResourceName(-1).isEmpty());
    EXPECT_TRUE(faceResourceName(10).isEmpty());
}

} // namespace

// Lunar dates, festivals and solar terms as the published calendar has them.
TEST(DateDescription, GivesTheWholeDateWithTheLunarOne) {
    // Unlike the day line, this writes Sunday as 星期日. The lunar part is 农历 plus month and day,
    // with 闰 marking a leap month, and a festival or solar term comes last when the date has one.
    const struct {
        QDate date;
        const char16_t* want;
    } cases[] = {
        {QDate(2027, 2, 6), u"2027年2月6日 星期六 农历正月初一 春节"},
        {QDate(2027, 2, 5), u"2027年2月5日 星期五 农历腊月廿九 除夕"},
        {QDate(2026, 12, 13), u"2026年12月13日 星期日 农历冬月初五"},
        {QDate(2023, 3, 22), u"2023年3月22日 星期三 农历闰二月初一"},
        {QDate(2027, 2, 4), u"2027年2月4日 星期四 农历腊月廿八 立春"},
        // A solar term that is a festival as well is named once.
        {QDate(2026, 12, 22), u"2026年12月22日 星期二 农历冬月十四 冬至"},
        {QDate(2026, 4, 5), u"2026年4月5日 星期日 农历二月十八 清明"},
        {QDate(2026, 9, 25), u"2026年9月25日 星期五 农历八月十五 中秋节"},
        // Outside the calendar's range the date stands alone.
        {QDate(1900, 1, 1), u"1900年1月1日 星期一"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateDescription(c.date), QString::fromUtf16(c.want))
            << c.date.toString(Qt::ISODate).toStdString();
}

// With a date, the festival (春节, 除夕, 小年) takes the place of the lunar day name when there is one.
// Outside the calendar's range nothing is added.
TEST(DayLine, WithTheLunarDayOrTheFestivalInItsPlace) {
    const struct {
        QDateTime when;
        const char16_t* want;
    } cases[] = {
        {at(2027, 2, 6, 10, 50), u"6号 星期六 上午 春节"},
        {at(2026, 12, 13, 9, 15), u"13号 星期天 上午 初五"},
        {at(2023, 3, 22, 21, 0), u"22号 星期三 深夜 初一"},
        {at(2027, 2, 5, 18, 0), u"5号 星期五 晚上 除夕"},
        {at(2027, 1, 30, 14, 0), u"30号 星期六 下午 小年"},
        {at(2026, 12, 20, 14, 0), u"20号 星期天 下午 十二"},
        {at(1900, 1, 1, 14, 0), u"1号 星期一 下午"},
    };
    // The two-argument DayLineText, given the date of the same QDateTime.
    for (const auto& c : cases)
        EXPECT_EQ(DayLineText(clockFields(c.when), c.when.date()), QString::fromUtf16(c.want))
            << c.when.toString(Qt::ISODate).toStdString();
}
