// The cost of a clock face's redraw: the per-second path (cached minute: copy and one hand),
// a minute change (face, date box, two tapered hands, mask) and the paint of the result.

#include "clock/AntialiasedLine.h"
#include "clock/TFrameClock.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

ClockRecord localClock(int face) {
    ClockRecord r;
    r.zoneHours = 8;
    r.face = face;
    return r;
}

const QDate kDay(2025, 1, 6);

void BM_RedrawCachedMinute(benchmark::State& state) {
    TFrameClock frame;
    frame.SetupClock(localClock(int(state.range(0))));
    frame.Redraw(QDateTime(kDay, QTime(10, 10, 0)));
    int second = 1;
    for (auto _ : state) {
        frame.Redraw(QDateTime(kDay, QTime(10, 10, second)));
        second = second % 59 + 1;
    }
}
BENCHMARK(BM_RedrawCachedMinute)->Arg(5)->Arg(6);

void BM_RedrawMinuteChange(benchmark::State& state) {
    TFrameClock frame;
    frame.SetupClock(localClock(int(state.range(0))));
    int minute = 0;
    for (auto _ : state) {
        frame.Redraw(QDateTime(kDay, QTime(10, minute, 30)));
        minute = (minute + 1) % 60;
    }
}
BENCHMARK(BM_RedrawMinuteChange)->Arg(5)->Arg(6);

// What PaintBox1's paint event does: the face, transparent around the dial, over the grey.
void BM_PaintFace(benchmark::State& state) {
    TFrameClock frame;
    frame.SetupClock(localClock(5));
    frame.Redraw(QDateTime(kDay, QTime(10, 10, 0)));
    QImage backing(140, 178, QImage::Format_ARGB32_Premultiplied);
    backing.fill(QColor(240, 240, 240));
    for (auto _ : state) {
        QPainter p(&backing);
        p.drawImage(QRect(10, 10, 120, 120), frame.WorkingImage(), frame.WorkingImage().rect());
    }
}
BENCHMARK(BM_PaintFace);

// A whole second of a main window with ten clocks: every frame redraws, then the event loop
// paints and flushes the coalesced update.
void BM_TenFramesTick(benchmark::State& state) {
    QWidget window;
    window.resize(10 * 140, 178);
    for (int i = 0; i < 10; ++i) {
        auto* frame = new TFrameClock(&window);
        frame->move(i * 140, 0);
        frame->SetupClock(localClock(i));
    }
    window.show();
    const auto frames = window.findChildren<TFrameClock*>();
    int second = 0;
    for (auto _ : state) {
        const QDateTime now(kDay, QTime(10, 10, second));
        for (TFrameClock* frame : frames)
            frame->Redraw(now);
        QCoreApplication::processEvents();
        second = (second + 1) % 60;
    }
}
BENCHMARK(BM_TenFramesTick);

void BM_SecondHandLine(benchmark::State& state) {
    QImage img(120, 120, QImage::Format_ARGB32_Premultiplied);
    img.fill(0xfff8f8f8u);
    int v = 0;
    for (auto _ : state) {
        const HandDirection d = HandAngle(v);
        const QPoint tip = HandPoint(120, 120, d, 35);
        const QPoint base = HandPoint(120, 120, d, 5);
        DrawAntialiasedLine(img, tip.x(), tip.y(), base.x(), base.y(), qRgb(220, 20, 60));
        v = (v + 7) % 60;
    }
}
BENCHMARK(BM_SecondHandLine);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
