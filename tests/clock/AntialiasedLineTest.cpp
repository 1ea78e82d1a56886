/*
 * Checks DrawAntialiasedLine against referenceLine, a slow Wu-style line with a blend that depends
 * on brightness. Lines are drawn over patterned 48×40 backgrounds, so every blended pixel depends
 * on what lay under it. Each line in kLines is drawn by both routines on copies of one background,
 * and the images are compared exactly on light and dark grounds in four colours. Further tests
 * check that a packed RGB888 image gets the same pixels, that axis-aligned and 45° lines are
 * solid, that a column's two blended pixels share the ink, and that fully transparent pixels blend
 * as magenta.
 */
#include "clock/AntialiasedLine.h"

#include <QColor>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// A plain restatement of Wu's line with the brightness blend, one generic loop over the major
// axis; slow, and written without looking at the production code's structure.
void referenceLine(QImage& img, int x0, int y0, int x1, int y1, QRgb colour) {
    // Clipping is per pixel: off-image pixels are skipped one at a time, so a line crossing the
    // edges still draws its visible part.
    auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < img.width() && y < img.height();
    };
    auto put = [&](int x, int y) {
        if (inside(x, y))
            img.setPixel(x, y, colour);
    };
    // Rec. 601 luma weights, used only to decide which of line and pixel is brighter.
    auto luma = [](const QColor& c) {
        return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue();
    };
    auto mix = [&](int x, int y, unsigned w) {
        if (!inside(x, y))
            return;
        const QColor p = img.pixelColor(x, y);
        const QColor l = QColor::fromRgb(colour);
        // When the line is lighter than the pixel, the weight flips to 255 - w, so the same w
        // blends the opposite way on light and dark grounds.
        const unsigned k = luma(l) < luma(p) ? w : 255 - w;
        auto ch = [k](int L, int P) {
            // Moves from the line channel L toward the pixel channel P by k/255 in truncating
            // unsigned arithmetic: k = 0 gives the line colour and k = 255 gives the pixel. For
            // example, L = 0, P = 240 and k = 52 give 52 × 240 / 255 = 48.
            return L < P ? L + int(k * unsigned(P - L) / 255) : P + int(k * unsigned(L - P) / 255);
        };
        img.setPixel(x, y,
                     qRgb(ch(l.red(), p.red()), ch(l.green(), p.green()), ch(l.blue(), p.blue())));
    };
    // Drawing always runs downward, so only x needs a direction (sx) below.
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    // Both endpoints are written solid and never blended.
    put(x0, y0);
    const int sx = x1 >= x0 ? 1 : -1;
    const int adx = std::abs(x1 - x0);
    const int ady = y1 - y0;
    // Horizontal, vertical and exact 45° lines need no blend: each of the n further pixels is put
    // solid, with n = max(adx, ady).
    if (ady == 0 || adx == 0 || adx == ady) {
        const int n = std::max(adx, ady);
        for (int i = 1; i <= n; ++i)
            put(x0 + (adx ? sx * i : 0), y0 + (ady ? i : 0));
        return;
    }
    const bool steep = ady > adx;
    const unsigned major = unsigned(steep ? ady : adx);
    const unsigned minor = unsigned(steep ? adx : ady);
    // The minor axis's slope as a 16-bit fraction, below 65536 here since minor < major. For the
    // "flat" line (1,10)→(45,19), major is 44, minor is 9 and inc = 589824 / 44 = 13405.
    const unsigned inc = (minor * 65536u / major) & 0xFFFFu;
    unsigned acc = 0;
    int stepped = 0;
    // The loop stops before major, so the far endpoint is left to the solid put below.
    for (unsigned i = 1; i < major; ++i) {
        // The accumulator wraps at 65536, and a wrap (next <= acc) moves the minor coordinate one
        // step. With inc 13405, step 5 gives 67025 & 0xFFFF = 1489, below the previous 53620, so
        // stepped becomes 1.
        const unsigned next = (acc + inc) & 0xFFFFu;
        if (next <= acc)
            ++stepped;
        acc = next;
        // The top 8 bits of the fraction weight the pair: 13405 >> 8 = 52 for the first flat-line
        // pixel, and its neighbour gets 255 - 52 = 203.
        const unsigned w = acc >> 8;
        if (steep) {
            const int x = x0 + sx * stepped, y = y0 + int(i);
            mix(x, y, w);
            mix(x + sx, y, 255 - w);
        } else {
            const int x = x0 + sx * int(i), y = y0 + stepped;
            mix(x, y, w);
            mix(x, y + 1, 255 - w);
        }
    }
    put(x1, y1);
}

// Uneven backgrounds, so that every blend really reads the pixel under it.
QImage background(bool light) {
    // Channels vary with x, y and x+y modulo small numbers, so neighbouring pixels differ. Light
    // grounds keep every channel between 200 and 249, and dark ones between 10 and 59.
    QImage img(48, 40, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const int base = light ? 200 : 10;
            img.setPixel(x, y,
                         qRgb(base + (x * 7) % 50, base + (y * 5) % 45, base + ((x + y) * 3) % 40));
        }
    return img;
}

struct Line {
    const char* name;
    int x0, y0, x1, y1;
};
// Lines run both ways along each major axis, plus a single point, a line crossing every edge and
// one wholly above the image; each has a name for failure messages.
const Line kLines[] = {
    {"horizontal", 3, 5, 40, 5},     {"horizontal leftward", 40, 7, 2, 7},
    {"vertical", 10, 2, 10, 35},     {"vertical upward", 12, 35, 12, 1},
    {"diagonal", 2, 2, 32, 32},      {"anti-diagonal", 40, 3, 10, 33},
    {"steep", 20, 2, 27, 37},        {"steep leftward", 30, 36, 22, 1},
    {"flat", 1, 10, 45, 19},         {"flat leftward", 45, 30, 3, 20},
    {"almost flat", 0, 0, 47, 1},    {"almost steep", 0, 0, 1, 39},
    {"single point", 9, 9, 9, 9},    {"beyond every edge", -15, -8, 60, 50},
    {"off the top", 5, -30, 30, -2},
};

TEST(DrawAntialiasedLine, MatchesTheReferencePixelForPixel) {
    // Black, white and two saturated colours, so both branches of the luma comparison occur on
    // each background.
    const QRgb colours[] = {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(220, 20, 60),
                            qRgb(0, 255, 255)};
    for (bool light : {true, false}) {
        for (QRgb colour : colours) {
            for (const Line& l : kLines) {
                QImage expected = background(light);
                // expected and actual start from identical pixels, so only the drawing routine
                // differs.
                QImage actual = expected.copy();
                referenceLine(expected, l.x0, l.y0, l.x1, l.y1, colour);
                DrawAntialiasedLine(actual, l.x0, l.y0, l.x1, l.y1, colour);
                EXPECT_EQ(actual, expected) << l.name << (light ? " on light" : " on dark")
                                            << " colour " << std::hex << colour;
            }
        }
    }
}

TEST(DrawAntialiasedLine, OtherImageFormatsGetTheSamePixels) {
    for (const Line& l : kLines) {
        QImage expected = background(false);
        // The same background in the packed 24-bit format; the line must be drawn in place without
        // changing the format, and the result must convert back to the RGB32 one.
        QImage packed = expected.convertToFormat(QImage::Format_RGB888);
        DrawAntialiasedLine(expected, l.x0, l.y0, l.x1, l.y1, qRgb(250, 250, 250));
        DrawAntialiasedLine(packed, l.x0, l.y0, l.x1, l.y1, qRgb(250, 250, 250));
        EXPECT_EQ(packed.format(), QImage::Format_RGB888) << l.name;
        EXPECT_EQ(packed.convertToFormat(QImage::Format_RGB32), expected) << l.name;
    }
}

TEST(DrawAntialiasedLine, StraightLinesAreNotBlended) {
    // kLines[0], [2], [4] and [5] are the horizontal, vertical, diagonal and anti-diagonal lines.
    for (const Line& l : {kLines[0], kLines[2], kLines[4], kLines[5]}) {
        const QImage before = background(true);
        QImage img = before.copy();
        const QRgb red = qRgb(255, 0, 0);
        DrawAntialiasedLine(img, l.x0, l.y0, l.x1, l.y1, red);
        int changed = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != before.pixel(x, y)) {
                    ++changed;
                    EXPECT_EQ(img.pixel(x, y), red) << l.name << " at " << x << "," << y;
                }
        // A solid line changes one pixel per step plus the start, for example 38 for the
        // horizontal line from x = 3 to 40. The light background never holds pure red, so every
        // drawn pixel counts as changed.
        const int length = std::max(std::abs(l.x1 - l.x0), std::abs(l.y1 - l.y0)) + 1;
        EXPECT_EQ(changed, length) << l.name;
    }
}

TEST(DrawAntialiasedLine, DarkLineFadesTowardALightBackground) {
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(qRgb(240, 240, 240));
    // The slope is 7/19; the solid endpoints in columns 0 and 19 are left out below.
    DrawAntialiasedLine(img, 0, 0, 19, 7, qRgb(0, 0, 0));
    // Each column's two blended pixels share the ink between them.
    for (int x = 1; x < 19; ++x) {
        int ink = 0;
        for (int y = 0; y < 20; ++y)
            ink += 240 - qRed(img.pixel(x, y));
        // With the reference's arithmetic, column 1 gets weight 24144 >> 8 = 94, so 240 becomes 88
        // and 151, which is 152 + 89 = 241 of ink; truncation keeps each sum near 240.
        EXPECT_NEAR(ink, 240, 4) << x;
    }
}

TEST(DrawAntialiasedLine, TransparentPixelsStandForMagenta) {
    QImage opaque = background(true);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 48; ++x)
            opaque.setPixel(x, y, qRgb(255, 0, 255));
    // The same image, but with its top ten rows fully transparent instead of magenta.
    QImage layered = opaque.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 48; ++x)
            layered.setPixel(x, y, 0u);

    // The line from (3,2) runs through those rows, so some blends there read a transparent pixel.
    DrawAntialiasedLine(opaque, 3, 2, 40, 30, qRgb(0, 0, 0));
    DrawAntialiasedLine(layered, 3, 2, 40, 30, qRgb(0, 0, 0));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x) {
            const QRgb o = opaque.pixel(x, y);
            const QRgb l = layered.pixel(x, y);
            // Pixels still magenta in the opaque draw must be transparent in the layered one. All
            // others, including blends over the transparent rows, must match the opaque result
            // exactly.
            if (o == qRgb(255, 0, 255))
                EXPECT_EQ(qAlpha(l), 0) << x << "," << y;
            else
                EXPECT_EQ(l, o) << x << "," << y;
        }
}

} // namespace
