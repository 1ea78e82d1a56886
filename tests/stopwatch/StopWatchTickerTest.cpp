/*
 * Tests the time arithmetic behind the display without widgets. StopWatchTime converts between
 * milliseconds and "DD.HH:MM:SS.hh". Each StopWatchTicker pass takes a clock reading and returns
 * the current time, the pairs that changed and whether a countdown finished. The pace functions
 * turn a refresh rate into a pass interval, and a clock reading into the wait until the next pass.
 * A ticker is built with an initial duration, a count direction and the clock reading at its
 * start, and is then fed readings relative to kStart.
 */
#include "stopwatch/StopWatchTime.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
constexpr qint64 kSecond = 1000;
constexpr qint64 kHour = 3600 * kSecond;
constexpr qint64 kDay = 24 * kHour;
// An arbitrary clock reading at which tickers start. Passes use kStart plus an offset, so a
// negative offset reads the clock before the start.
constexpr qint64 kStart = 5'000'000;
} // namespace

TEST(StopWatchTime, MillisecondsSplitIntoDaysToHundredthsAndBack) {
    const struct {
        qint64 ms;
        const char* text;
    } cases[] = {
        {0, "00.00:00:00.00"},
        {9, "00.00:00:00.00"},
        {1'500, "00.00:00:01.50"},
        {kHour + 2 * 60 * kSecond + 370, "00.01:02:00.37"},
        {25 * kHour, "01.01:00:00.00"},
        // Beyond 32-bit milliseconds.
        {2'147'483'647, "24.20:31:23.64"},
        {99 * kDay + 23 * kHour + 59 * 60 * kSecond + 59 * kSecond, "99.23:59:59.00"},
        {-5, "00.00:00:00.00"},
    };
    // Text truncates to hundredths, so 9 ms reads 00.00, and negatives read zero. 2,147,483,647 ms
    // is 24 days (2,073,600,000 ms) plus 20 h 31 min 23.647 s, shown as 23.64.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        const StopWatchTime t = StopWatchTime::FromMilliseconds(c.ms);
        EXPECT_EQ(t.ToText(), QString::fromLatin1(c.text));
        // The round trip drops what is below a hundredth: 1,505 ms would come back as 1,500, and a
        // negative value as 0.
        EXPECT_EQ(t.ToMilliseconds(), c.ms < 0 ? 0 : c.ms / 10 * 10);
    }
}

TEST(StopWatchTicker, CountsUpFromTheInitialDuration) {
    // Starts counting up from kStart with 1,500 ms already counted.
    StopWatchTicker ticker(1'500, false, kStart);
    EXPECT_EQ(ticker.Time().ToText(), QStringLiteral("00.00:00:01.50"));
    const struct {
        qint64 after;
        const char* text;
    } passes[] = {
        {0, "00.00:00:01.50"},
        {255, "00.00:00:01.75"},
        {kHour + 2 * 60 * kSecond - 1'500, "00.01:02:00.00"},
        {25 * kHour - 1'500, "01.01:00:00.00"},
        {40 * kDay, "40.00:00:01.50"},
        // A clock reading before the start counts as no time passed.
        {-1'000, "00.00:00:01.50"},
    };
    // Each pass adds the time since kStart to the initial 1,500 ms. For example, after kHour + 2
    // min - 1,500 ms the total is exactly 01:02:00.00.
    for (const auto& p : passes) {
        SCOPED_TRACE(p.after);
        const StopWatchPass pass = ticker.Step(kStart + p.after);
        EXPECT_EQ(pass.time.ToText(), QString::fromLatin1(p.text));
        // A pass also updates the ticker's own Time().
        EXPECT_EQ(ticker.Time(), pass.time);
        EXPECT_FALSE(pass.finished);
    }
}

TEST(StopWatchTicker, FlagsOnlyThePairsThatChanged) {
    StopWatchTicker ticker(0, false, kStart);
    struct Flags {
        bool days, hours, minutes, seconds;
    };
    const struct {
        qint64 at;
        Flags changed;
    } passes[] = {
        {0, {true, true, true, true}}, // the first pass paints everything
        {10, {false, false, false, false}},
        {1'000, {false, false, false, true}},
        {60 * kSecond, {false, false, true, true}},
        {kHour, {false, true, true, false}}, // seconds were 0 already
        {kHour + 5, {false, false, false, false}},
        {kDay, {true, true, false, false}}, // minutes and seconds were already 0
    };
    // Each pass compares its pairs with those of the previous pass, so 00:00:01 → 00:01:00 changes
    // both seconds and minutes. Hundredths have no flag, so the 10 ms and kHour + 5 passes flag
    // nothing.
    for (const auto& p : passes) {
        SCOPED_TRACE(p.at);
        const StopWatchPass pass = ticker.Step(kStart + p.at);
        EXPECT_EQ(pass.daysChanged, p.changed.days);
        EXPECT_EQ(pass.hoursChanged, p.changed.hours);
        EXPECT_EQ(pass.minutesChanged, p.changed.minutes);
        EXPECT_EQ(pass.secondsChanged, p.changed.seconds);
    }
}

TEST(StopWatchTicker, CountdownReachesZeroAndFinishes) {
    // A five-second countdown from kStart.
    StopWatchTicker ticker(5 * kSecond, true, kStart);
    EXPECT_EQ(ticker.Step(kStart).time.ToText(), QStringLiteral("00.00:00:05.00"));
    // 4,999 ms left truncates to 04.99.
    EXPECT_EQ(ticker.Step(kStart + 1).time.ToText(), QStringLiteral("00.00:00:04.99"));
    EXPECT_EQ(ticker.Step(kStart + 1'800).time.ToText(), QStringLiteral("00.00:00:03.20"));
    // With 1 ms left the display already reads zero, but the countdown is not finished until the
    // full 5,000 ms have passed.
    const StopWatchPass last = ticker.Step(kStart + 4'999);
    EXPECT_FALSE(last.finished);
    EXPECT_EQ(last.time.ToText(), QStringLiteral("00.00:00:00.00"));
    // At the end and after it, each pass reports finished and the time stays at zero, never
    // negative.
    for (qint64 at : {5 * kSecond, 6 * kSecond}) {
        const StopWatchPass pass = ticker.Step(kStart + at);
        EXPECT_TRUE(pass.finished);
        EXPECT_EQ(pass.time, StopWatchTime());
        EXPECT_EQ(ticker.Time(), StopWatchTime());
    }
}

TEST(StopWatchTicker, NinetyNineDayCountdown) {
    const qint64 total = StopWatchTime{99, 23, 59, 59, 0}.ToMilliseconds();
    // Guards that the total needs more than 32 bits.
    ASSERT_GT(total, qint64(2'147'483'647));
    StopWatchTicker ticker(total, true, kStart);
    const struct {
        qint64 after;
        const char* text;
    } passes[] = {
        {0, "99.23:59:59.00"},          {kDay + 500, "98.23:59:58.50"},
        {50 * kDay, "49.23:59:59.00"},  {total - 25 * kHour, "01.01:00:00.00"},
        {total - 10, "00.00:00:00.01"},
    };
    for (const auto& p : passes) {
        SCOPED_TRACE(p.text);
        const StopWatchPass pass = ticker.Step(kStart + p.after);
        EXPECT_FALSE(pass.finished);
        EXPECT_EQ(pass.time.ToText(), QString::fromLatin1(p.text));
    }
    // Finished exactly at the total.
    EXPECT_TRUE(ticker.Step(kStart + total).finished);
}

TEST(StopWatchTicker, RemainingTimeOfACountdown) {
    StopWatchTicker ticker(5 * kSecond, true, kStart);
    const struct {
        qint64 after;
        qint64 left;
    } cases[] = {{0, 5'000}, {1'800, 3'200}, {4'999, 1}, {5'000, 0}, {6'000, -1'000}, {-10, 5'000}};
    // RemainingMs is not clamped: 1,000 ms past the end gives -1,000. A reading before the start
    // counts as no time elapsed and gives the full 5,000.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        EXPECT_EQ(ticker.RemainingMs(kStart + c.after), c.left);
    }
    // Reading what is left changes nothing of what the next pass repaints.
    EXPECT_TRUE(ticker.Step(kStart).secondsChanged);
}

TEST(StopWatchPace, OneFrameOfTheScreenButNeverShorterThanAHundredth) {
    const struct {
        double refreshRate;
        double interval;
    } cases[] = {
        {60, 1000.0 / 60},
        {59.95, 1000.0 / 59.95},
        {30, 1000.0 / 30},
        {75, 1000.0 / 75},
        {100, 10},
        {144, 10},
        {240, 10},
        // Unknown rates count as 60 Hz.
        {0, 1000.0 / 60},
        {-1, 1000.0 / 60},
        {std::nan(""), 1000.0 / 60},
        {INFINITY, 1000.0 / 60},
    };
    // The interval is 1000 / rate but never below 10 ms, so every rate above 100 Hz gives 10.
    // Rates of 0, negative, NaN or infinity give the 60 Hz interval of about 16.67 ms.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refreshRate);
        EXPECT_DOUBLE_EQ(PaceIntervalMs(c.refreshRate), c.interval);
    }
}

TEST(StopWatchPace, NextPassIsTheFirstFrameAfterNow) {
    const double frame = 1000.0 / 60;
    const struct {
        qint64 anchor;
        double interval;
        qint64 now;
        int wait;
    } cases[] = {
        {0, frame, 0, 17},  {0, frame, 16, 1},     {0, frame, 17, 17},
        {0, frame, 50, 17}, // exactly on the third frame: that one counts as taken
        {0, frame, 66, 1},  {5'000, 10, 4'995, 5}, {5'000, 10, 5'003, 7},
    };
    // Frames fall at anchor + k × interval, and the wait runs to the first frame strictly after
    // now, rounded up to whole milliseconds. At 60 Hz, now 16 waits 0.67 → 1 and now 17 waits
    // 16.33 → 17. With anchor 5,000 and a 10 ms interval, now 4,995 waits 5 to reach the anchor
    // itself and now 5,003 waits 7.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.anchor << ' ' << c.interval << ' ' << c.now);
        EXPECT_EQ(MsUntilNextPass(c.anchor, c.interval, c.now), c.wait);
    }
}

// Simulates a timer that wakes late by late ms after each wait, over 10 s of clock.
TEST(StopWatchPace, ATimerFollowingItWakesOncePerFrameEvenWhenLate) {
    for (const double rate : {60.0, 59.94, 75.0, 144.0}) {
        for (const int late : {0, 3, 9}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, " << late << " ms late");
            const double interval = PaceIntervalMs(rate);
            const qint64 anchor = kStart;
            qint64 now = anchor;
            int passes = 0;
            qint64 lastSlot = -1;
            while (now - anchor < 10'000) {
                now += MsUntilNextPass(anchor, interval, now) + late;
                // Never two passes in one frame, never one before its frame.
                const auto slot = qint64(double(now - anchor) / interval + 1e-9);
                EXPECT_GT(slot, lastSlot);
                lastSlot = slot;
                ++passes;
            }
            // Over 10 s, wakes per second stay at most the rate plus 0.2 (the rate capped at 100
            // by the 10 ms floor), and at least half of it even when 9 ms late.
            const double perSecond = passes / 10.0;
            EXPECT_LE(perSecond, std::min(rate, 100.0) + 0.2);
            EXPECT_GE(perSecond, std::min(rate, 100.0) * 0.5);
        }
    }
}
