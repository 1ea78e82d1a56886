// The least a Qt GUI program can do on a timer: an xcb connection and a precise timer whose
// handler does nothing. What any Qt clock pays before it draws anything.
//
//   bench_qt_floor [interval ms = 1000] [seconds]
//
// A fractional interval (16.667: one frame at 60 Hz) is kept as the stopwatch keeps its pace:
// a single-shot timer set again each time for the next multiple of the interval.
// With seconds it measures its own CPU over that time, after 2 s of settling, prints it and
// ends; without, it runs until killed.
#include "stopwatch/StopWatchTime.h"

#include <QGuiApplication>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {
double cpuSeconds() {
    timespec t = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    double interval = argc > 1 ? QByteArray(argv[1]).toDouble() : 1000;
    if (!(interval > 0))
        interval = 1000;
    const int seconds = argc > 2 ? QByteArray(argv[2]).toInt() : 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    if (interval == std::floor(interval)) {
        QObject::connect(&timer, &QTimer::timeout, [] {});
        timer.start(int(interval));
    } else {
        const qint64 anchor = SteadyMilliseconds();
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            timer.start(MsUntilNextPass(anchor, interval, SteadyMilliseconds()));
        });
        timer.start(MsUntilNextPass(anchor, interval, anchor));
    }
    if (seconds > 0) {
        double from = 0;
        QTimer::singleShot(2000, [&] { from = cpuSeconds(); });
        QTimer::singleShot(2000 + seconds * 1000, [&] {
            std::printf("empty timer every %g ms: %.3f %% of one core\n", interval,
                        (cpuSeconds() - from) / seconds * 100.0);
            app.quit();
        });
    }
    return app.exec();
}
