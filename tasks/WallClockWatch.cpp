/*
 * Detects wall-clock jumps in two ways: ClockJumpCheck compares the wall and monotonic time
 * elapsed between ticks, and WallClockAlarm turns the kernel's cancelling of a far-off timerfd
 * into changed(). Each read of the descriptor arms it again, since one cancellation reports one
 * clock change.
 */
#include "tasks/WallClockWatch.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <sys/timerfd.h>
#include <unistd.h>

std::optional<QDateTime> ClockJumpCheck::Check(const QDateTime& wall, qint64 monotonicMs) {
    std::optional<QDateTime> jumpedFrom;
    if (lastWall_) {
        const qint64 wallMs = lastWall_->msecsTo(wall);
        const qint64 monotonic = monotonicMs - lastMonotonicMs_;
        // Example: 60000 ms of wall time against 1000 ms of monotonic time differ by 59000, which
        // is over kSlackMs, so the previous wall moment is returned.
        if (std::abs(wallMs - monotonic) > kSlackMs)
            jumpedFrom = lastWall_;
    }
    // Stored on every call, jump or not, so the next check measures from this tick.
    lastWall_ = wall;
    lastMonotonicMs_ = monotonicMs;
    return jumpedFrom;
}

WallClockAlarm::WallClockAlarm(QObject* parent) : QObject(parent) {
    fd_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0)
        return;
    // Without an armed timer the descriptor would never report, so it is closed and IsWatching()
    // turns false.
    if (!arm()) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &WallClockAlarm::onReadable);
}

WallClockAlarm::~WallClockAlarm() {
    delete notifier_;
    if (fd_ >= 0)
        ::close(fd_);
}

bool WallClockAlarm::arm() {
    // An absolute expiry years ahead: it never fires, it is only ever cancelled.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    itimerspec alarm{};
    alarm.it_value.tv_sec = now.tv_sec + 10 * 365 * 24 * 3600L;
    return timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &alarm, nullptr) == 0;
}

void WallClockAlarm::onReadable() {
    std::uint64_t expirations = 0;
    const ssize_t n = ::read(fd_, &expirations, sizeof expirations);
    if (n < 0 && errno == EAGAIN)
        return;
    // ECANCELED: the clock was set. The timer must be armed again to hear the next change.
    arm();
    emit changed();
}
