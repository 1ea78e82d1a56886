// Measures a desktop clock under Xvfb: time from start to its mapped window, CPU used while
// idle, and resident memory. Compares TikkoTimer with ten clocks against ten xclock processes
// and GNOME Clocks, each on a display of its own.
//
//   build/bench/bench_app_idle [tikko|xclock|gnome-clocks] [seconds=60] [runs=5]

#include "tests/core/ConfigBytes.h"
#include "tests/support/XSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <X11/Xlib.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {
using Processes = std::vector<std::unique_ptr<QProcess>>;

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

QList<QByteArray> procFields(qint64 pid, const char* file) {
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split('\n') : QList<QByteArray>();
}

// CPU seconds (user + system) of the processes.
double cpuSeconds(const Processes& ps) {
    double ticks = 0;
    for (const auto& p : ps) {
        const QByteArray stat = procFields(p->processId(), "stat").value(0);
        const QList<QByteArray> f = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        ticks += f.value(11).toDouble() + f.value(12).toDouble();
    }
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

double residentMiB(const Processes& ps) {
    double kib = 0;
    for (const auto& p : ps)
        for (const QByteArray& line : procFields(p->processId(), "status"))
            if (line.startsWith("VmRSS:"))
                kib += line.mid(6).trimmed().split(' ').value(0).toDouble();
    return kib / 1024.0;
}

struct Subject {
    QString name;
    int copies;
    std::function<std::unique_ptr<QProcess>(XSession&)> start;
};

std::unique_ptr<QProcess> startCommand(XSession& x, const QString& program, const QStringList& args,
                                       const QProcessEnvironment& extra = {}) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = x.environment();
    for (const QString& key : extra.keys())
        env.insert(key, extra.value(key));
    p->setProcessEnvironment(env);
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    p->start(program, args);
    p->waitForStarted(10000);
    return p;
}

// Milliseconds from starting the subject until a top-level window is mapped.
double startToMapped(XSession& x, const Subject& s, Processes& ps) {
    Display* display = XOpenDisplay(x.display().toLocal8Bit().constData());
    if (!display)
        return -1;
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    QElapsedTimer clock;
    clock.start();
    ps.push_back(s.start(x));
    double ms = -1;
    while (ms < 0 && clock.elapsed() < 60000) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && ms < 0)
                ms = clock.nsecsElapsed() / 1e6;
        }
        QThread::usleep(200);
    }
    XCloseDisplay(display);
    return ms;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("tikko");
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
    qputenv("TIKKO_BIN_DIR", TIKKO_BIN_DIR);

    QProcess bus; // GNOME Clocks wants a session bus
    QString busAddress;
    Subject subject;
    if (which == QLatin1String("xclock")) {
        subject = {QStringLiteral("ten xclock -update 1"), 10, [](XSession& x) {
                       return startCommand(x, QStringLiteral("xclock"),
                                           {QStringLiteral("-update"), QStringLiteral("1")});
                   }};
    } else if (which == QLatin1String("gnome-clocks")) {
        bus.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
        bus.waitForReadyRead(10000);
        busAddress = QString::fromUtf8(bus.readLine()).trimmed();
        subject = {QStringLiteral("GNOME Clocks"), 1, [&busAddress](XSession& x) {
                       QProcessEnvironment env;
                       env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
                       env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
                       env.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("x11"));
                       return startCommand(x, QStringLiteral("gnome-clocks"), {}, env);
                   }};
    } else {
        subject = {QStringLiteral("TikkoTimer, ten clocks"), 1, [](XSession& x) {
                       QFile config(x.homeDir() + QStringLiteral("/config.bin"));
                       config.open(QIODevice::WriteOnly);
                       config.write(tenClockConfig());
                       config.close();
                       return x.startProgram();
                   }};
    }

    std::vector<double> startTimes;
    for (int i = 0; i < runs; ++i) {
        XSession x;
        Processes ps;
        startTimes.push_back(startToMapped(x, subject, ps));
        if (i == runs - 1) {
            for (int c = 1; c < subject.copies; ++c)
                ps.push_back(subject.start(x));
            QThread::sleep(5); // start-up settles
            const double before = cpuSeconds(ps);
            QThread::sleep(static_cast<unsigned long>(seconds));
            const double used = cpuSeconds(ps) - before;
            std::printf("%s: idle CPU %.3f %% of one core over %d s, resident memory %.1f MiB\n",
                        qPrintable(subject.name), 100.0 * used / seconds, seconds, residentMiB(ps));
        }
        for (auto& p : ps) {
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
        }
    }
    bus.kill();
    bus.waitForFinished();
    std::sort(startTimes.begin(), startTimes.end());
    std::printf("%s: start to mapped window median %.1f ms (min %.1f, max %.1f, %d runs)\n",
                qPrintable(subject.name), startTimes[startTimes.size() / 2], startTimes.front(),
                startTimes.back(), runs);
    return 0;
}
