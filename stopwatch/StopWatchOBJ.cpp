#include "stopwatch/StopWatchOBJ.h"

#include <cmath>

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

// Fills the pixels whose centres lie in box (logical pixels) with its four corners cut off at
// 45 degrees, cut pixels deep: a segment is a box 5 wide with cuts of 2.5, a dot a box 6 × 5 with
// cuts of 1.5. At 100 % this gives the pen lines of the seven-segment display pixel for pixel;
// on a HiDPI canvas the same shapes at the canvas's resolution, not its pixels repeated.
void fillCutBox(QImage& canvas, const QRectF& box, qreal cut, QRgb colour) {
    constexpr qreal kEdge = 1e-9; // a centre on the edge belongs to the shape, on either side
    const qreal ratio = canvas.devicePixelRatio();
    const int top = qMax(int(std::ceil(box.top() * ratio - 0.5 - kEdge)), 0);
    const int bottom =
        qMin(int(std::floor(box.bottom() * ratio - 0.5 + kEdge)), canvas.height() - 1);
    for (int y = top; y <= bottom; ++y) {
        const qreal centre = (y + 0.5) / ratio;
        const qreal inset = qMax<qreal>(0, cut - qMin(centre - box.top(), box.bottom() - centre));
        const int left = qMax(int(std::ceil((box.left() + inset) * ratio - 0.5 - kEdge)), 0);
        const int right =
            qMin(int(std::floor((box.right() - inset) * ratio - 0.5 + kEdge)), canvas.width() - 1);
        auto* row = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        for (int x = left; x <= right; ++x)
            row[x] = colour;
    }
}

// The canvas pixel under the middle of a logical pixel.
QPoint devicePixel(const QImage& canvas, QPoint logical) {
    const qreal ratio = canvas.devicePixelRatio();
    return QPoint(int((logical.x() + 0.5) * ratio), int((logical.y() + 0.5) * ratio));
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
    const QSizeF size = s.orientation == Horizontal ? QSizeF(18, 5) : QSizeF(5, 18);
    fillCutBox(canvas, QRectF(QPointF(sx, sy), size), 2.5, colour | 0xff000000u);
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
    fillCutBox(canvas, QRectF(x, y, 6, 5), 1.5, (lit ? litColour : unlitColour) | 0xff000000u);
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
        const QPoint pixel = devicePixel(canvas, middle);
        if (!canvas.rect().contains(pixel))
            return false;
        const QRgb want = ((lit >> s) & 1 ? litColour : unlitColour) | 0xff000000u;
        if ((canvas.pixel(pixel) | 0xff000000u) != want)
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
        const QPoint pixel = devicePixel(canvas, QPoint(x + 3, y + 2));
        return canvas.rect().contains(pixel) &&
               (canvas.pixel(pixel) | 0xff000000u) != (litColour | 0xff000000u);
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
