#pragma once
// The seven-segment time display DD.HH:MM:SS.hh, counting up or down while it runs.

#include "stopwatch/StopWatchOBJ.h"
#include "stopwatch/StopWatchTime.h"

#include <QEvent>
#include <QFrame>
#include <QImage>
#include <QTimer>
#include <optional>

// Posted by a countdown to its own frame at zero, then sent on by the frame to its owner.
constexpr QEvent::Type kCountdownFinishedEvent = QEvent::Type(QEvent::User + 1);

class CountdownFinishedEvent : public QEvent {
public:
    explicit CountdownFinishedEvent(quint64 runId) : QEvent(kCountdownFinishedEvent), run(runId) {}
    // Which Start of the frame this run came from.
    quint64 run;
};

class TFrameStopWatch : public QFrame {
    Q_OBJECT
public:
    // owner receives the countdown-finished event; clock is the monotonic millisecond source.
    explicit TFrameStopWatch(QWidget* owner = nullptr,
                             MillisecondClock clock = MillisecondClock(SteadyMilliseconds));
    ~TFrameStopWatch() override;

    // Runs from the frame's time value; does nothing while already running.
    void Start(bool countingDown);
    // Keeps and shows the value at this moment; does nothing when idle.
    void Stop();
    void Reset();
    void SetTime(int days, int hours, int minutes, int seconds, int hundredths);
    // Paints the frame's time value (that of the last Stop, Reset or SetTime).
    void DrawAll();
    // While running: reads the clock and repaints at once the digits whose value changed. The
    // shared pace calls this once per frame while the display is on screen.
    void ShowRunningTime();

    // Qt's copy of the window is about to be shown again (it was exposed), or the run ends:
    // repaints the Qt way what went to the screen past it.
    void RepaintIfBehind();

    bool Running() const { return running_; }
    StopWatchTime Time() const { return time_; }
    // What the display shows, or will show once its window is on screen again. It has the
    // screen's device pixel ratio: 316 × 43 pixels at 100 %, twice that at 200 %.
    const QImage& Canvas() const { return canvas_; }
    // For the next Start.
    void SetClock(MillisecondClock clock) { clock_ = std::move(clock); }

    QWidget* PaintBox1 = nullptr;

protected:
    bool event(QEvent* e) override;

private:
    // Paints a pass onto the canvas and the changed cells on screen: now, or at the next paint.
    void paintPass(const StopWatchPass& pass, bool now);
    // The countdown reached zero: the run ends here and the owner hears of it.
    void finish();
    void armEnd();
    // A canvas for the screen's device pixel ratio, when that is not the one it has.
    void fitCanvasToScreen();

    std::optional<StopWatchTicker> ticker_;
    StopWatchOBJ painter_;
    bool running_ = false;
    StopWatchTime time_;
    QWidget* owner_;
    MillisecondClock clock_;
    // The paint box's picture: digits are drawn here, the paint box copies what changed.
    QImage canvas_;
    StopWatchTime shown_;
    quint64 run_ = 0;
    bool finished_ = false;
    // Digits went straight to the screen since Qt last painted the paint box.
    bool behind_ = false;
    // A countdown's zero, due even while nothing is on screen.
    QTimer end_;
};
