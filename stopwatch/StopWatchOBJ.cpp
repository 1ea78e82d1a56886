#include "stopwatch/StopWatchOBJ.h"

namespace {
constexpr std::uint8_t kPatterns[10] = {
    0b0111111, // 0: 0 1 2 3 4 5
    0b0000110, // 1: 1 2
    0b1011011, // 2: 0 1 3 4 6
    0b1001111, // 3: 0 1 2 3 6
    0b1100110, // 4: 1 2 5 6
    0b1101101, // 5: 0 2 3 5 6
    0b1111101, // 6: 0 2 3 4 5 6
    0b0000111, // 7: 0 1 2
    0b1111111, // 8: all
    0b1101111, // 9: 0 1 2 3 5 6
};

// A pen line from (x0, y) to (x1, y), the end point excluded.
void hline(QImage& canvas, int x0, int x1, int y, QRgb colour) {
    if (y < 0 || y >= canvas.height())
        return;
    auto* row = reinterpret_cast<QRgb*>(canvas.scanLine(y));
    for (int x = qMax(x0, 0); x < qMin(x1, canvas.width()); ++x)
        row[x] = colour;
}

void vline(QImage& canvas, int x, int y0, int y1, QRgb colour) {
    if (x < 0 || x >= canvas.width())
        return;
    y0 = qMax(y0, 0);
    y1 = qMin(y1, canvas.height());
    if (y0 >= y1)
        return;
    const qsizetype stride = canvas.bytesPerLine();
    uchar* pixel = canvas.scanLine(y0) + qsizetype(x) * qsizetype(sizeof(QRgb));
    for (int y = y0; y < y1; ++y, pixel += stride)
        *reinterpret_cast<QRgb*>(pixel) = colour;
}
} // namespace

StopWatchOBJ::StopWatchOBJ()
    : segments{{{3, 0, Horizontal},
                {19, 3, Vertical},
                {19, 22, Vertical},
                {3, 38, Horizontal},
                {0, 22, Vertical},
                {0, 3, Vertical},
                {3, 19, Horizontal}}} {}

std::uint8_t StopWatchOBJ::Pattern(int digit) {
    return digit >= 0 && digit <= 9 ? kPatterns[digit] : 0;
}

void StopWatchOBJ::DrawSegment(QImage& canvas, int x, QRgb colour, int segment) const {
    if (segment < 0 || segment >= int(segments.size()))
        return;
    const Segment& s = segments[std::size_t(segment)];
    const int sx = x + s.x;
    const int sy = s.y;
    colour |= 0xff000000u;
    if (s.orientation == Horizontal) {
        hline(canvas, sx, sx + 18, sy + 2, colour);
        hline(canvas, sx + 1, sx + 17, sy + 1, colour);
        hline(canvas, sx + 1, sx + 17, sy + 3, colour);
        hline(canvas, sx + 2, sx + 16, sy, colour);
        hline(canvas, sx + 2, sx + 16, sy + 4, colour);
    } else {
        vline(canvas, sx + 2, sy, sy + 18, colour);
        vline(canvas, sx + 1, sy + 1, sy + 17, colour);
        vline(canvas, sx + 3, sy + 1, sy + 17, colour);
        vline(canvas, sx, sy + 2, sy + 16, colour);
        vline(canvas, sx + 4, sy + 2, sy + 16, colour);
    }
}

void StopWatchOBJ::DrawDigit(QImage& canvas, int x, int digit) const {
    if (digit < -1 || digit > 9)
        return;
    const std::uint8_t lit = Pattern(digit);
    for (int s = 0; s < 7; ++s)
        DrawSegment(canvas, x, (lit >> s) & 1 ? litColour : unlitColour, s);
}

void StopWatchOBJ::DrawPair(QImage& canvas, int x, int value) const {
    if (value < 0)
        return;
    value %= 100;
    DrawDigit(canvas, x, value / 10);
    DrawDigit(canvas, x + pitch, value % 10);
}

void StopWatchOBJ::DrawDot(QImage& canvas, int x, bool lit, int y) const {
    const QRgb colour = (lit ? litColour : unlitColour) | 0xff000000u;
    hline(canvas, x + 1, x + 5, y, colour);
    for (int row = y + 1; row <= y + 3; ++row)
        hline(canvas, x, x + 6, row, colour);
    hline(canvas, x + 1, x + 5, y + 4, colour);
}

void StopWatchOBJ::DrawColon(QImage& canvas, int x, bool lit) const {
    DrawDot(canvas, x, lit, 14);
    DrawDot(canvas, x, lit, 24);
}

void StopWatchOBJ::DrawPoint(QImage& canvas, int x, bool lit) const {
    DrawDot(canvas, x, lit, 36);
}

bool StopWatchOBJ::Shows(const QImage& canvas, int x, int digit) const {
    if (digit < -1 || digit > 9)
        return false;
    const std::uint8_t lit = Pattern(digit);
    for (int s = 0; s < 7; ++s) {
        const Segment& seg = segments[std::size_t(s)];
        // A segment is always painted whole, so the middle of its centre line tells its colour.
        const QPoint middle = seg.orientation == Horizontal ? QPoint(x + seg.x + 9, seg.y + 2)
                                                            : QPoint(x + seg.x + 2, seg.y + 9);
        if (!canvas.rect().contains(middle))
            return false;
        const QRgb want = ((lit >> s) & 1 ? litColour : unlitColour) | 0xff000000u;
        if ((canvas.pixel(middle) | 0xff000000u) != want)
            return false;
    }
    return true;
}

QRegion StopWatchOBJ::DrawTime(QImage& canvas, const StopWatchPass& pass) const {
    QRegion painted;
    const auto digit = [&](int x, int d) {
        if (Shows(canvas, x, d))
            return;
        DrawDigit(canvas, x, d);
        painted += DigitRect(x);
    };
    const auto pair = [&](bool changed, int x, int value) {
        if (!changed || value < 0)
            return;
        value %= 100;
        digit(x, value / 10);
        digit(x + pitch, value % 10);
    };
    // Dots are repainted every pass but rarely change; only a changed one needs the screen.
    // A dot is always painted whole, so its middle tells its colour.
    const auto dotChanges = [&](int x, int y) {
        return QRect(0, 0, canvas.width(), canvas.height()).contains(x + 3, y + 2) &&
               (canvas.pixel(x + 3, y + 2) | 0xff000000u) != (litColour | 0xff000000u);
    };
    const auto colon = [&](int x) {
        const bool changes = dotChanges(x, 14) || dotChanges(x, 24);
        DrawColon(canvas, x, true);
        if (changes)
            painted += DotRect(x, 14).united(DotRect(x, 24));
    };
    const auto point = [&](int x) {
        const bool changes = dotChanges(x, 36);
        DrawPoint(canvas, x, true);
        if (changes)
            painted += DotRect(x, 36);
    };
    const StopWatchTime& t = pass.time;
    pair(pass.daysChanged, DaysX(), t.days);
    point(DaysPointX());
    pair(pass.hoursChanged, HoursX(), t.hours);
    colon(HoursColonX());
    pair(pass.minutesChanged, MinutesX(), t.minutes);
    colon(MinutesColonX());
    pair(pass.secondsChanged, SecondsX(), t.seconds);
    if (pass.secondsChanged)
        point(SecondsPointX());
    pair(true, HundredthsX(), t.hundredths);
    return painted;
}
