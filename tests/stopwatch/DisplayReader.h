#pragma once
// Reads a seven-segment canvas back as text, from one pixel in the middle of every segment and
// dot, so that tests can say what the display shows.

#include <QImage>
#include <QString>
#include <atomic>
#include <memory>

namespace display {

constexpr QRgb kLit = 0xff0000c0;
constexpr QRgb kUnlit = 0xffffffff;
constexpr QRgb kBackground = 0xfff0f0f0;

// Segment middles inside a digit cell, in segment order (top, upper right, lower right, bottom,
// lower left, upper left, middle).
constexpr int kSegmentMiddle[7][2] = {{12, 2}, {21, 12}, {21, 31}, {12, 40},
                                      {2, 31}, {2, 12},  {12, 21}};
// Lit segments as bits 0..6 of the digits 0 to 9.
constexpr int kDigitBits[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};

inline QRgb pixel(const QImage& canvas, int x, int y) {
    return canvas.pixel(x, y) | 0xff000000u;
}

// '0'..'9', ' ' for a cell with every segment unlit, '?' for anything else.
inline QChar readDigit(const QImage& canvas, int x) {
    int bits = 0;
    for (int s = 0; s < 7; ++s) {
        const QRgb p = pixel(canvas, x + kSegmentMiddle[s][0], kSegmentMiddle[s][1]);
        if (p == kLit)
            bits |= 1 << s;
        else if (p != kUnlit)
            return QLatin1Char('?');
    }
    if (bits == 0)
        return QLatin1Char(' ');
    for (int d = 0; d < 10; ++d)
        if (kDigitBits[d] == bits)
            return QLatin1Char(char('0' + d));
    return QLatin1Char('?');
}

inline bool dotLit(const QImage& canvas, int x, int y) {
    return pixel(canvas, x + 3, y + 2) == kLit;
}

// "DD.HH:MM:SS.hh"; an unlit dot reads as a space.
inline QString read(const QImage& canvas) {
    QString text;
    const auto pair = [&](int x) {
        text += readDigit(canvas, x);
        text += readDigit(canvas, x + 28);
    };
    const auto point = [&](int x) { text += QLatin1Char(dotLit(canvas, x, 36) ? '.' : ' '); };
    const auto colon = [&](int x) {
        text += QLatin1Char(dotLit(canvas, x, 14) && dotLit(canvas, x, 24) ? ':' : ' ');
    };
    pair(0);
    point(56);
    pair(66);
    colon(122);
    pair(132);
    colon(188);
    pair(198);
    point(254);
    pair(264);
    return text;
}

} // namespace display

// A monotonic millisecond clock the test moves by hand; safe to read from ticker threads.
class ManualClock {
public:
    explicit ManualClock(qint64 start = 1'000'000)
        : now_(std::make_shared<std::atomic<qint64>>(start)) {}
    qint64 now() const { return now_->load(); }
    void set(qint64 ms) { now_->store(ms); }
    void advance(qint64 ms) { now_->fetch_add(ms); }
    // For TFrameStopWatch::SetClock.
    auto source() const {
        return [now = now_] { return now->load(); };
    }

private:
    std::shared_ptr<std::atomic<qint64>> now_;
};
