/*
 * Declares the stopwatch window; its constructor wires its two button slots.
 */
#pragma once
// The stopwatch window "秒表".

#include "stopwatch/StopWatchWindow.h"

class TForm_watchClock : public StopWatchWindow {
    Q_OBJECT
public:
    explicit TForm_watchClock(QWidget* parent = nullptr);

public slots:
    void SpeedButton4Click();
    void SpeedButton1Click();
};
