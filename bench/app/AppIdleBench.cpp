// Measures the real program with ten clocks under Xvfb: time from start to the mapped main
// window, CPU used while idle, and resident memory.
//
//   build/bench/bench_app_idle [seconds=60] [runs=5]

#include "tests/core/ConfigBytes.h"
#include "tests/support/XSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <X11/Xlib.h>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {
QByteArray tenClockConfig() {
    ConfigBytes b;
    b.passwordHeader(0, QString()).clock(8, 0, QStringLiteral("亚洲,中国,Guangzhou 广州"), 5);
    b.i32(9);
    for (int i = 0; i < 9; ++i)
        b.clock(i - 4, 0, QStringLiteral("地区,国家,City %1").arg(i), i);
    b.i32(0).i32(0).i32(0).i32(0).i32(0).bossKey(QStringLiteral("Esc")).i32(0).i32(0);
    b.i32(0).i32(0).i32(0);
    return b.data;
}

// CPU seconds (user + system) of a process.
double cpuSeconds(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

double residentMiB(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Milliseconds from starting the program until a top-level window is mapped.
double startToMapped(XSession& x, std::unique_ptr<QProcess>& program) {
    Display* display = XOpenDisplay(x.display().toLocal8Bit().constData());
    if (!display)
        return -1;
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    QElapsedTimer clock;
    clock.start();
    program = x.startProgram();
    double ms = -1;
    while (clock.elapsed() < 30000) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && ms < 0)
                ms = clock.nsecsElapsed() / 1e6;
        }
        if (ms >= 0)
            break;
        QThread::usleep(200);
    }
    XCloseDisplay(display);
    return ms;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    qputenv("TIKKO_BIN_DIR", TIKKO_BIN_DIR);

    std::vector<double> startTimes;
    for (int i = 0; i < runs; ++i) {
        XSession x;
        QFile config(x.homeDir() + QStringLiteral("/config.bin"));
        config.open(QIODevice::WriteOnly);
        config.write(tenClockConfig());
        config.close();
        std::unique_ptr<QProcess> program;
        startTimes.push_back(startToMapped(x, program));

        if (i == runs - 1) {
            // Idle: let start-up settle, then count CPU over the window.
            QThread::sleep(3);
            const double before = cpuSeconds(program->processId());
            QThread::sleep(static_cast<unsigned long>(seconds));
            const double used = cpuSeconds(program->processId()) - before;
            std::printf("idle CPU with ten clocks: %.3f %% of one core over %d s\n",
                        100.0 * used / seconds, seconds);
            std::printf("resident memory: %.1f MiB\n", residentMiB(program->processId()));
        }
        program->terminate();
        waitForExit(*program);
    }
    std::sort(startTimes.begin(), startTimes.end());
    std::printf("start to mapped window: median %.1f ms (min %.1f, max %.1f, %d runs)\n",
                startTimes[startTimes.size() / 2], startTimes.front(), startTimes.back(), runs);
    return 0;
}
