#include "stopwatch/StopWatchWindows.h"

#include "stopwatch/TForm_watchClock.h"
#include "stopwatch/TFormwatchClock_countdown.h"

TForm_watchClock* OpenStopwatchWindow() {
    auto* window = new TForm_watchClock();
    window->show();
    return window;
}

TFormwatchClock_countdown* OpenCountdownWindow() {
    auto* window = new TFormwatchClock_countdown();
    window->show();
    return window;
}
