// Measures running stopwatch windows beside the floor of any Qt program at the same pace: the
// CPU of one running window, of three, and how often the process wakes, each run in turn with
// bench_qt_floor (an empty Qt timer at the same frame rate, its own process on the same
// display); then how far the shown time trails the monotonic clock, at each repaint and at
// arbitrary moments.
//
//   build/bench/bench_stopwatch [seconds=10] [runs=3]
//
// Runs on the platform QT_QPA_PLATFORM names (offscreen when unset; xcb under Xvfb or a desktop
// for real screen updates). CPU time is read in nanoseconds from /proc/<pid>/task/*/schedstat,
// wake-ups from the voluntary context switches in /proc/<pid>/task/*/status.

#include "app/Application.h"
#include "bench/Spread.h"
#include "stopwatch/StopWatchPace.h"
#include "stopwatch/StopWatchWindows.h"
#include "stopwatch/TForm_watchClock.h"
#include "tests/stopwatch/DisplayReader.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

namespace {
double steadyMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// CPU nanoseconds and wake-ups (voluntary context switches: the thread slept and was woken;
// being preempted on a busy machine does not count), per thread (name/tid) of a process.
struct ThreadUse {
    double ns = 0;
    double runs = 0;
};
using Use = std::map<QString, ThreadUse>;
Use schedstat(qint64 pid) {
    Use use;
    const QString task = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& tid : QDir(task).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(task + QLatin1Char('/') + tid + QStringLiteral("/comm"));
        QFile sched(task + QLatin1Char('/') + tid + QStringLiteral("/schedstat"));
        QFile status(task + QLatin1Char('/') + tid + QStringLiteral("/status"));
        if (!comm.open(QIODevice::ReadOnly) || !sched.open(QIODevice::ReadOnly) ||
            !status.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> fields = sched.readAll().trimmed().split(' ');
        double voluntary = 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                voluntary = line.mid(24).trimmed().toDouble();
        use[QString::fromLocal8Bit(comm.readAll().trimmed()) + QLatin1Char('/') + tid] = {
            fields.value(0).toDouble(), voluntary};
    }
    return use;
}

// What a process used between two readings: CPU in % of one core, wake-ups per second.
struct Rates {
    double cpu = 0;
    double wakes = 0;
    QString threads;
};
Rates rates(const Use& before, const Use& after, double ms) {
    Rates r;
    for (const auto& [name, use] : after) {
        const auto was = before.find(name);
        const ThreadUse b = was == before.end() ? ThreadUse() : was->second;
        const double cpu = (use.ns - b.ns) / 1e4 / ms;
        const double wakes = (use.runs - b.runs) * 1000.0 / ms;
        r.cpu += cpu;
        r.wakes += wakes;
        if (wakes > 0.05)
            r.threads +=
                QStringLiteral(" %1 %2/s").arg(name.section('/', 0, 0)).arg(wakes, 0, 'f', 1);
    }
    return r;
}

void runEventLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// This process while its event loop runs for ms milliseconds.
Rates measureSelf(int ms) {
    const qint64 self = QCoreApplication::applicationPid();
    const Use before = schedstat(self);
    const double t0 = steadyMs();
    runEventLoop(ms);
    const double t1 = steadyMs();
    return rates(before, schedstat(self), t1 - t0);
}

// bench_qt_floor at the interval, after 2 s of settling, while this process sleeps.
Rates measureFloor(double intervalMs, int ms) {
    QProcess floor;
    floor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    floor.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_qt_floor"),
                {QString::number(intervalMs, 'f', 3)});
    if (!floor.waitForStarted(10000))
        return {};
    QThread::msleep(2000);
    const Use before = schedstat(floor.processId());
    const double t0 = steadyMs();
    QThread::msleep(static_cast<unsigned long>(ms));
    const double t1 = steadyMs();
    const Rates r = rates(before, schedstat(floor.processId()), t1 - t0);
    floor.kill();
    floor.waitForFinished(5000);
    return r;
}

// The display's value in milliseconds, or -1 when it cannot be read.
qint64 shownMs(const QImage& canvas) {
    const QString text = display::read(canvas);
    const auto num = [&](int at) { return text.mid(at, 2).toInt(); };
    if (text.contains(QLatin1Char('?')))
        return -1;
    return StopWatchTime{num(0), num(3), num(6), num(9), num(12)}.ToMilliseconds();
}

struct Stats {
    std::vector<double> v;
    void print(const char* what) {
        if (v.empty()) {
            std::printf("%-34s no samples\n", what);
            return;
        }
        std::sort(v.begin(), v.end());
        const auto at = [&](double q) { return v[std::size_t(q * double(v.size() - 1))]; };
        double sum = 0;
        for (double x : v)
            sum += x;
        std::printf("%-34s n=%zu  mean %.2f  p50 %.2f  p99 %.2f  max %.2f  min %.2f ms\n", what,
                    v.size(), sum / double(v.size()), at(0.5), at(0.99), v.back(), v.front());
    }
};

// Takes the lag of the shown value behind the clock whenever the paint box repaints, and after
// each pass of the pace (whose digits may go to the screen without a repaint).
class PaintProbe : public QObject {
public:
    PaintProbe(const TFrameStopWatch* frame, const std::atomic<double>& start, Stats& stats)
        : frame_(frame), start_(start), stats_(stats) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            sample(frame_, start_, stats_);
        return false;
    }

public:
    static void sample(const TFrameStopWatch* frame, const std::atomic<double>& start,
                       Stats& stats) {
        const double truth = steadyMs() - start.load();
        const qint64 shown = shownMs(frame->Canvas());
        if (shown >= 0 && start.load() > 0)
            stats.v.push_back(truth - double(shown));
    }

private:
    const TFrameStopWatch* frame_;
    const std::atomic<double>& start_;
    Stats& stats_;
};

void click(TForm_watchClock* w) {
    w->SpeedButton4->click();
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareToolkit(); // as the program does
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const int ms = seconds * 1000;
    const double rate = QGuiApplication::primaryScreen()->refreshRate();
    const double interval = PaceIntervalMs(rate);
    std::printf("platform %s, screen %.2f Hz (a pass every %.3f ms), %d s per phase, %d runs\n",
                qPrintable(QGuiApplication::platformName()), rate, interval, seconds, runs);
    std::fflush(stdout);

    std::vector<TForm_watchClock*> windows;
    for (int i = 0; i < 3; ++i)
        windows.push_back(OpenStopwatchWindow());
    runEventLoop(1000); // let the windows settle

    Spread floorCpu, floorWakes, oneCpu, oneWakes, threeCpu, threeWakes, oneToFloor, threeToOne;
    for (int run = 1; run <= runs; ++run) {
        const Rates floor = measureFloor(interval, ms);
        click(windows[0]);
        runEventLoop(500);
        const Rates one = measureSelf(ms);
        click(windows[1]);
        click(windows[2]);
        runEventLoop(500);
        const Rates three = measureSelf(ms);
        for (TForm_watchClock* w : windows) {
            click(w);
            w->SpeedButton1->click(); // 复位
        }
        std::printf("run %d: empty Qt timer   CPU %.3f %%, %.1f wake-ups/s (%s)\n", run, floor.cpu,
                    floor.wakes, qPrintable(floor.threads.trimmed()));
        std::printf("run %d: 1 running window CPU %.3f %%, %.1f wake-ups/s (%s)\n", run, one.cpu,
                    one.wakes, qPrintable(one.threads.trimmed()));
        std::printf("run %d: 3 running windows CPU %.3f %%, %.1f wake-ups/s (%s)\n", run, three.cpu,
                    three.wakes, qPrintable(three.threads.trimmed()));
        std::fflush(stdout);
        floorCpu.v.push_back(floor.cpu);
        floorWakes.v.push_back(floor.wakes);
        oneCpu.v.push_back(one.cpu);
        oneWakes.v.push_back(one.wakes);
        threeCpu.v.push_back(three.cpu);
        threeWakes.v.push_back(three.wakes);
        oneToFloor.v.push_back(one.cpu / floor.cpu);
        threeToOne.v.push_back(three.cpu / one.cpu);
    }

    // The lag of the display, with a sampler of its own (which wakes the process too).
    TFrameStopWatch* frame = windows[0]->FrameStopWatch1;
    std::atomic<double> start{0};
    frame->SetClock([&start] {
        const qint64 now = SteadyMilliseconds();
        double expected = 0;
        start.compare_exchange_strong(expected, double(now));
        return now;
    });
    Stats atPaint;
    Stats atRandom;
    PaintProbe probe(frame, start, atPaint);
    frame->PaintBox1->installEventFilter(&probe);
    // Connected after the pace's own handler, so it runs just after each pass.
    const QMetaObject::Connection afterPass =
        QObject::connect(StopWatchPace::Shared().Timer(), &QTimer::timeout,
                         [&] { PaintProbe::sample(frame, start, atPaint); });
    QTimer sampler;
    sampler.setTimerType(Qt::PreciseTimer);
    QObject::connect(&sampler, &QTimer::timeout,
                     [&] { PaintProbe::sample(frame, start, atRandom); });
    click(windows[0]);
    sampler.start(7);
    runEventLoop(ms);
    sampler.stop();
    frame->PaintBox1->removeEventFilter(&probe);
    QObject::disconnect(afterPass);
    click(windows[0]);

    std::printf("\n%d runs of %d s; median (lowest–highest)\n", runs, seconds);
    std::printf("| subject | CPU, %% of one core | wake-ups per second |\n|---|---|---|\n");
    std::printf("| empty Qt timer every %.3f ms (bench_qt_floor) | %s | %s |\n", interval,
                qPrintable(floorCpu.text("%.3f")), qPrintable(floorWakes.text("%.1f")));
    std::printf("| one running stopwatch window | %s | %s |\n", qPrintable(oneCpu.text("%.3f")),
                qPrintable(oneWakes.text("%.1f")));
    std::printf("| three running stopwatch windows | %s | %s |\n",
                qPrintable(threeCpu.text("%.3f")), qPrintable(threeWakes.text("%.1f")));
    std::printf("\nratios per run: one window / empty timer %s; three windows / one %s\n",
                qPrintable(oneToFloor.text("%.2f")), qPrintable(threeToOne.text("%.2f")));
    atPaint.print("clock - shown, at each pass");
    atRandom.print("clock - shown, every 7 ms");
    for (TForm_watchClock* w : windows)
        w->close();
    return 0;
}
