/*
 * A fixed 316 × 43 frame that draws the time into an offscreen image, which a child paint box
 * copies to the screen. Start hands the image, the paint box, the start value, the clock and a run
 * number to a ticker thread counting up or down. Stop waits for that thread and takes its last
 * value back into time_. The image is rebuilt when the paint box's device pixel ratio changes, and
 * a finished event from the current run resets the display and is passed on to the owner.
 */
#include "stopwatch/TFrameStopWatch.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>
#include <functional>

namespace {
constexpr int kBoxWidth = 316;
constexpr int kBoxHeight = 43;
const QColor kBackground(240, 240, 240);

// Keeps a reference to the frame's canvas, so it always paints the image the frame holds now,
// including one replaced by fitCanvas.
class PaintBox : public QWidget {
public:
    // fitCanvas is called before each paint: the canvas follows the screen's scale.
    PaintBox(const QImage& canvas, std::function<void()> fitCanvas, QWidget* parent)
        : QWidget(parent), canvas_(canvas), fitCanvas_(std::move(fitCanvas)) {
        // The image covers the whole box, so Qt need not erase the background before each paint.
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
    // Sizes are rounded up: at ratio 1.5, 316 × 43 becomes 474 × 65 pixels.
    QImage canvas(int(std::ceil(kBoxWidth * ratio)), int(std::ceil(kBoxHeight * ratio)),
                  QImage::Format_RGB32);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(kBackground);
    return canvas;
}
} // namespace

// The canvas starts at the frame's ratio at construction; fitCanvasToScreen corrects it on the
// first paint if the screen differs.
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
    DrawAll();
}

TFrameStopWatch::~TFrameStopWatch() {
    Stop();
}

void TFrameStopWatch::Start(bool countingDown) {
    if (thread_)
        return;
    // Each Start takes a new run number, so event can ignore a finished event from an earlier
    // thread.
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
    // Waits for the thread first, so the time taken back is final.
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
    // DrawTime returns the area it changed, and only that area is repainted.
    PaintBox1->update(painter_.DrawTime(canvas_, all));
}

void TFrameStopWatch::fitCanvasToScreen() {
    const qreal ratio = PaintBox1->devicePixelRatioF();
    // Same ratio: the existing canvas is kept.
    if (ratio == canvas_.devicePixelRatio())
        return;
    canvas_ = makeCanvas(ratio);
    // Everything, with the value a running ticker has reached; it paints on from there.
    StopWatchPass all;
    all.time = thread_ ? thread_->Time() : time_;
    all.daysChanged = all.hoursChanged = all.minutesChanged = all.secondsChanged = true;
    painter_.DrawTime(canvas_, all);
    // The whole box is repainted, since every pixel of the new canvas is new.
    PaintBox1->update();
}

bool TFrameStopWatch::event(QEvent* e) {
    if (e->type() != kCountdownFinishedEvent)
        return QFrame::event(e);
    // A run replaced by a later Start no longer speaks for this frame.
    if (static_cast<CountdownFinishedEvent*>(e)->run != run_)
        return true;
    // Resetting to zero makes the frame's own time match a countdown that has ended.
    Reset();
    if (owner_) {
        // The owner receives a new event carrying the same run number.
        CountdownFinishedEvent forward(run_);
        QCoreApplication::sendEvent(owner_, &forward);
    }
    return true;
}
