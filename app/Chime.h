#pragma once

#include "app/QuietHours.h"

#include <QTime>

// The hourly (and half-hourly) chime: which bell to speak the time with, once per minute.
class Chime {
public:
    // Called at least once in every minute. Returns the bell mode to speak with (1 or 2), or 0;
    // 0 too inside the quiet hours.
    int tick(int chimeMode, const QTime& now, const QuietHours& quiet = {});

    // Milliseconds from `now` until just after the next minute turns: the chime need not wake
    // more often.
    static int msUntilNextMinute(const QTime& now);

private:
    bool spokenThisMinute_ = false;
};
