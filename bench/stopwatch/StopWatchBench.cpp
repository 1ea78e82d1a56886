// Measures one running stopwatch window: the CPU the process spends on it, and how far the
// shown time trails the monotonic clock, both at each repaint and at arbitrary moments.
//
//   build/bench/bench_stopwatch [seconds=10]
//
// Runs on the platform QT_QPA_PLATFORM names (offscreen when unset; xcb under Xvfb or a desktop
// for real screen updates).

#include "app/Application.h"
#include "stopwatch/StopWatchWindows.h"
#include "stopwatch/TForm_watchClock.h"
#include "tests/stopwatch/DisplayReader.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <unistd.h>
#include <vector>

namespace {
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double steadyMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Runs the event loop for ms milliseconds; returns the share of one core used meanwhile.
double cpuShareWhileRunning(int ms) {
    const double cpu0 = cpuSeconds();
    const double wall0 = steadyMs();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return (cpuSeconds() - cpu0) * 1000.0 / (steadyMs() - wall0);
}

// CPU seconds and times scheduled in of each thread of this process, by thread name and id,
// from schedstat (nanoseconds, not 10 ms ticks).
struct ThreadUse {
    double cpu = 0;
    double runs = 0;
};
std::map<QString, ThreadUse> threadCpu() {
    std::map<QString, ThreadUse> use;
    for (const QString& tid :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(tid));
        QFile sched(QStringLiteral("/proc/self/task/%1/schedstat").arg(tid));
        if (!comm.open(QIODevice::ReadOnly) || !sched.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> fields = sched.readAll().trimmed().split(' ');
        const QString name =
            QString::fromLocal8Bit(comm.readAll().trimmed()) + QLatin1Char('/') + tid;
        use[name] = {fields.value(0).toDouble() / 1e9, fields.value(2).toDouble()};
    }
    return use;
}

// The display's value in milliseconds, or -1 when it cannot be read.
qint64 shownMs(const QImage& canvas) {
    const QString text = display::read(canvas);
    const auto num = [&](int at) { return qint64(text.mid(at, 2).toInt()); };
    if (text.contains(QLatin1Char('?')))
        return -1;
    return StopWatchTime{int(num(0)), int(num(3)), int(num(6)), int(num(9)), int(num(12))}
        .ToMilliseconds();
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

// Takes the lag of the shown value behind the clock whenever the paint box repaints.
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
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareToolkit(); // as the program does
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int ms = seconds * 1000;

    TForm_watchClock* window = OpenStopwatchWindow();
    TFrameStopWatch* frame = window->FrameStopWatch1;
    // The ticker's time base: the first clock reading after Start, kept in fractional ms.
    std::atomic<double> start{0};
    frame->SetClock([&start] {
        const qint64 now = SteadyMilliseconds();
        double expected = 0;
        start.compare_exchange_strong(expected, double(now));
        return now;
    });
    cpuShareWhileRunning(500); // let the window settle

    const double idle = cpuShareWhileRunning(ms);
    window->SpeedButton4->click();
    const std::map<QString, ThreadUse> threads0 = threadCpu();
    const double running = cpuShareWhileRunning(ms);
    const std::map<QString, ThreadUse> threads1 = threadCpu();

    Stats atPaint;
    Stats atRandom;
    PaintProbe probe(frame, start, atPaint);
    frame->PaintBox1->installEventFilter(&probe);
    QTimer sampler;
    sampler.setTimerType(Qt::PreciseTimer);
    QObject::connect(&sampler, &QTimer::timeout,
                     [&] { PaintProbe::sample(frame, start, atRandom); });
    sampler.start(7);
    cpuShareWhileRunning(ms);
    sampler.stop();
    frame->PaintBox1->removeEventFilter(&probe);
    window->SpeedButton4->click();

    std::printf("platform %s, %d s per phase\n", qPrintable(QGuiApplication::platformName()),
                seconds);
    std::printf("%-34s %.2f %% of one core\n", "CPU, window open, idle", idle * 100);
    std::printf("%-34s %.2f %% of one core\n", "CPU, stopwatch running", running * 100);
    std::printf("%-34s %.2f %% of one core\n", "CPU of the running stopwatch",
                (running - idle) * 100);
    for (const auto& [name, use] : threads1) {
        const auto before = threads0.find(name);
        const ThreadUse was = before == threads0.end() ? ThreadUse() : before->second;
        if (use.cpu > was.cpu)
            std::printf("  thread %-28s %.3f %% of one core, %.0f runs/s\n", qPrintable(name),
                        (use.cpu - was.cpu) * 100000.0 / ms, (use.runs - was.runs) * 1000.0 / ms);
    }
    atPaint.print("clock - shown, at each repaint");
    atRandom.print("clock - shown, every 7 ms");
    window->close();
    return 0;
}
