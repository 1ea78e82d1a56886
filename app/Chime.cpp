#include "app/Chime.h"

int Chime::tick(int chimeMode, const QTime& now, const QuietHours& quiet) {
    // Only modes 1 and 2 exist; anything else in config.bin keeps quiet.
    if (chimeMode != 1 && chimeMode != 2)
        return 0;
    int bell = 0;
    if (now.minute() == 0)
        bell = 1;
    else if (now.minute() == 30 && chimeMode == 2)
        bell = 2;
    if (bell == 0) {
        spokenThisMinute_ = false;
        return 0;
    }
    if (spokenThisMinute_)
        return 0;
    spokenThisMinute_ = true;
    return quiet.contains(now) ? 0 : bell;
}

int Chime::msUntilNextMinute(const QTime& now) {
    constexpr int kMinute = 60 * 1000;
    constexpr int kLate = 20; // a timer due a hair early would still see the old minute
    return kMinute - now.msecsSinceStartOfDay() % kMinute + kLate;
}
