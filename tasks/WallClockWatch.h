#pragma once
// Noticing that the wall clock did not simply run on: the computer slept, or the time was set
// by hand or by time synchronisation. The scheduler then ticks at once and looks back for
// reminders whose window passed unwatched.

#include <QDateTime>
#include <QObject>
#include <optional>

class QSocketNotifier;

// Fed with every tick's wall moment and monotonic milliseconds (which stand still in sleep).
class ClockJumpCheck {
public:
    // More than this between the two clocks is a jump, not timer lateness.
    static constexpr qint64 kSlackMs = 5000;

    // The previous tick's wall moment when the wall clock has moved away from the monotonic
    // one since then, forward or back; nothing for an ordinary tick or the first one.
    std::optional<QDateTime> Check(const QDateTime& wall, qint64 monotonicMs);

private:
    std::optional<QDateTime> lastWall_;
    qint64 lastMonotonicMs_ = 0;
};

// changed() comes as soon as the system's wall clock is set or the computer resumes: a
// CLOCK_REALTIME timerfd armed far ahead with TFD_TIMER_CANCEL_ON_SET, which the kernel
// cancels on both.
class WallClockAlarm : public QObject {
    Q_OBJECT
public:
    explicit WallClockAlarm(QObject* parent = nullptr);
    ~WallClockAlarm() override;
    bool IsWatching() const { return fd_ >= 0; }

signals:
    void changed();

private:
    bool arm();
    void onReadable();

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};
