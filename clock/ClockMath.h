#pragma once
// The arithmetic of an analogue clock face: the values read from it, hand geometry
// and the texts and places that depend on them. Everything takes the moment as a parameter.

#include <QDateTime>
#include <QPoint>
#include <QString>
#include <cstdint>

// 0xAARRGGBB, the layout of QRgb (this library has no QtGui).
using ClockColour = uint32_t;
constexpr ClockColour clockRgb(int r, int g, int b) {
    return 0xff000000u | (uint32_t(r & 0xff) << 16) | (uint32_t(g & 0xff) << 8) |
           uint32_t(b & 0xff);
}
// Face pictures use it for everything that is not painted.
inline constexpr ClockColour kTransparentColour = clockRgb(255, 0, 255);

inline constexpr int kFaceSize = 120;
inline constexpr int kFaceCount = 10;
inline constexpr int kDateBoxWidth = 18;
inline constexpr int kDateBoxHeight = 14;

struct ClockFields {
    int weekday = 1; // 1 Sunday .. 7 Saturday
    int day = 1;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
};
ClockFields clockFields(const QDateTime& clockTime);
// The second of the computer's own clock: the same in every zone.
int LocalSecond(const QDateTime& now);

struct HandDirection {
    float r = 0; // radians, counter-clockwise from three o'clock
    float c = 0;
    float s = 0;
};
// The direction of a hand standing at v on the 60-step dial (v = 0 up, 15 right).
HandDirection HandAngle(int v);
// The point at distance d along a hand, on a picture of width w and height h.
QPoint HandPoint(int w, int h, const HandDirection& dir, int d);
// 5 × (hour mod 12, 12 kept as 12) + minute / 12.
int HourHandValue(int hour, int minute);
// A hand near the horizontal (v in 10..20 or 40..50) spreads its taper in y, others in x.
bool TaperSpreadsInY(int v);

inline constexpr int kHandBase = 5;
inline constexpr int kTaperInset = 4;
inline constexpr int kTaperOffsets[4] = {-2, -1, 1, 2};

struct TaperedHand {
    QPoint tip;
    QPoint base;
    QPoint inner;     // where the four taper lines start
    QPoint spread[4]; // where they end, next to the base
};
TaperedHand taperedHand(int w, int h, int v, int length);

QString WeekdayText(int weekday);
QString PartOfDayText(int hour);
// "6号 星期一 上午"
QString DayLineText(const ClockFields& fields);
// The day line with the lunar calendar: "6号 星期六 上午 初一", the festival in place of the
// lunar day ("6号 星期六 上午 春节"); the plain line outside the calendar's range.
QString DayLineText(const ClockFields& fields, const QDate& date);
// The same with the weekday as "周六", for fonts too wide for the whole line.
QString CompactDayLineText(const ClockFields& fields, const QDate& date);
// The lunar part of that line: the day's festival, else its lunar day; empty out of range.
QString LunarDayLineText(const QDate& date);
// The whole date: "2027年2月6日 星期六 农历正月初一 春节", with the solar term that begins
// that day and the festivals; without the lunar part outside the calendar's range.
QString DateDescription(const QDate& date);

// Where the date box is copied onto the face.
QPoint DateBoxPosition(int face);
// Colour of the day number in the date box: red on Sundays, blue on Saturdays.
ClockColour DateTextColour(int weekday);

struct HandStyle {
    ClockColour second = clockRgb(220, 20, 60);
    ClockColour minute = clockRgb(0, 0, 0);
    ClockColour hour = clockRgb(0, 0, 0);
    int secondLength = 35;
    int minuteLength = 39;
    int hourLength = 28;
};
// The construction values, changed for the faces that need other hands (6 dark, 9 red/cyan).
HandStyle handStyleForFace(int face);

// "Bitmap_Clock1" .. "Bitmap_Clock10" for faces 0..9, empty for any other number.
QString faceResourceName(int face);
