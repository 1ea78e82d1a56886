// The least a Qt GUI program can do on a timer: an xcb connection and a precise timer whose
// handler does nothing. What any Qt clock pays before it draws anything.
//
//   bench_qt_floor [interval ms = 1000] [seconds]
//
// With seconds (10 ms: as often as a stopwatch's hundredths change) it measures its own CPU
// over that time, after 2 s of settling, prints it and ends; without, it runs until killed.
#include <QGuiApplication>
#include <QTimer>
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
    const int interval = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    const int seconds = argc > 2 ? QByteArray(argv[2]).toInt() : 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [] {});
    timer.start(interval > 0 ? interval : 1000);
    if (seconds > 0) {
        double from = 0;
        QTimer::singleShot(2000, [&] { from = cpuSeconds(); });
        QTimer::singleShot(2000 + seconds * 1000, [&] {
            std::printf("empty timer every %d ms: %.3f %% of one core\n", timer.interval(),
                        (cpuSeconds() - from) / seconds * 100.0);
            app.quit();
        });
    }
    return app.exec();
}
