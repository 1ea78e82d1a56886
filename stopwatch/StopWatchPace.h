#pragma once
// The one pace of every running stopwatch and countdown display: a single timer that wakes
// once per frame of the fastest screen showing one of them, repaints those on screen, and
// stops while none is (hidden, minimised or fully covered).

#include <QObject>
#include <QPointer>
#include <vector>

class QTimer;
class QWindow;
class TFrameStopWatch;

class StopWatchPace : public QObject {
    Q_OBJECT
public:
    // Created on first use, destroyed with the application object.
    static StopWatchPace& Shared();

    // A display started or stopped running.
    void Add(TFrameStopWatch* frame);
    void Remove(TFrameStopWatch* frame);
    // Starts or stops the timer as the running displays come on or go off screen.
    void Update();

    QTimer* Timer() const { return timer_; }
    // Running displays that a pass would repaint now.
    int ShowingCount() const;
    // True while the display's window is shown, not minimised, exposed and not fully covered.
    static bool OnScreen(const TFrameStopWatch* frame);

public slots:
    void Tick();

protected:
    // Shows, hides, minimising and exposure of the running displays' windows.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit StopWatchPace(QObject* parent);
    void watch(TFrameStopWatch* frame);
    void arm(qint64 now);

    struct Entry {
        QPointer<TFrameStopWatch> frame;
        // Steady milliseconds of its last pass; a display on a slower screen skips passes.
        double lastPass = -1e18;
    };
    QTimer* timer_;
    std::vector<Entry> frames_;
    qint64 anchor_ = 0;
    double interval_ = 0;
};
