/*
 * Pure functions that turn a moment and a face number into what an analogue clock shows.
 * clockFields reads the date and time, HandAngle turns a 60-step dial value into an angle with its
 * cosine and sine, and HandPoint and taperedHand place points along that hand on a picture. The
 * day-line and date-description texts add lunar days, festivals and solar terms taken from
 * ChineseCalendar. The per-face tables give positions, colours and resource names.
 */
#include "clock/ClockMath.h"

#include "calendar/ChineseCalendar.h"

#include <cmath>

ClockFields clockFields(const QDateTime& clockTime) {
    const QDate date = clockTime.date();
    const QTime time = clockTime.time();
    ClockFields f;
    // Sunday 7 becomes 1 and Monday 1 becomes 2.
    f.weekday = date.dayOfWeek() % 7 + 1; // Qt counts Monday 1 .. Sunday 7
    f.day = date.day();
    f.hour = time.hour();
    f.minute = time.minute();
    return f;
}

int LocalSecond(const QDateTime& now) {
    return now.time().second();
}

HandDirection HandAngle(int v) {
    // v 0 gives 90° (up), v 15 gives 0° (right), and v 30 gives −90°, wrapped to 270°.
    int a = 90 - 6 * v;
    if (a < 0)
        a += 360;
    HandDirection d;
    d.r = static_cast<float>(a * 3.1415926535 / 180);
    d.c = static_cast<float>(std::cos(static_cast<double>(d.r)));
    d.s = static_cast<float>(std::sin(static_cast<double>(d.r)));
    return d;
}

QPoint HandPoint(int w, int h, const HandDirection& dir, int d) {
    // d × c is single precision, as the hand values are; the sum and the cut are not.
    const float dc = static_cast<float>(d) * dir.c;
    const float ds = static_cast<float>(d) * dir.s;
    // y is subtracted because image rows grow downward, and the int casts truncate toward zero.
    return QPoint(static_cast<int>(w * 0.5 + static_cast<double>(dc)),
                  static_cast<int>(h * 0.5 - static_cast<double>(ds)));
}

int HourHandValue(int hour, int minute) {
    if (hour > 12)
        hour -= 12;
    // 15:30 gives 5 × 3 + 2 = 17. Hour 12 stays 12, which gives 60 and up, and hour 0 gives 0.
    return 5 * hour + minute / 12;
}

bool TaperSpreadsInY(int v) {
    return (v >= 10 && v <= 20) || (v >= 40 && v <= 50);
}

TaperedHand taperedHand(int w, int h, int v, int length) {
    const HandDirection dir = HandAngle(v);
    TaperedHand hand;
    hand.tip = HandPoint(w, h, dir, length);
    hand.base = HandPoint(w, h, dir, kHandBase);
    hand.inner = HandPoint(w, h, dir, length - kTaperInset);
    const bool inY = TaperSpreadsInY(v);
    for (int i = 0; i < 4; ++i) {
        const int o = kTaperOffsets[i];
        // The offsets go across the hand: in y for hands near 3 or 9 o'clock, and in x for the
        // rest.
        hand.spread[i] = hand.base + (inY ? QPoint(0, o) : QPoint(o, 0));
    }
    return hand;
}

QString WeekdayText(int weekday) {
    static const char16_t* const texts[] = {u"号 星期天 ", u"号 星期一 ", u"号 星期二 ",
                                            u"号 星期三 ", u"号 星期四 ", u"号 星期五 ",
                                            u"号 星期六 "};
    if (weekday < 1 || weekday > 7)
        return QString();
    // Index weekday − 1, so 1 (Sunday) gives 星期天.
    return QString::fromUtf16(texts[weekday - 1]);
}

QString PartOfDayText(int hour) {
    // The bounds are tested in rising order, so each branch covers the hours from the previous
    // bound up to its own.
    if (hour < 6)
        return QStringLiteral("凌晨");
    if (hour < 8)
        return QStringLiteral("早晨");
    if (hour < 12)
        return QStringLiteral("上午");
    if (hour < 14)
        return QStringLiteral("中午");
    if (hour < 18)
        return QStringLiteral("下午");
    if (hour < 21)
        return QStringLiteral("晚上");
    return QStringLiteral("深夜");
}

QString DayLineText(const ClockFields& fields) {
    return QString::number(fields.day) + WeekdayText(fields.weekday) + PartOfDayText(fields.hour);
}

QString LunarDayLineText(const QDate& date) {
    const std::optional<LunarDate> lunar = ChineseCalendar::toLunar(date);
    if (!lunar)
        return QString();
    const QStringList festivals = ChineseCalendar::festivals(date);
    // Only the first festival replaces the lunar day; 春节 comes before 除夕 and the terms.
    return festivals.isEmpty() ? ChineseCalendar::dayName(lunar->day) : festivals.first();
}

QString DayLineText(const ClockFields& fields, const QDate& date) {
    const QString lunar = LunarDayLineText(date);
    return lunar.isEmpty() ? DayLineText(fields) : DayLineText(fields) + QLatin1Char(' ') + lunar;
}

QString CompactDayLineText(const ClockFields& fields, const QDate& date) {
    QString line = DayLineText(fields, date);
    // 星期天 must be replaced first, because otherwise 星期 → 周 would leave 周天 instead of 周日.
    line.replace(QStringLiteral("星期天"), QStringLiteral("周日"));
    line.replace(QStringLiteral("星期"), QStringLiteral("周"));
    return line;
}

QString DateDescription(const QDate& date) {
    // dayOfWeek() % 7 turns Sunday 7 into 0, which gives 日.
    static const char16_t weekdays[] = u"日一二三四五六";
    QString text = QStringLiteral("%1年%2月%3日 星期%4")
                       .arg(date.year())
                       .arg(date.month())
                       .arg(date.day())
                       .arg(QChar(weekdays[date.dayOfWeek() % 7]));
    const std::optional<LunarDate> lunar = ChineseCalendar::toLunar(date);
    if (!lunar)
        return text;
    text += QStringLiteral(" 农历") + ChineseCalendar::dateText(*lunar);
    QStringList marks = ChineseCalendar::festivals(date);
    // 清明 and 冬至 are festivals and solar terms at once: named once.
    const QString term = ChineseCalendar::solarTerm(date);
    // A solar term leads the list of marks.
    if (!term.isEmpty() && !marks.contains(term))
        marks.prepend(term);
    for (const QString& mark : marks)
        text += QLatin1Char(' ') + mark;
    return text;
}

QPoint DateBoxPosition(int face) {
    switch (face) {
    case 1:
        return QPoint(72, 55);
    case 2:
        return QPoint(73, 52);
    default:
        return QPoint(74, 53);
    }
}

ClockColour DateTextColour(int weekday) {
    // Weekday 1 is Sunday and 7 is Saturday, as in ClockFields.
    if (weekday == 1)
        return clockRgb(255, 0, 0);
    if (weekday == 7)
        return clockRgb(0, 0, 255);
    return clockRgb(0, 0, 0);
}

HandStyle handStyleForFace(int face) {
    HandStyle style;
    // Faces other than 6 and 9 keep the HandStyle defaults.
    if (face == 6) {
        style.second = style.minute = style.hour = clockRgb(255, 255, 255);
        style.secondLength = 40;
    } else if (face == 9) {
        style.second = clockRgb(255, 0, 0);
        style.minute = style.hour = clockRgb(0, 255, 255);
    }
    return style;
}

QString faceResourceName(int face) {
    if (face < 0 || face >= kFaceCount)
        return QString();
    // Faces are counted from 0 and resources from 1, so face 0 gives Bitmap_Clock1.
    return QStringLiteral(":/Bitmap_Clock%1").arg(face + 1);
}
