/*
 * Converts between millisecond durations and day-to-hundredth fields, formats them as text, and
 * computes each ticker pass from a monotonic clock reading taken at start. A StopWatchTicker
 * derives the shown value from the time elapsed since that reading and compares each pair with the
 * previous Step's, so one ticker's Step calls must come in time order. PaceIntervalMs and
 * MsUntilNextPass place passes on a fixed grid counted from an anchor.
 */
#include "stopwatch/StopWatchTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {
constexpr qint64 kDayMs = 86'400'000;
constexpr qint64 kHourMs = 3'600'000;
constexpr qint64 kMinuteMs = 60'000;
constexpr qint64 kSecondMs = 1'000;
constexpr qint64 kHundredthMs = 10;
} // namespace

qint64 StopWatchTime::ToMilliseconds() const {
    return days * kDayMs + hours * kHourMs + minutes * kMinuteMs + seconds * kSecondMs +
           hundredths * kHundredthMs;
}

StopWatchTime StopWatchTime::FromMilliseconds(qint64 ms) {
    if (ms < 0)
        ms = 0;
    StopWatchTime t;
    // Days are not capped here, and leftover milliseconds below a hundredth are dropped:
    // 90,061,230 ms gives 1 day, 1 h, 1 min, 1 s and 23 hundredths.
    t.days = int(ms / kDayMs);
    ms %= kDayMs;
    t.hours = int(ms / kHourMs);
    ms %= kHourMs;
    t.minutes = int(ms / kMinuteMs);
    ms %= kMinuteMs;
    t.seconds = int(ms / kSecondMs);
    ms %= kSecondMs;
    t.hundredths = int(ms / kHundredthMs);
    return t;
}

QString StopWatchTime::ToText() const {
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(days) + QLatin1Char('.') + two(hours) + QLatin1Char(':') + two(minutes) +
           QLatin1Char(':') + two(seconds) + QLatin1Char('.') + two(hundredths);
}

qint64 SteadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

StopWatchTicker::StopWatchTicker(qint64 initialMs, bool countDown, qint64 startNow)
    : initialMs_(initialMs < 0 ? 0 : initialMs), countDown_(countDown), start_(startNow),
      time_(StopWatchTime::FromMilliseconds(initialMs_)) {}

qint64 StopWatchTicker::passedMs(qint64 now) const {
    // A clock that reads earlier than the start counts as no time passed.
    return now > start_ ? now - start_ : 0;
}

qint64 StopWatchTicker::RemainingMs(qint64 now) const {
    return initialMs_ - passedMs(now);
}

StopWatchPass StopWatchTicker::Step(qint64 now) {
    StopWatchPass pass;
    qint64 shown;
    if (countDown_) {
        shown = RemainingMs(now);
        // Reaching or passing zero returns before the prev fields are updated, and with every
        // changed flag false.
        if (shown <= 0) {
            time_ = StopWatchTime();
            pass.time = time_;
            pass.finished = true;
            return pass;
        }
    } else {
        // Counting up adds the time elapsed to the initial duration, so a run resumed from a kept
        // value carries on from it.
        shown = initialMs_ + passedMs(now);
    }
    time_ = StopWatchTime::FromMilliseconds(shown);
    pass.time = time_;
    // The prev fields start at -1, so the first Step flags all four pairs.
    pass.daysChanged = time_.days != prevDays_;
    pass.hoursChanged = time_.hours != prevHours_;
    pass.minutesChanged = time_.minutes != prevMinutes_;
    pass.secondsChanged = time_.seconds != prevSeconds_;
    prevDays_ = time_.days;
    prevHours_ = time_.hours;
    prevMinutes_ = time_.minutes;
    prevSeconds_ = time_.seconds;
    return pass;
}

double PaceIntervalMs(double refreshRate) {
    // Written as !(x > 0) so that NaN also falls back to 60 Hz.
    if (!(refreshRate > 0) || !std::isfinite(refreshRate))
        refreshRate = 60;
    // For example, 144 Hz would give 6.94 ms and is raised to 10, while 60 Hz gives 16.67.
    return std::max(1000.0 / refreshRate, double(kHundredthMs));
}

int MsUntilNextPass(qint64 anchor, double intervalMs, qint64 now) {
    // A pass due exactly now counts as taken, even through rounding.
    const double k = std::floor(double(now - anchor) / intervalMs + 1e-9) + 1;
    const double next = double(anchor) + k * intervalMs;
    // The result is at least 1, so the timer is never started with zero.
    return std::max(1, int(std::ceil(next - double(now))));
}
