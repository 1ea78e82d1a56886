#pragma once
// The seven-segment time display DD.HH:MM:SS.hh with its ticker thread.

#include "stopwatch/StopWatchOBJ.h"
#include "stopwatch/StopWatchThread.h"
#include "stopwatch/StopWatchTime.h"

#include <QFrame>
#include <QImage>
#include <memory>

class TFrameStopWatch : public QFrame {
    Q_OBJECT
public:
    // owner receives the countdown-finished event; clock is the monotonic millisecond source.
    explicit TFrameStopWatch(QWidget* owner = nullptr,
                             MillisecondClock clock = MillisecondClock(SteadyMilliseconds));
    ~TFrameStopWatch() override;

    // Runs from the frame's time value; does nothing while already running.
    void Start(bool countingDown);
    // Ends the ticker and keeps its last value; does nothing when idle.
    void Stop();
    void Reset();
    void SetTime(int days, int hours, int minutes, int seconds, int hundredths);
    // Paints the frame's time value (that of the last Stop, Reset or SetTime).
    void DrawAll();

    bool Running() const { return running_; }
    StopWatchTime Time() const { return time_; }
    // What the display shows; the running value while a ticker runs. It has the screen's device
    // pixel ratio: 316 × 43 pixels at 100 %, twice that at 200 %.
    const QImage& Canvas() const { return canvas_; }
    // The running ticker, or none.
    const StopWatchTickerThread* Ticker() const { return thread_.get(); }
    // For the next Start.
    void SetClock(MillisecondClock clock) { clock_ = std::move(clock); }

    QWidget* PaintBox1 = nullptr;

protected:
    bool event(QEvent* e) override;

private:
    // A canvas for the screen's device pixel ratio, when that is not the one it has.
    void fitCanvasToScreen();

    std::unique_ptr<StopWatchTickerThread> thread_;
    StopWatchOBJ painter_;
    bool running_ = false;
    StopWatchTime time_;
    QWidget* owner_;
    MillisecondClock clock_;
    // The paint box's canvas: kept as an image because widgets can only be drawn while they
    // repaint; the paint box shows it.
    QImage canvas_;
    quint64 run_ = 0;
};
