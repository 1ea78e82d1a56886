#include "stopwatch/TFrameStopWatch.h"

#include "platform/DirectPaint.h"
#include "stopwatch/StopWatchPace.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>
#include <functional>

namespace {
constexpr int kBoxWidth = 316;
constexpr int kBoxHeight = 43;
const QColor kBackground(240, 240, 240);
// Long countdowns wake once an hour to look again; QTimer takes at most 2^31 ms.
constexpr qint64 kLongestEndWaitMs = 3'600'000;

class PaintBox : public QWidget {
public:
    // fitCanvas is called before each paint: the canvas follows the screen's scale.
    PaintBox(const QImage& canvas, std::function<void()> fitCanvas, QWidget* parent)
        : QWidget(parent), canvas_(canvas), fitCanvas_(std::move(fitCanvas)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    // The painter is clipped to the region asked for.
    void paintEvent(QPaintEvent*) override {
        fitCanvas_();
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), canvas_);
    }

private:
    const QImage& canvas_;
    const std::function<void()> fitCanvas_;
};

// The display's canvas at a device pixel ratio: pixels for 316 × 43 logical ones.
QImage makeCanvas(qreal ratio) {
    QImage canvas(int(std::ceil(kBoxWidth * ratio)), int(std::ceil(kBoxHeight * ratio)),
                  QImage::Format_RGB32);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(kBackground);
    return canvas;
}
} // namespace

TFrameStopWatch::TFrameStopWatch(QWidget* owner, MillisecondClock clock)
    : QFrame(owner), owner_(owner), clock_(std::move(clock)),
      canvas_(makeCanvas(devicePixelRatioF())) {
    setObjectName(QStringLiteral("FrameStopWatch"));
    setFixedSize(kBoxWidth, kBoxHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    setPalette(pal);

    PaintBox1 = new PaintBox(
        canvas_, [this] { fitCanvasToScreen(); }, this);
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

void TFrameStopWatch::fitCanvasToScreen() {
    const qreal ratio = PaintBox1->devicePixelRatioF();
    if (ratio == canvas_.devicePixelRatio())
        return;
    canvas_ = makeCanvas(ratio);
    // Everything, with the value a run last showed; it paints on from there.
    StopWatchPass all;
    all.time = running_ ? shown_ : time_;
    all.daysChanged = all.hoursChanged = all.minutesChanged = all.secondsChanged = true;
    painter_.DrawTime(canvas_, all);
    PaintBox1->update();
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
