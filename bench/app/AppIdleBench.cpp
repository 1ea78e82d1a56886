// Measures a desktop clock under Xvfb: time from start to its mapped window, CPU used while
// idle, and resident memory. Compares TikkoTimer with ten clocks against ten xclock processes
// and GNOME Clocks, each on a display of its own.
//
//   build/bench/bench_app_idle [tikko|xclock|gnome-clocks] [seconds=60] [runs=5]
//
// "side" measures, in turns within each run so that all share the machine's state of the
// moment: TikkoTimer with one clock, one xclock, TikkoTimer with ten clocks, ten xclocks and
// TikkoTimer with ten clocks and its window hidden, and the floor of any Qt program: one that
// only wakes once a second (bench_qt_floor, no window). CPU time is read in nanoseconds from
// /proc/<pid>/task/*/schedstat, which also counts how often the threads were scheduled in
// (about one per wake-up).
//
//   build/bench/bench_app_idle side [seconds=45] [runs=3]

#include "bench/Spread.h"
#include "tests/core/ConfigBytes.h"
#include "tests/support/XSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <X11/Xlib.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <unistd.h>
#include <vector>

namespace {
using Processes = std::vector<std::unique_ptr<QProcess>>;

// A config.bin with the local clock and clocks - 1 extra ones; hidden: the window starts hidden.
QByteArray clockConfig(int clocks = 10, bool hidden = false) {
    // The local clock is written first, then the count of extra clocks, then each extra clock with
    // a first argument of i - 4. With ten clocks that gives -4 through 4. The run of trailing
    // integers, one of which carries hidden, completes the record in the order the fields are laid
    // down.
    ConfigBytes b;
    b.passwordHeader(0, QString()).clock(8, 0, QStringLiteral("亚洲,中国,Guangzhou 广州"), 5);
    b.i32(clocks - 1);
    for (int i = 0; i < clocks - 1; ++i)
        b.clock(i - 4, 0, QStringLiteral("地区,国家,City %1").arg(i), i);
    b.i32(0).i32(0).i32(0).i32(hidden ? 1 : 0).i32(0).bossKey(QStringLiteral("Esc")).i32(0).i32(0);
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
        // The command name in stat sits in parentheses and may contain spaces, so the line is
        // split only after the last ')' and its following space. In that remainder index 0 is the
        // state field, so indices 11 and 12 are utime and stime, fields 14 and 15 of the whole
        // line.
        const QList<QByteArray> f = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        ticks += f.value(11).toDouble() + f.value(12).toDouble();
    }
    // The sum is in clock ticks. With _SC_CLK_TCK at 100, for example, 250 ticks become 2.5 s.
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

// Nanoseconds on a CPU and times scheduled in, over all threads of the processes.
struct Sched {
    double ns = 0;
    double runs = 0;
    // Times scheduled in, by thread name.
    std::map<QString, double> runsOf;
};
// Sums over every thread of every process. A thread whose files cannot be opened is skipped rather
// than counted as zero.
Sched schedstat(const Processes& ps) {
    Sched s;
    for (const auto& p : ps) {
        const QString task = QStringLiteral("/proc/%1/task").arg(p->processId());
        for (const QString& tid : QDir(task).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile f(task + QLatin1Char('/') + tid + QStringLiteral("/schedstat"));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            // A thread's schedstat holds three numbers: nanoseconds on a CPU, nanoseconds waiting
            // to run, and timeslices run. Indices 0 and 2 are taken.
            const QList<QByteArray> fields = f.readAll().trimmed().split(' ');
            s.ns += fields.value(0).toDouble();
            s.runs += fields.value(2).toDouble();
            // The key is the thread name only, so threads with the same name in different
            // processes, as in ten xclocks, are added together.
            QFile comm(task + QLatin1Char('/') + tid + QStringLiteral("/comm"));
            if (comm.open(QIODevice::ReadOnly))
                s.runsOf[QString::fromLocal8Bit(comm.readAll().trimmed())] +=
                    fields.value(2).toDouble();
        }
    }
    return s;
}

// A line such as "VmRSS:   12345 kB" yields "12345" after the six-character prefix. The KiB of all
// processes are summed, then divided by 1024 to give MiB.
double residentMiB(const Processes& ps) {
    double kib = 0;
    for (const auto& p : ps)
        for (const QByteArray& line : procFields(p->processId(), "status"))
            if (line.startsWith("VmRSS:"))
                kib += line.mid(6).trimmed().split(' ').value(0).toDouble();
    return kib / 1024.0;
}

// copies is how many processes start launches for one measurement. mapsWindow false means no
// mapped window is waited for, so the start time is not measured.
struct Subject {
    QString name;
    int copies;
    std::function<std::unique_ptr<QProcess>(XSession&)> start;
    bool mapsWindow = true;
};

// The session's environment is used, with extra's keys overriding it, and all output is discarded.
// The process is returned after up to 10 s of waiting, even if it never started.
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
    // A connection of its own selects SubstructureNotify on the root window, and XSync makes that
    // selection take effect before the subject starts. Without it, an early MapNotify could be
    // missed. The first MapNotify of any window counts.
    Display* display = XOpenDisplay(x.display().toLocal8Bit().constData());
    if (!display)
        return -1;
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    QElapsedTimer clock;
    clock.start();
    ps.push_back(s.start(x));
    double ms = -1;
    // Polls every 200 µs and gives up after 60 s, leaving -1 as the result.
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
// Each process gets a terminate request, then up to 5 s to end before it is killed.
void stopAll(Processes& ps) {
    for (auto& p : ps) {
        p->terminate();
        if (!p->waitForFinished(5000))
            p->kill();
    }
}

// The config is written into the session's home just before the program starts. A hidden window
// never maps, so mapsWindow is !hidden; otherwise startToMapped would wait out its 60 s.
Subject tikkoWith(int clocks, bool hidden = false) {
    return {QStringLiteral("TikkoTimer, %1 clock(s)%2")
                .arg(clocks)
                .arg(hidden ? QStringLiteral(", window hidden") : QString()),
            1,
            [clocks, hidden](XSession& x) {
                QFile config(x.homeDir() + QStringLiteral("/config.bin"));
                config.open(QIODevice::WriteOnly);
                config.write(clockConfig(clocks, hidden));
                config.close();
                return x.startProgram();
            },
            !hidden};
}

// start launches a single xclock. Callers start it copies times, timing only the first.
Subject xclocks(int copies) {
    return {QStringLiteral("%1 xclock -update 1").arg(copies), copies, [](XSession& x) {
                return startCommand(x, QStringLiteral("xclock"),
                                    {QStringLiteral("-update"), QStringLiteral("1")});
            }};
}

Subject qtFloor() {
    return {QStringLiteral("Qt program, empty 1 s timer"), 1,
            [](XSession& x) {
                return startCommand(
                    x, QCoreApplication::applicationDirPath() + QStringLiteral("/bench_qt_floor"),
                    {});
            },
            false};
}

// Every subject in turn, runs times; prints medians with the range over the runs.
int sideBySide(int seconds, int runs) {
    // The order is relied on below: the per-run ratios divide index 0 by 1 and index 2 by 3.
    const std::vector<Subject> subjects = {tikkoWith(1), xclocks(1),          tikkoWith(10),
                                           xclocks(10),  tikkoWith(10, true), qtFloor()};
    std::vector<Spread> cpu(subjects.size()), wakes(subjects.size()), start(subjects.size());
    Spread oneRatio, tenRatio, startRatio;
    for (int run = 0; run < runs; ++run) {
        std::vector<double> share(subjects.size()), mapped(subjects.size());
        for (std::size_t i = 0; i < subjects.size(); ++i) {
            const Subject& s = subjects[i];
            // Each subject gets a fresh X session and display for every run.
            XSession x;
            Processes ps;
            const bool unmapped = !s.mapsWindow;
            if (unmapped)
                ps.push_back(s.start(x));
            else
                mapped[i] = startToMapped(x, s, ps);
            // The remaining copies start only after the first was timed, so the start time is that
            // of one process.
            for (int c = 1; c < s.copies; ++c)
                ps.push_back(s.start(x));
            QThread::sleep(3); // start-up settles
            const Sched before = schedstat(ps);
            QThread::sleep(static_cast<unsigned long>(seconds));
            const Sched after = schedstat(ps);
            stopAll(ps);
            // CPU nanoseconds over the wall nanoseconds of the window, as a percentage. For
            // example, 90 ms of CPU over 45 s gives 90e6 / 45e9 × 100 = 0.2 %.
            share[i] = (after.ns - before.ns) / (seconds * 1e9) * 100.0;
            cpu[i].v.push_back(share[i]);
            wakes[i].v.push_back((after.runs - before.runs) / seconds);
            // Unmapped subjects add no sample, so their column prints "-" from Spread::text.
            if (!unmapped)
                start[i].v.push_back(mapped[i]);
            QString threads;
            // A thread that appeared after the first reading counts from zero.
            for (const auto& [name, n] : after.runsOf) {
                const auto was = before.runsOf.find(name);
                const double b = was == before.runsOf.end() ? 0.0 : was->second;
                threads += QStringLiteral(" %1 %2").arg(name).arg((n - b) / seconds, 0, 'f', 2);
            }
            // For unmapped subjects mapped[i] is still its initial 0.
            std::printf("run %d: %-40s CPU %.4f %% of one core, %.1f runs/s (%s), mapped %.1f ms\n",
                        run + 1, qPrintable(s.name), share[i], wakes[i].v.back(),
                        qPrintable(threads.trimmed()), mapped[i]);
            std::fflush(stdout);
        }
        // The ratios are taken within the same run, so both sides share that moment's machine
        // state.
        oneRatio.v.push_back(share[0] / share[1]);
        tenRatio.v.push_back(share[2] / share[3]);
        startRatio.v.push_back(mapped[0] / mapped[1]);
    }
    std::printf("\n%d runs of %d s; median (lowest–highest)\n", runs, seconds);
    std::printf("| subject | CPU, %% of one core | times scheduled in per second | start to "
                "mapped window, ms |\n|---|---|---|---|\n");
    for (std::size_t i = 0; i < subjects.size(); ++i)
        std::printf("| %s | %s | %s | %s |\n", qPrintable(subjects[i].name),
                    qPrintable(cpu[i].text("%.4f")), qPrintable(wakes[i].text("%.1f")),
                    qPrintable(start[i].text("%.1f")));
    std::printf("\nratios per run: one clock / one xclock CPU %s; ten clocks / ten xclocks CPU %s; "
                "start / xclock start %s\n",
                qPrintable(oneRatio.text("%.2f")), qPrintable(tenRatio.text("%.2f")),
                qPrintable(startRatio.text("%.2f")));
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("tikko");
    const bool side = which == QLatin1String("side");
    // Defaults depend on the mode. A non-numeric argument gives atoi's 0.
    const int seconds = argc > 2 ? std::atoi(argv[2]) : side ? 45 : 60;
    const int runs = argc > 3 ? std::atoi(argv[3]) : side ? 3 : 5;
    qputenv("TIKKO_BIN_DIR", TIKKO_BIN_DIR);
    if (side)
        return sideBySide(seconds, runs);

    // Declared outside the branch so that the kill at the end also covers the case where no bus
    // was started.
    QProcess bus; // GNOME Clocks wants a session bus
    QString busAddress;
    Subject subject;
    if (which == QLatin1String("xclock")) {
        subject = xclocks(10);
    } else if (which == QLatin1String("gnome-clocks")) {
        bus.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
        bus.waitForReadyRead(10000);
        // With --print-address=1 the daemon writes its address to file descriptor 1, the first
        // line read here. The read waits up to 10 s.
        busAddress = QString::fromUtf8(bus.readLine()).trimmed();
        // busAddress is captured by reference, which holds because subject is used only inside
        // main.
        subject = {QStringLiteral("GNOME Clocks"), 1, [&busAddress](XSession& x) {
                       QProcessEnvironment env;
                       env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
                       env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
                       env.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("x11"));
                       return startCommand(x, QStringLiteral("gnome-clocks"), {}, env);
                   }};
    } else {
        subject = tikkoWith(10);
    }

    std::vector<double> startTimes;
    // Every run times a start in a fresh session. Only the last run starts the other copies and
    // keeps them running for the idle CPU and memory reading.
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
            // The CPU used over the idle window. For example, 0.3 s over 60 s prints 0.500 %.
            const double used = cpuSeconds(ps) - before;
            std::printf("%s: idle CPU %.3f %% of one core over %d s, resident memory %.1f MiB\n",
                        qPrintable(subject.name), 100.0 * used / seconds, seconds, residentMiB(ps));
        }
        stopAll(ps);
    }
    bus.kill();
    bus.waitForFinished();
    // After sorting, the median is the middle element. With five runs that is index 2.
    std::sort(startTimes.begin(), startTimes.end());
    std::printf("%s: start to mapped window median %.1f ms (min %.1f, max %.1f, %d runs)\n",
                qPrintable(subject.name), startTimes[startTimes.size() / 2], startTimes.front(),
                startTimes.back(), runs);
    return 0;
}
