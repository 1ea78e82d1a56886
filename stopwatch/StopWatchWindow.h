#pragma once
// What the stopwatch and countdown windows share: border, placement, frame, two buttons, and
// the start/stop toggle.

#include "stopwatch/TFrameStopWatch.h"

#include <QWidget>

class QPushButton;

class StopWatchWindow : public QWidget {
    Q_OBJECT
public:
    TFrameStopWatch* FrameStopWatch1 = nullptr;
    QPushButton* SpeedButton4 = nullptr;
    QPushButton* SpeedButton1 = nullptr;

protected:
    StopWatchWindow(const QString& caption, int frameY, int buttonY, const QString& button1Caption,
                    bool countingDown, QWidget* parent);

    void FormCreate();
    // Start when idle, stop when running; the caption tells which comes next.
    void ToggleRun();
    // Stops a running frame and shows "开始".
    void StopIfRunning();

    void closeEvent(QCloseEvent* e) override;

private:
    bool countingDown_;
};
