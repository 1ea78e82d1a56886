// The least a Qt GUI program can do on a timer: an xcb connection and a precise timer whose
// handler does nothing. What any Qt clock pays before it draws anything.
//
//   bench_qt_floor [interval ms = 1000]     (10: as often as a stopwatch's hundredths change)
#include <QGuiApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int interval = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [] {});
    timer.start(interval > 0 ? interval : 1000);
    return app.exec();
}
