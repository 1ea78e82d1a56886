#include "stopwatch/StopWatchPace.h"

#include "platform/DirectPaint.h"
#include "platform/WindowCover.h"
#include "stopwatch/StopWatchTime.h"
#include "stopwatch/TFrameStopWatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace {
double intervalOf(const TFrameStopWatch* frame) {
    const QScreen* screen = frame->screen();
    return PaceIntervalMs(screen ? screen->refreshRate() : 0.0);
}
} // namespace

StopWatchPace& StopWatchPace::Shared() {
    static QPointer<StopWatchPace> shared;
    if (!shared)
        shared = new StopWatchPace(QCoreApplication::instance());
    return *shared;
}

StopWatchPace::StopWatchPace(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
    timer_->setObjectName(QStringLiteral("StopWatchPace"));
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &StopWatchPace::Tick);
    connect(&WindowCover::Shared(), &WindowCover::changed, this, &StopWatchPace::Update);
}

void StopWatchPace::Add(TFrameStopWatch* frame) {
    const bool known = std::any_of(frames_.begin(), frames_.end(),
                                   [frame](const Entry& e) { return e.frame == frame; });
    if (!known)
        frames_.push_back({frame});
    watch(frame);
    Update();
}

void StopWatchPace::Remove(TFrameStopWatch* frame) {
    frames_.erase(std::remove_if(frames_.begin(), frames_.end(),
                                 [frame](const Entry& e) {
                                     return e.frame.isNull() || e.frame.data() == frame;
                                 }),
                  frames_.end());
    Update();
}

void StopWatchPace::watch(TFrameStopWatch* frame) {
    QWidget* window = frame->window();
    window->installEventFilter(this);
    if (QWindow* handle = window->windowHandle()) {
        handle->installEventFilter(this);
        WindowCover::Shared().Watch(handle);
    }
}

bool StopWatchPace::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        // The native window exists from the first showing on.
        for (const Entry& e : frames_)
            if (e.frame && e.frame->window() == watched)
                watch(e.frame);
        Update();
        break;
    case QEvent::Expose:
        // Before Qt shows its copy of the window, which may lack digits put straight on it.
        for (const Entry& e : frames_)
            if (e.frame && e.frame->window()->windowHandle() == watched)
                e.frame->RepaintIfBehind();
        Update();
        break;
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        Update();
        break;
    default:
        break;
    }
    return false;
}

bool StopWatchPace::OnScreen(const TFrameStopWatch* frame) {
    if (!frame || !frame->isVisible())
        return false;
    const QWidget* window = frame->window();
    const QWindow* handle = window->windowHandle();
    return !window->isMinimized() && handle && handle->isExposed() &&
           !WindowCover::Shared().Covered(handle);
}

int StopWatchPace::ShowingCount() const {
    return int(std::count_if(frames_.begin(), frames_.end(),
                             [](const Entry& e) { return OnScreen(e.frame.data()); }));
}

void StopWatchPace::Update() {
    if (ShowingCount() == 0)
        timer_->stop();
    else if (!timer_->isActive()) {
        // Back on screen: the running value at once, from the event loop rather than from
        // inside whatever showed the window; the frames count on from there.
        interval_ = 0;
        timer_->start(0);
    }
}

void StopWatchPace::arm(qint64 now) {
    double fastest = 0;
    for (const Entry& e : frames_)
        if (OnScreen(e.frame.data())) {
            const double interval = intervalOf(e.frame.data());
            fastest = fastest > 0 ? std::min(fastest, interval) : interval;
        }
    if (fastest <= 0) {
        timer_->stop();
        return;
    }
    if (fastest != interval_) {
        interval_ = fastest;
        anchor_ = now;
    }
    timer_->start(MsUntilNextPass(anchor_, interval_, now));
}

void StopWatchPace::Tick() {
    const qint64 now = SteadyMilliseconds();
    // A display may end its run while painting (a countdown at zero), so walk a copy.
    const std::vector<Entry> frames = frames_;
    for (const Entry& e : frames) {
        TFrameStopWatch* frame = e.frame.data();
        if (!OnScreen(frame))
            continue;
        // Never more than once per frame of its own screen; half a pace early still counts
        // as on time, as timers round to whole milliseconds.
        if (double(now) - e.lastPass + interval_ / 2 < intervalOf(frame))
            continue;
        for (Entry& mine : frames_)
            if (mine.frame == frame)
                mine.lastPass = double(now);
        frame->ShowRunningTime();
    }
    FlushPutImages();
    arm(now);
}
