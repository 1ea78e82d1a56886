/*
 * Draws a one-pixel antialiased line into a QImage using Wu's algorithm with a 16-bit fixed-point
 * error. Canvas wraps the image: it skips points outside it, reads and writes the two 32-bit
 * formats in place, maps fully transparent pixels to and from kTransparentColour, and mixes the
 * line colour with the old pixel. DrawAntialiasedLine orders the ends by y and draws horizontal,
 * vertical and 45° lines solid. Any other slope is stepped along its major axis, and each step
 * shades two neighbouring pixels.
 */
#include "clock/AntialiasedLine.h"

#include "clock/ClockMath.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

double brightness(QRgb c) {
    return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
}

int blendChannel(int line, int pixel, int weight) {
    if (line < pixel)
        return line + weight * (pixel - line) / 255;
    return pixel + weight * (line - pixel) / 255;
}

class Canvas {
public:
    Canvas(QImage& image, QRgb colour)
        : image_(image), colour_(colour | 0xff000000u), lineBrightness_(brightness(colour_)),
          transparency_(image.hasAlphaChannel()),
          direct_(image.format() == QImage::Format_RGB32 ||
                  image.format() == QImage::Format_ARGB32_Premultiplied) {}

    void paint(int x, int y) {
        if (inside(x, y))
            store(x, y, colour_);
    }

    void blend(int x, int y, int w) {
        if (!inside(x, y))
            return;
        const QRgb old = load(x, y);
        // blendChannel measures from the smaller value, so w is inverted when the line is the
        // brighter of the two.
        const int weight = lineBrightness_ < brightness(old) ? w : 255 - w;
        store(x, y,
              qRgb(blendChannel(qRed(colour_), qRed(old), weight),
                   blendChannel(qGreen(colour_), qGreen(old), weight),
                   blendChannel(qBlue(colour_), qBlue(old), weight)));
    }

private:
    bool inside(int x, int y) const {
        return x >= 0 && y >= 0 && x < image_.width() && y < image_.height();
    }
    // The clock's own formats are read in place; any other goes through QImage's accessors.
    QRgb load(int x, int y) const {
        const QRgb stored = direct_ ? reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x]
                                    : image_.pixel(x, y);
        // A fully transparent pixel is read as kTransparentColour, and store() writes that colour
        // back as 0.
        return transparency_ && qAlpha(stored) == 0 ? kTransparentColour : stored;
    }
    void store(int x, int y, QRgb c) {
        const QRgb stored = transparency_ && c == kTransparentColour ? 0u : c;
        if (direct_)
            reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = stored;
        else
            image_.setPixel(x, y, stored);
    }

    QImage& image_;
    const QRgb colour_;
    const double lineBrightness_;
    const bool transparency_;
    const bool direct_;
};

} // namespace

void DrawAntialiasedLine(QImage& image, int x0, int y0, int x1, int y1, QRgb colour) {
    Canvas canvas(image, colour);
    // After the swap, y only increases, and only the x direction can be negative.
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    canvas.paint(x0, y0);

    int dx = x1 - x0;
    const int xStep = dx >= 0 ? 1 : -1;
    dx = std::abs(dx);
    const int dy = y1 - y0;

    if (dy == 0) {
        for (int i = 0; i < dx; ++i) {
            x0 += xStep;
            canvas.paint(x0, y0);
        }
        return;
    }
    if (dx == 0) {
        for (int i = 0; i < dy; ++i)
            canvas.paint(x0, ++y0);
        return;
    }
    if (dx == dy) {
        for (int i = 0; i < dy; ++i) {
            x0 += xStep;
            canvas.paint(x0, ++y0);
        }
        return;
    }

    uint16_t error = 0;
    if (dy > dx) {
        // The increment is dx/dy as a 16-bit fraction: dx 3 and dy 10 give 19660. The error wraps
        // past 65536 about every 3.3 rows, and each wrap moves x one step.
        const auto increment = static_cast<uint16_t>((uint32_t(dx) << 16) / uint32_t(dy));
        // Only the dy − 1 inner rows are blended; both ends are painted solid.
        for (int i = 0; i < dy - 1; ++i) {
            const uint16_t before = error;
            error = static_cast<uint16_t>(error + increment);
            if (error <= before)
                x0 += xStep;
            ++y0;
            // The error's high byte splits the shading between this pixel and its neighbour in the
            // step direction.
            const int w = error >> 8;
            canvas.blend(x0, y0, w);
            canvas.blend(x0 + xStep, y0, 255 - w);
        }
    } else {
        const auto increment = static_cast<uint16_t>((uint32_t(dy) << 16) / uint32_t(dx));
        for (int i = 0; i < dx - 1; ++i) {
            const uint16_t before = error;
            error = static_cast<uint16_t>(error + increment);
            // A wrap of the error, shown by it not growing, moves y down one row.
            if (error <= before)
                ++y0;
            x0 += xStep;
            const int w = error >> 8;
            canvas.blend(x0, y0, w);
            canvas.blend(x0, y0 + 1, 255 - w);
        }
    }
    canvas.paint(x1, y1);
}
