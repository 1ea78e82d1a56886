#pragma once
// Entry points for the main window's "秒表" and "倒计时秒表": each call opens a new window,
// shown without owner or waiting; it frees itself when closed.

class TForm_watchClock;
class TFormwatchClock_countdown;

TForm_watchClock* OpenStopwatchWindow();
TFormwatchClock_countdown* OpenCountdownWindow();
