#pragma once
// The seven-segment painter: digit geometry, colours, and pen lines pixel by pixel.

#include "stopwatch/StopWatchTime.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QRgb>
#include <array>
#include <cstdint>

class StopWatchOBJ {
public:
    enum Orientation : std::uint8_t { Horizontal = 1, Vertical = 2 };
    struct Segment {
        qint32 x;
        qint32 y;
        Orientation orientation;
    };

    StopWatchOBJ();

    // Paints on an image of Format_RGB32 or Format_ARGB32; pixels outside it are skipped.
    // Positions are in logical pixels: a canvas with a device pixel ratio above 1 (HiDPI) gets
    // the same shapes at its own resolution.
    void DrawSegment(QImage& canvas, int x, QRgb colour, int segment) const;
    // Digits 0 to 9 light their pattern; -1 paints all seven unlit; anything else nothing.
    void DrawDigit(QImage& canvas, int x, int digit) const;
    // The last two decimal digits of value (days beyond 99 wrap): tens at x, units at x + pitch.
    void DrawPair(QImage& canvas, int x, int value) const;
    void DrawDot(QImage& canvas, int x, bool lit, int y) const;
    void DrawColon(QImage& canvas, int x, bool lit) const;
    void DrawPoint(QImage& canvas, int x, bool lit) const;

    // The display DD.HH:MM:SS.hh with all dots lit: the pairs flagged as changed, the hundredths,
    // the point after the days and both colons; the point after the seconds when they changed.
    // A digit or dot the canvas already shows is left alone. Returns the area whose pixels
    // changed: in most passes the last digit alone.
    QRegion DrawTime(QImage& canvas, const StopWatchPass& pass) const;

    // x of each pair and dot; every pair after a dot starts a group gap after it.
    int DaysX() const { return 0; }
    int DaysPointX() const { return DaysX() + 2 * pitch; }
    int HoursX() const { return DaysPointX() + groupGap; }
    int HoursColonX() const { return HoursX() + 2 * pitch; }
    int MinutesX() const { return HoursColonX() + groupGap; }
    int MinutesColonX() const { return MinutesX() + 2 * pitch; }
    int SecondsX() const { return MinutesColonX() + groupGap; }
    int SecondsPointX() const { return SecondsX() + 2 * pitch; }
    int HundredthsX() const { return SecondsPointX() + groupGap; }

    // Where each of those paints, for repainting the widget.
    static QRect DigitRect(int x) { return QRect(x, 0, kCellWidth, kCellHeight); }
    // True when the cell at x shows exactly this digit (-1: all unlit).
    bool Shows(const QImage& canvas, int x, int digit) const;
    static QRect DotRect(int x, int y) { return QRect(x, y, 6, 5); }

    static constexpr int kCellWidth = 24;
    static constexpr int kCellHeight = 43;

    std::array<Segment, 7> segments;
    QRgb litColour = qRgb(0, 0, 192);
    QRgb unlitColour = qRgb(255, 255, 255);
    qint32 pitch = 28;
    qint32 groupGap = 10;

    // Lit segments of digit d as bits 0..6.
    static std::uint8_t Pattern(int digit);
};
