/*
 * The plain stopwatch window. Its start/stop button toggles the shared frame, and its 复位 button
 * stops any run and then zeroes the display.
 */
#include "stopwatch/TForm_watchClock.h"

#include <QPushButton>

TForm_watchClock::TForm_watchClock(QWidget* parent)
    : StopWatchWindow(QStringLiteral("秒表"), 7, 70, QStringLiteral("复位"), false, parent) {
    setObjectName(QStringLiteral("Form_watchClock"));
    connect(SpeedButton4, &QPushButton::clicked, this, &TForm_watchClock::SpeedButton4Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &TForm_watchClock::SpeedButton1Click);
    FormCreate();
}

void TForm_watchClock::SpeedButton4Click() {
    ToggleRun();
}

void TForm_watchClock::SpeedButton1Click() {
    SpeedButton1->setEnabled(false);
    StopIfRunning();
    // Reset must come after the stop, because Stop copies the ticker's last value into the frame's
    // time and would overwrite the zero.
    FrameStopWatch1->Reset();
    SpeedButton1->setEnabled(true);
}
