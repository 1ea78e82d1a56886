#include "stopwatch/StopWatchThread.h"

#include "stopwatch/TFrameStopWatch.h"

#include <QCoreApplication>
#include <QWidget>
#include <chrono>

StopWatchTickerThread::StopWatchTickerThread(TFrameStopWatch* frame, QImage* canvas,
                                             QWidget* paintBox, qint64 initialMs, bool countDown,
                                             MillisecondClock clock, quint64 run)
    : frame_(frame), canvas_(canvas), paintBox_(paintBox), initialMs_(initialMs),
      countDown_(countDown), clock_(std::move(clock)), run_(run),
      // Time runs from the moment of Start, not from when the body gets scheduled.
      startNow_(clock_()), time_(StopWatchTime::FromMilliseconds(initialMs)) {}

StopWatchTickerThread::~StopWatchTickerThread() {
    StopAndWait();
}

void StopWatchTickerThread::StopAndWait() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    wait();
    {
        std::lock_guard<std::mutex> joined(mutex_);
        if (!queued_)
            return;
    }
    // The display shows the value Stop keeps, not a pass before it. Only this object's queued
    // call is served, so the wait is free of unrelated re-entry (input, timers, deletions).
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

StopWatchTime StopWatchTickerThread::Time() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return time_;
}

void StopWatchTickerThread::run() {
    // The body's last act takes the lock that StopAndWait takes after the join, so the join
    // orders everything the body did before whatever follows it, for any observer.
    struct LastAct {
        std::mutex& mutex;
        ~LastAct() { std::lock_guard<std::mutex> lock(mutex); }
    } lastAct{mutex_};

    StopWatchTicker ticker(initialMs_, countDown_, startNow_);
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stop_)
                return;
        }
        const StopWatchPass pass = ticker.Step(clock_());
        bool post = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            time_ = pass.time;
            // A GUI thread that falls behind gets one call for all passes since its last one,
            // with every pair that changed in any of them.
            StopWatchPass merged = pass;
            if (queued_) {
                merged.daysChanged |= pending_.daysChanged;
                merged.hoursChanged |= pending_.hoursChanged;
                merged.minutesChanged |= pending_.minutesChanged;
                merged.secondsChanged |= pending_.secondsChanged;
            }
            pending_ = merged;
            post = !queued_;
            queued_ = true;
        }
        // Not waiting for the paint: the body wakes once a pass, not again when it is painted.
        if (post)
            QMetaObject::invokeMethod(this, "DeliverPass", Qt::QueuedConnection);
        if (pass.finished)
            return;
        sleepFor(pass.msToNextChange);
    }
}

void StopWatchTickerThread::DeliverPass() {
    StopWatchPass pass;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!queued_)
            return;
        pass = pending_;
        queued_ = false;
    }
    if (pass.finished) {
        // Zero is not painted here: the frame resets on receiving this.
        QCoreApplication::postEvent(frame_, new CountdownFinishedEvent(run_));
        return;
    }
    paintBox_->update(painter_.DrawTime(*canvas_, pass));
}

void StopWatchTickerThread::sleepFor(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop_; });
}
