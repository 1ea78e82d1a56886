#pragma once
// The one second tick of every clock face in the program: a single timer, due just after each
// wall-clock second, that runs only while some face is on screen.

#include <QObject>
#include <QPointer>
#include <vector>

class QTimer;
class TFrameClock;

class ClockTick : public QObject {
    Q_OBJECT
public:
    // Created on first use, destroyed with the application object.
    static ClockTick& Shared();

    void Add(TFrameClock* frame);
    void Remove(TFrameClock* frame);
    // A face was shown or hidden: starts or stops the timer accordingly.
    void Update();

    QTimer* Timer() const { return timer_; }
    // Faces that a tick would redraw now.
    int ShowingCount() const;

    // Milliseconds from a wall-clock time (ms within its second) until just after the next second.
    static int MsUntilNextTick(int msOfSecond);

public slots:
    // Redraws every face on screen, then waits for the next second.
    void Tick();

private:
    explicit ClockTick(QObject* parent);
    void arm();

    QTimer* timer_;
    std::vector<QPointer<TFrameClock>> frames_;
};
