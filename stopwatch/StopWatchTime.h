#pragma once
// Time values of the stopwatch and countdown, and the arithmetic of one ticker pass, free of
// threads and widgets: everything takes "now" in milliseconds of a monotonic clock.

#include <QString>
#include <QtGlobal>
#include <functional>

// Days to hundredths; durations are 64-bit milliseconds so that 99 days fit.
struct StopWatchTime {
    int days = 0;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;

    qint64 ToMilliseconds() const;
    // Negative durations read as zero.
    static StopWatchTime FromMilliseconds(qint64 ms);
    // "DD.HH:MM:SS.hh", as the display reads.
    QString ToText() const;

    bool operator==(const StopWatchTime& o) const {
        return days == o.days && hours == o.hours && minutes == o.minutes && seconds == o.seconds &&
               hundredths == o.hundredths;
    }
    bool operator!=(const StopWatchTime& o) const { return !(*this == o); }
};

// Milliseconds of a monotonic clock; replaceable so that tests control time.
using MillisecondClock = std::function<qint64()>;
// std::chrono::steady_clock in milliseconds.
qint64 SteadyMilliseconds();

// What one pass shows, and which digit pairs differ from the previous pass.
struct StopWatchPass {
    StopWatchTime time;
    bool daysChanged = false;
    bool hoursChanged = false;
    bool minutesChanged = false;
    bool secondsChanged = false;
    // Counting down only: zero was reached; time is then zero.
    bool finished = false;
};

// One run of a ticker: counts up from, or down from, an initial duration.
class StopWatchTicker {
public:
    StopWatchTicker(qint64 initialMs, bool countDown, qint64 startNow);

    // The value at now, with the pairs that differ from the previous Step's.
    StopWatchPass Step(qint64 now);
    // Counting down: milliseconds left at now; zero or less once zero is reached.
    qint64 RemainingMs(qint64 now) const;
    // The last pass's value; the initial duration before the first pass.
    const StopWatchTime& Time() const { return time_; }
    bool CountsDown() const { return countDown_; }

private:
    qint64 passedMs(qint64 now) const;

    qint64 initialMs_;
    bool countDown_;
    qint64 start_;
    StopWatchTime time_;
    // -1 before the first pass, so that it paints every pair.
    int prevDays_ = -1;
    int prevHours_ = -1;
    int prevMinutes_ = -1;
    int prevSeconds_ = -1;
};

// The pace of running displays: one pass per frame of the screen, but never more often than
// the hundredths change. An unknown refresh rate (0, negative, not a number) counts as 60 Hz.
double PaceIntervalMs(double refreshRate);
// Passes fall on anchor + k × interval; milliseconds from now until the first one after now,
// rounded up so that a timer never fires before it.
int MsUntilNextPass(qint64 anchor, double intervalMs, qint64 now);
