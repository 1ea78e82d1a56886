#include "stopwatch/TFrameStopWatch.h"

#include "platform/DirectPaint.h"
#include "stopwatch/StopWatchPace.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>

namespace {
constexpr int kBoxWidth = 316;
constexpr int kBoxHeight = 43;
const QColor kBackground(240, 240, 240);
// Long countdowns wake once an hour to look again; QTimer takes at most 2^31 ms.
constexpr qint64 kLongestEndWaitMs = 3'600'000;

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

    end_.setSingleShot(true);
    end_.setTimerType(Qt::PreciseTimer);
    connect(&end_, &QTimer::timeout, this, [this] {
        if (ticker_ && ticker_->RemainingMs(clock_()) <= 0)
            finish();
        else
            armEnd();
    });
    DrawAll();
}

TFrameStopWatch::~TFrameStopWatch() {
    Stop();
}

void TFrameStopWatch::Start(bool countingDown) {
    if (running_)
        return;
    ++run_;
    ticker_.emplace(time_.ToMilliseconds(), countingDown, clock_());
    running_ = true;
    finished_ = false;
    paintPass(ticker_->Step(clock_()), false);
    if (countingDown)
        armEnd();
    StopWatchPace::Shared().Add(this);
}

void TFrameStopWatch::Stop() {
    if (!running_)
        return;
    // The value of this very moment, not of the last frame shown.
    const StopWatchPass pass = ticker_->Step(clock_());
    time_ = pass.time;
    ticker_.reset();
    running_ = false;
    end_.stop();
    if (QCoreApplication::instance())
        StopWatchPace::Shared().Remove(this);
    RepaintIfBehind();
    if (pass.finished && !finished_) {
        // Stopped at zero before the countdown's end was noticed: it ended all the same.
        finished_ = true;
        QCoreApplication::postEvent(this, new CountdownFinishedEvent(run_));
    }
    DrawAll();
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
    paintPass(all, false);
}

void TFrameStopWatch::ShowRunningTime() {
    if (!running_ || finished_)
        return;
    const StopWatchPass pass = ticker_->Step(clock_());
    if (pass.finished)
        finish();
    else if (pass.time != shown_)
        paintPass(pass, true);
}

void TFrameStopWatch::paintPass(const StopWatchPass& pass, bool now) {
    shown_ = pass.time;
    const QRegion changed = painter_.DrawTime(canvas_, pass);
    if (changed.isEmpty())
        return;
    if (!now)
        PaintBox1->update(changed);
    // On the screen within this wake-up, rather than in a second one.
    else if (PutOnWindow(PaintBox1, canvas_, changed))
        behind_ = true;
    else
        PaintBox1->repaint(changed);
}

void TFrameStopWatch::RepaintIfBehind() {
    if (!behind_)
        return;
    behind_ = false;
    PaintBox1->update();
}

void TFrameStopWatch::finish() {
    if (finished_)
        return;
    finished_ = true;
    end_.stop();
    StopWatchPace::Shared().Remove(this);
    RepaintIfBehind();
    // Zero is not painted here: the frame resets on receiving this.
    QCoreApplication::postEvent(this, new CountdownFinishedEvent(run_));
}

void TFrameStopWatch::armEnd() {
    const qint64 left = ticker_ ? ticker_->RemainingMs(clock_()) : 0;
    end_.start(int(qBound(qint64(0), left, kLongestEndWaitMs)));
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
