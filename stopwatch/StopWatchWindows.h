#pragma once
// Entry points for the main window's "秒表" and "倒计时秒表": each call opens a new window,
// shown without owner or waiting, beside the main window (the program's own when none is
// given); it frees itself when closed.

class QWidget;
class TForm_watchClock;
class TFormwatchClock_countdown;

TForm_watchClock* OpenStopwatchWindow(const QWidget* mainWindow = nullptr);
TFormwatchClock_countdown* OpenCountdownWindow(const QWidget* mainWindow = nullptr);
