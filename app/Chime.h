#pragma once

#include "app/QuietHours.h"

#include <QTime>

// The hourly (and half-hourly) chime: which bell to speak the time with, once per minute.
class Chime {
public:
    // Called about once a second. Returns the bell mode to speak with (1 or 2), or 0; 0 too
    // inside the quiet hours.
    int tick(int chimeMode, const QTime& now, const QuietHours& quiet = {});

private:
    bool spokenThisMinute_ = false;
};
