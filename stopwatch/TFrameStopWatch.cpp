#include "stopwatch/TFrameStopWatch.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>

namespace {
constexpr int kBoxWidth = 316;
constexpr int kBoxHeight = 43;
const QColor kBackground(240, 240, 240);

class PaintBox : public QWidget {
public:
    PaintBox(const QImage& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter painter(this);
        for (const QRect& r : e->region())
            painter.drawImage(r.topLeft(), canvas_, r);
    }

private:
    const QImage& canvas_;
};
} // namespace

TFrameStopWatch::TFrameStopWatch(QWidget* owner, MillisecondClock clock)
    : QFrame(owner), owner_(owner), clock_(std::move(clock)),
      canvas_(kBoxWidth, kBoxHeight, QImage::Format_RGB32) {
    setObjectName(QStringLiteral("FrameStopWatch"));
    setFixedSize(kBoxWidth, kBoxHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    setPalette(pal);
    canvas_.fill(kBackground);

    PaintBox1 = new PaintBox(canvas_, this);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setGeometry(0, 0, kBoxWidth, kBoxHeight);
    DrawAll();
}

TFrameStopWatch::~TFrameStopWatch() {
    Stop();
}

void TFrameStopWatch::Start(bool countingDown) {
    if (thread_)
        return;
    ++run_;
    const qint64 initial = time_.ToMilliseconds();
    if (countingDown)
        thread_ = std::make_unique<StopWatchThread_Countdown>(this, &canvas_, PaintBox1, initial,
                                                              clock_, run_);
    else
        thread_ =
            std::make_unique<StopWatchThread>(this, &canvas_, PaintBox1, initial, clock_, run_);
    thread_->start();
    running_ = true;
}

void TFrameStopWatch::Stop() {
    if (!thread_)
        return;
    thread_->StopAndWait();
    time_ = thread_->Time();
    thread_.reset();
    running_ = false;
}

void TFrameStopWatch::Reset() {
    SetTime(0, 0, 0, 0, 0);
}

void TFrameStopWatch::SetTime(int days, int hours, int minutes, int seconds, int hundredths) {
    time_ = {days, hours, minutes, seconds, hundredths};
    DrawAll();
}

void TFrameStopWatch::DrawAll() {
    StopWatchPass all;
    all.time = time_;
    all.daysChanged = all.hoursChanged = all.minutesChanged = all.secondsChanged = true;
    PaintBox1->update(painter_.DrawTime(canvas_, all));
}

bool TFrameStopWatch::event(QEvent* e) {
    if (e->type() != kCountdownFinishedEvent)
        return QFrame::event(e);
    // A run replaced by a later Start no longer speaks for this frame.
    if (static_cast<CountdownFinishedEvent*>(e)->run != run_)
        return true;
    Reset();
    if (owner_) {
        CountdownFinishedEvent forward(run_);
        QCoreApplication::sendEvent(owner_, &forward);
    }
    return true;
}
