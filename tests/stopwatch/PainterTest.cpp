/*
 * Checks the drawing of the seven-segment display pixel by pixel. Expected images are built by
 * stamping small pictures of a hexagonal bar and a round-cornered dot onto a background-filled
 * canvas, using a table of segment offsets inside a cell. They are compared with what StopWatchOBJ
 * draws and with the canvas of a TFrameStopWatch. firstDifference names the first pixel that
 * differs, so each EXPECT_EQ against "" reports it on failure. Segments are numbered in the same
 * order as the reader's: top, upper right, lower right, bottom, lower left, upper left, middle.
 */
#include "stopwatch/StopWatchOBJ.h"
#include "stopwatch/TFrameStopWatch.h"
#include "tests/stopwatch/DisplayReader.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
using display::kBackground;
using display::kLit;
using display::kUnlit;

// Bars and dots as they must look, 'X' painted, '.' untouched.
const QStringList kHorizontalBar = {
    "..XXXXXXXXXXXXXX..", //
    ".XXXXXXXXXXXXXXXX.", //
    "XXXXXXXXXXXXXXXXXX", //
    ".XXXXXXXXXXXXXXXX.", //
    "..XXXXXXXXXXXXXX..",
};
// A dot is 6 wide and 5 high, with its four corners left unpainted.
const QStringList kDot = {".XXXX.", "XXXXXX", "XXXXXX", "XXXXXX", ".XXXX."};

// Turns the 18 × 5 horizontal bar into the 5 × 18 vertical one. The width comes from the first
// row, so the list must not be empty and all rows must be as long as the first.
QStringList transposed(const QStringList& rows) {
    QStringList columns;
    for (int x = 0; x < rows[0].size(); ++x) {
        QString column;
        for (const QString& row : rows)
            column += row[x];
        columns << column;
    }
    return columns;
}

// Defaults to the frame's 316 × 43. The background fill makes pixels that nobody painted differ
// from both lit and unlit ones.
QImage blank(int width = 316, int height = 43) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kBackground);
    return image;
}

// Paints the picture onto expected at (x, y) in colour.
void stamp(QImage& expected, const QStringList& picture, int x, int y, QRgb colour) {
    // Only 'X' cells are written. '.' cells keep what is already there, so the bar's cut corners
    // stay background.
    for (int row = 0; row < picture.size(); ++row)
        for (int col = 0; col < picture[row].size(); ++col)
            if (picture[row][col] == QLatin1Char('X'))
                expected.setPixel(x + col, y + row, colour);
}

// The segment table: cell offsets and whether the bar lies.
struct SegmentPlace {
    int x, y;
    bool horizontal;
};
// Example: the top bar at (3, 0) spans x 3..20 and y 0..4, so its middle (12, 2) is the reader's
// sample point. The upper right bar at (19, 3) is 5 wide and 18 high, so its middle is (21, 12).
const SegmentPlace kSegments[7] = {{3, 0, true},   {19, 3, false}, {19, 22, false}, {3, 38, true},
                                   {0, 22, false}, {0, 3, false},  {3, 19, true}};

void stampSegment(QImage& expected, int cellX, int segment, QRgb colour) {
    const SegmentPlace& s = kSegments[segment];
    // Vertical segments use the transposed bar.
    stamp(expected, s.horizontal ? kHorizontalBar : transposed(kHorizontalBar), cellX + s.x, s.y,
          colour);
}

// Digit patterns as listed for the display; "" is the blank cell.
const char* const kLitSegments[] = {"012345", "12",     "01346", "01236",   "1256",
                                    "02356",  "023456", "012",   "0123456", "012356"};

// A negative digit gives an empty list, so all seven segments are stamped unlit. Otherwise segment
// s is lit when the character '0' + s is in the digit's entry, e.g. "12" for 1.
void stampDigit(QImage& expected, int cellX, int digit) {
    const QString lit = digit < 0 ? QString() : QString::fromLatin1(kLitSegments[digit]);
    for (int s = 0; s < 7; ++s)
        stampSegment(expected, cellX, s, lit.contains(QChar('0' + s)) ? kLit : kUnlit);
}

// Describes the first differing pixel, or nothing.
std::string firstDifference(const QImage& actual, const QImage& expected) {
    // Alpha is forced to opaque on both sides, as the reader does. The scan runs row by row over
    // the expected image's size.
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if ((actual.pixel(x, y) | 0xff000000u) != (expected.pixel(x, y) | 0xff000000u))
                return QStringLiteral("pixel (%1, %2): %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y), 8, 16)
                    .arg(expected.pixel(x, y), 8, 16)
                    .toStdString();
    // Empty means every pixel matches.
    return {};
}
} // namespace

TEST(StopWatchPainter, EverySegmentIsAHexagonalBarAtItsPlace) {
    const StopWatchOBJ painter;
    for (int s = 0; s < 7; ++s) {
        SCOPED_TRACE(s);
        QImage actual = blank(60, 43);
        // An arbitrary colour, to show that the segment is painted in whatever colour is passed.
        painter.DrawSegment(actual, 30, qRgb(1, 2, 3), s);
        QImage expected = blank(60, 43);
        stampSegment(expected, 30, s, qRgb(1, 2, 3));
        EXPECT_EQ(firstDifference(actual, expected), "");
    }
}

TEST(StopWatchPainter, EveryDigitLightsItsSegmentsAndWhitensTheRest) {
    const StopWatchOBJ painter;
    // -1 is the blank cell: every segment is painted unlit white, and the reader reads it as a
    // space.
    for (int digit = -1; digit <= 9; ++digit) {
        SCOPED_TRACE(digit);
        QImage actual = blank(60, 43);
        painter.DrawDigit(actual, 5, digit);
        QImage expected = blank(60, 43);
        stampDigit(expected, 5, digit);
        EXPECT_EQ(firstDifference(actual, expected), "");
        EXPECT_EQ(display::readDigit(actual, 5), digit < 0 ? QChar(' ') : QChar('0' + digit));
    }
    // The two the eye confuses most.
    QImage seven = blank(60, 43);
    painter.DrawDigit(seven, 0, 7);
    // (12, 40) and (12, 21) are the sample points of the bottom and middle segments.
    EXPECT_EQ(display::pixel(seven, 12, 40), kUnlit) << "7 has no bottom";
    EXPECT_EQ(display::pixel(seven, 12, 21), kUnlit) << "7 has no middle";
    QImage nine = blank(60, 43);
    painter.DrawDigit(nine, 0, 9);
    EXPECT_EQ(display::pixel(nine, 12, 40), kLit) << "9 has a bottom";
}

TEST(StopWatchPainter, ValuesOutsideTheDigitsPaintNothing) {
    const StopWatchOBJ painter;
    // Values that are neither -1 nor 0..9 leave every pixel as it was, not even painting unlit
    // white.
    for (int value : {-2, 10, 99, -100}) {
        QImage image = blank(60, 43);
        painter.DrawDigit(image, 0, value);
        EXPECT_EQ(firstDifference(image, blank(60, 43)), "") << value;
    }
    QImage image = blank(60, 43);
    // A negative pair value paints nothing either.
    painter.DrawPair(image, 0, -1);
    EXPECT_EQ(firstDifference(image, blank(60, 43)), "");
}

TEST(StopWatchPainter, DotsColonsAndPoints) {
    const StopWatchOBJ painter;
    for (bool lit : {true, false}) {
        SCOPED_TRACE(lit);
        const QRgb colour = lit ? kLit : kUnlit;
        QImage actual = blank(30, 43);
        // DrawDot takes its own y. The colon's two dots sit at y 14 and 24 and the point's dot at
        // y 36, the rows the reader samples.
        painter.DrawDot(actual, 3, lit, 7);
        QImage expected = blank(30, 43);
        stamp(expected, kDot, 3, 7, colour);
        EXPECT_EQ(firstDifference(actual, expected), "");

        actual = blank(30, 43);
        painter.DrawColon(actual, 10, lit);
        expected = blank(30, 43);
        stamp(expected, kDot, 10, 14, colour);
        stamp(expected, kDot, 10, 24, colour);
        EXPECT_EQ(firstDifference(actual, expected), "");

        actual = blank(30, 43);
        painter.DrawPoint(actual, 10, lit);
        expected = blank(30, 43);
        stamp(expected, kDot, 10, 36, colour);
        EXPECT_EQ(firstDifference(actual, expected), "");
    }
}

TEST(StopWatchPainter, PaintingAtTheEdgeStaysInsideTheCanvas) {
    const StopWatchOBJ painter;
    QImage image = blank(40, 20);
    // 88 lights every segment of both digits. The pair at 30 runs off the right edge, the pair at
    // -40 starts left of the canvas, and the dot at (38, 18) crosses both the right and the bottom
    // edge.
    painter.DrawPair(image, 30, 88);
    painter.DrawPair(image, -40, 88);
    painter.DrawDot(image, 38, true, 18);
    // The visible parts are painted all the same.
    EXPECT_EQ(display::pixel(image, 9, 12), kLit);
    // (9, 12) lies in the upper right bar of the pair at -40's right digit, whose cell starts at
    // -12. (39, 19) is the dot's second row, second column.
    EXPECT_EQ(display::pixel(image, 39, 19), kLit);
}

TEST(StopWatchDisplay, LaysOutDaysToHundredthsAtTheirPlaces) {
    TFrameStopWatch frame;
    // The frame and its paint box are both exactly the canvas size.
    EXPECT_EQ(frame.size(), QSize(316, 43));
    EXPECT_EQ(frame.PaintBox1->objectName(), QStringLiteral("PaintBox1"));
    EXPECT_EQ(frame.PaintBox1->geometry(), QRect(0, 0, 316, 43));
    // Every field is shown exactly as set, digit by digit, hours of 34 included.
    frame.SetTime(12, 34, 56, 7, 89);

    QImage expected = blank();
    const int digits[] = {1, 2, 3, 4, 5, 6, 0, 7, 8, 9};
    // Pairs start at 0, 66, 132, 198 and 264, and each pair's right digit sits 28 further on.
    const int cells[] = {0, 28, 66, 94, 132, 160, 198, 226, 264, 292};
    for (int i = 0; i < 10; ++i)
        stampDigit(expected, cells[i], digits[i]);
    // The points sit at x 56 and 254 and the colons at 122 and 188, all lit.
    stamp(expected, kDot, 56, 36, kLit);
    for (int x : {122, 188}) {
        stamp(expected, kDot, x, 14, kLit);
        stamp(expected, kDot, x, 24, kLit);
    }
    stamp(expected, kDot, 254, 36, kLit);
    EXPECT_EQ(firstDifference(frame.Canvas(), expected), "");
    EXPECT_EQ(display::read(frame.Canvas()), QStringLiteral("12.34:56:07.89"));
}

TEST(StopWatchDisplay, AFreshFrameReadsZero) {
    TFrameStopWatch frame;
    EXPECT_EQ(display::read(frame.Canvas()), QStringLiteral("00.00:00:00.00"));
    EXPECT_FALSE(frame.Running());
    EXPECT_EQ(frame.Time(), StopWatchTime());
    // Zero's middle bar is unlit, so it must be white, not the background.
    for (int cell : {0, 28, 66, 94, 132, 160, 198, 226, 264, 292})
        EXPECT_EQ(display::pixel(frame.Canvas(), cell + 12, 21), kUnlit) << cell;
    // The frame's window colour is the same 240 grey as the test background.
    EXPECT_EQ(frame.palette().color(QPalette::Window), QColor(240, 240, 240));
}

TEST(StopWatchDisplay, TheWidgetShowsTheCanvas) {
    TFrameStopWatch frame;
    frame.SetTime(0, 0, 0, 8, 0);
    frame.show();
    // grab renders the widget, so this checks that what the widget paints comes from the canvas.
    const QImage grabbed = frame.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(display::read(grabbed), QStringLiteral("00.00:00:08.00"));
}
