#include "stopwatch/StopWatchThread.h"

#include "stopwatch/TFrameStopWatch.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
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
    // The body may be blocked in a paint that only this (GUI) thread can serve, so a plain
    // wait could wait forever. Serving just this object's queued calls, and nothing else,
    // keeps the wait free of unrelated re-entry (input, timers, deletions).
    while (!wait(QDeadlineTimer(1)))
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    std::lock_guard<std::mutex> joined(mutex_);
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
        {
            std::lock_guard<std::mutex> lock(mutex_);
            time_ = pass.time;
            pending_ = pass;
        }
        // This object lives on the GUI thread, so the call runs there while the body waits.
        QMetaObject::invokeMethod(this, "DeliverPass", Qt::BlockingQueuedConnection);
        if (pass.finished)
            return;
        sleepFor(pass.msToNextChange);
    }
}

void StopWatchTickerThread::DeliverPass() {
    StopWatchPass pass;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pass = pending_;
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
