#pragma once
// Ticker threads of the display: one pass each time the hundredths change, computed from a
// monotonic millisecond clock, painted by calls queued to the GUI thread.

#include "stopwatch/StopWatchOBJ.h"
#include "stopwatch/StopWatchTime.h"

#include <QEvent>
#include <QThread>
#include <condition_variable>
#include <mutex>

class TFrameStopWatch;

// Posted (on the GUI thread) by a countdown ticker to its frame at zero, then sent on by the
// frame to its owner.
constexpr QEvent::Type kCountdownFinishedEvent = QEvent::Type(QEvent::User + 1);

class CountdownFinishedEvent : public QEvent {
public:
    explicit CountdownFinishedEvent(quint64 runId) : QEvent(kCountdownFinishedEvent), run(runId) {}
    // Which Start of the frame this run came from.
    quint64 run;
};

// Both directions share this body; the two named classes only choose the direction.
class StopWatchTickerThread : public QThread {
    Q_OBJECT
public:
    // The object must be created, and later stopped, on the GUI thread; canvas belongs to frame.
    StopWatchTickerThread(TFrameStopWatch* frame, QImage* canvas, QWidget* paintBox,
                          qint64 initialMs, bool countDown, MillisecondClock clock, quint64 run);
    ~StopWatchTickerThread() override;

    // Asks the body to end and waits for it, then paints its last pass.
    void StopAndWait();
    // The value of the last pass (the initial duration before the first one).
    StopWatchTime Time() const;

protected:
    void run() override;

private:
    // On the GUI thread: paints the passes pending since the last call, or posts zero to the
    // frame.
    Q_INVOKABLE void DeliverPass();
    void sleepFor(int ms);

    TFrameStopWatch* frame_;
    QImage* canvas_;
    QWidget* paintBox_;
    const qint64 initialMs_;
    const bool countDown_;
    const MillisecondClock clock_;
    const quint64 run_;
    const qint64 startNow_;
    StopWatchOBJ painter_;

    // Guards the fields below between the body and the GUI thread.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    StopWatchTime time_;
    StopWatchPass pending_;
    // A DeliverPass call is queued and has not yet taken pending_.
    bool queued_ = false;
};

class StopWatchThread : public StopWatchTickerThread {
    Q_OBJECT
public:
    StopWatchThread(TFrameStopWatch* frame, QImage* canvas, QWidget* paintBox, qint64 initialMs,
                    MillisecondClock clock, quint64 run)
        : StopWatchTickerThread(frame, canvas, paintBox, initialMs, false, std::move(clock), run) {}
};

class StopWatchThread_Countdown : public StopWatchTickerThread {
    Q_OBJECT
public:
    StopWatchThread_Countdown(TFrameStopWatch* frame, QImage* canvas, QWidget* paintBox,
                              qint64 initialMs, MillisecondClock clock, quint64 run)
        : StopWatchTickerThread(frame, canvas, paintBox, initialMs, true, std::move(clock), run) {}
};
