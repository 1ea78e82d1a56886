/*
 * Builds a fixed-size, stay-on-top window holding one stopwatch frame and two buttons, centred on
 * the primary screen. The caller chooses the frame and button rows, the second button's caption
 * and the counting direction. ToggleRun and StopIfRunning start or stop the frame and keep the
 * start button's caption matched to the result. Closing the window stops the run, drops any
 * countdown-finished event still queued for the frame, and deletes the window.
 */
#include "stopwatch/StopWatchWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace {
const QString kStart = QStringLiteral("开始");
const QString kStop = QStringLiteral("停止");

QPushButton* makeButton(const char* name, const QString& caption, int x, int y, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, y, 105, 22);
    return b;
}
} // namespace

StopWatchWindow::StopWatchWindow(const QString& caption, int frameY, int buttonY,
                                 const QString& button1Caption, bool countingDown, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      countingDown_(countingDown) {
    // Once closeEvent accepts, the window deletes itself along with the frame and buttons.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    setFixedSize(338, 107);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(240, 240, 240));
    setPalette(pal);

    FrameStopWatch1 = new TFrameStopWatch(this);
    FrameStopWatch1->setObjectName(QStringLiteral("FrameStopWatch1"));
    FrameStopWatch1->move(11, frameY);
    SpeedButton4 = makeButton("SpeedButton4", kStart, 57, buttonY, this);
    SpeedButton1 = makeButton("SpeedButton1", button1Caption, 172, buttonY, this);

    // Windows left open close with the event loop, so no countdown ends and speaks after it.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &QWidget::close);

    // This aligns the window's centre with the centre of the available area; the window stays
    // where it is when there is no primary screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void StopWatchWindow::FormCreate() {
    FrameStopWatch1->Reset();
}

void StopWatchWindow::ToggleRun() {
    // The button stays disabled while Start or Stop runs, and the caption names the action that
    // its next click takes.
    SpeedButton4->setEnabled(false);
    if (FrameStopWatch1->Running()) {
        FrameStopWatch1->Stop();
        SpeedButton4->setText(kStart);
    } else {
        FrameStopWatch1->Start(countingDown_);
        SpeedButton4->setText(kStop);
    }
    SpeedButton4->setEnabled(true);
}

void StopWatchWindow::StopIfRunning() {
    // When the frame is not running, nothing changes and the caption is left as it is.
    if (!FrameStopWatch1->Running())
        return;
    FrameStopWatch1->Stop();
    SpeedButton4->setText(kStart);
}

void StopWatchWindow::closeEvent(QCloseEvent* e) {
    // The run ends with the window; a zero reached just before must not speak afterwards.
    FrameStopWatch1->Stop();
    // This must come after Stop, because Stop can serve a last queued pass that posts this event;
    // removing it earlier would miss that event.
    QCoreApplication::removePostedEvents(FrameStopWatch1, kCountdownFinishedEvent);
    e->accept();
}
