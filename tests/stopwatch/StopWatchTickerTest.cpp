#include "stopwatch/StopWatchTime.h"

#include <gtest/gtest.h>

namespace {
constexpr qint64 kSecond = 1000;
constexpr qint64 kHour = 3600 * kSecond;
constexpr qint64 kDay = 24 * kHour;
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        const StopWatchTime t = StopWatchTime::FromMilliseconds(c.ms);
        EXPECT_EQ(t.ToText(), QString::fromLatin1(c.text));
        EXPECT_EQ(t.ToMilliseconds(), c.ms < 0 ? 0 : c.ms / 10 * 10);
    }
}

TEST(StopWatchTicker, CountsUpFromTheInitialDuration) {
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
    for (const auto& p : passes) {
        SCOPED_TRACE(p.after);
        const StopWatchPass pass = ticker.Step(kStart + p.after);
        EXPECT_EQ(pass.time.ToText(), QString::fromLatin1(p.text));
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
    StopWatchTicker ticker(5 * kSecond, true, kStart);
    EXPECT_EQ(ticker.Step(kStart).time.ToText(), QStringLiteral("00.00:00:05.00"));
    EXPECT_EQ(ticker.Step(kStart + 1).time.ToText(), QStringLiteral("00.00:00:04.99"));
    EXPECT_EQ(ticker.Step(kStart + 1'800).time.ToText(), QStringLiteral("00.00:00:03.20"));
    const StopWatchPass last = ticker.Step(kStart + 4'999);
    EXPECT_FALSE(last.finished);
    EXPECT_EQ(last.time.ToText(), QStringLiteral("00.00:00:00.00"));
    for (qint64 at : {5 * kSecond, 6 * kSecond}) {
        const StopWatchPass pass = ticker.Step(kStart + at);
        EXPECT_TRUE(pass.finished);
        EXPECT_EQ(pass.time, StopWatchTime());
        EXPECT_EQ(ticker.Time(), StopWatchTime());
    }
}

TEST(StopWatchTicker, NinetyNineDayCountdown) {
    const qint64 total = StopWatchTime{99, 23, 59, 59, 0}.ToMilliseconds();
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
    EXPECT_TRUE(ticker.Step(kStart + total).finished);
}

TEST(StopWatchTicker, NextPassComesWhenTheHundredthsTurn) {
    const struct {
        bool countDown;
        qint64 initial;
        qint64 after;
        int wait;
    } cases[] = {
        {false, 0, 0, 10},   {false, 0, 3, 7},     {false, 1'505, 4, 1},
        {true, 5'000, 0, 1}, {true, 5'000, 1, 10}, {true, 5'000, 4, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.countDown << ' ' << c.initial << ' ' << c.after);
        StopWatchTicker ticker(c.initial, c.countDown, kStart);
        const StopWatchPass pass = ticker.Step(kStart + c.after);
        EXPECT_EQ(pass.msToNextChange, c.wait);
        // The shown value turns exactly then, not a millisecond earlier.
        const StopWatchTime before = ticker.Step(kStart + c.after + c.wait - 1).time;
        EXPECT_EQ(before, pass.time);
        EXPECT_NE(ticker.Step(kStart + c.after + c.wait).time, pass.time);
    }
}
