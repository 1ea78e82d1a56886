#pragma once
// The countdown window "倒计时秒表".

#include "stopwatch/StopWatchWindow.h"

#include <QTime>

class TFormwatchClock_countdown : public StopWatchWindow {
    Q_OBJECT
public:
    explicit TFormwatchClock_countdown(QWidget* parent = nullptr);

    // What "设置" does once the dialog has been confirmed with these values.
    void ApplySetting(int days, const QTime& time);

public slots:
    void SpeedButton4Click();
    void SpeedButton1Click();

protected:
    bool event(QEvent* e) override;

private:
    void CountdownFinished();
};
