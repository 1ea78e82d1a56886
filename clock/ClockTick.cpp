#include "clock/ClockTick.h"

#include "clock/TFrameClock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>
#include <algorithm>

namespace {
// Just after the second has turned, so no clock ever shows the one before.
constexpr int kTickLagMs = 3;

// A face counts as on screen while its window is shown and not minimised.
bool showing(const TFrameClock* frame) {
    return frame && frame->Started() && frame->isVisible() && !frame->window()->isMinimized();
}
} // namespace

ClockTick& ClockTick::Shared() {
    static QPointer<ClockTick> shared;
    if (!shared)
        shared = new ClockTick(QCoreApplication::instance());
    return *shared;
}

ClockTick::ClockTick(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &ClockTick::Tick);
}

void ClockTick::Add(TFrameClock* frame) {
    if (std::find(frames_.begin(), frames_.end(), frame) == frames_.end())
        frames_.emplace_back(frame);
    Update();
}

void ClockTick::Remove(TFrameClock* frame) {
    frames_.erase(std::remove_if(frames_.begin(), frames_.end(),
                                 [frame](const QPointer<TFrameClock>& f) {
                                     return f.isNull() || f.data() == frame;
                                 }),
                  frames_.end());
    Update();
}

int ClockTick::ShowingCount() const {
    return int(std::count_if(frames_.begin(), frames_.end(),
                             [](const QPointer<TFrameClock>& f) { return showing(f.data()); }));
}

void ClockTick::Update() {
    if (ShowingCount() == 0)
        timer_->stop();
    else if (!timer_->isActive())
        arm();
}

int ClockTick::MsUntilNextTick(int msOfSecond) {
    return 1000 - msOfSecond + kTickLagMs;
}

void ClockTick::arm() {
    timer_->start(MsUntilNextTick(int(QDateTime::currentMSecsSinceEpoch() % 1000)));
}

void ClockTick::Tick() {
    const QDateTime now = QDateTime::currentDateTime();
    // A face may close its window while redrawing (a dialog's preview), so walk a copy.
    const auto frames = frames_;
    for (const QPointer<TFrameClock>& frame : frames)
        if (showing(frame.data()))
            frame->Redraw(now);
    timer_->stop();
    Update();
}
