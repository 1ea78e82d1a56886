/*
 * Drives Chime::tick with explicit clock times and checks which bell it returns. Mode 1 gives bell
 * 1 on the hour, mode 2 also gives bell 2 on the half hour, and other modes give nothing. A bell
 * comes only on the first tick inside its minute, so a Chime keeps state between ticks. Quiet
 * hours and their packed word form are checked separately.
 */
#include "app/Chime.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

// Readable failures for the tables below.
inline void PrintTo(const QuietHours& q, std::ostream* os) {
    *os << (q.on ? "on " : "off ") << q.startMinute << ".." << q.endMinute;
}

namespace {
// Feeds one tick per second from `from` for `seconds` seconds; returns the bells spoken.
std::vector<std::pair<QTime, int>> run(int mode, QTime from, int seconds, Chime& chime) {
    std::vector<std::pair<QTime, int>> spoken;
    for (int s = 0; s < seconds; ++s) {
        const QTime t = from.addSecs(s);
        // tick returns 0 when no bell is due, so only the seconds that chime are kept, each paired
        // with its time.
        if (int bell = chime.tick(mode, t))
            spoken.emplace_back(t, bell);
    }
    return spoken;
}
} // namespace

TEST(Chime, SpeaksOnceInTheFirstTickOfTheHourAndHalfHour) {
    using Spoken = std::vector<std::pair<QTime, int>>;
    const struct {
        int mode;
        QTime from;
        int seconds;
        Spoken want;
    } cases[] = {
        {0, QTime(14, 0, 0), 60, {}},
        {3, QTime(14, 0, 0), 60, {}},
        {-1, QTime(14, 0, 0), 60, {}},
        {1, QTime(14, 0, 0), 60, {{QTime(14, 0, 0), 1}}},
        {1, QTime(14, 30, 0), 60, {}},
        {1, QTime(14, 31, 0), 60, {}},
        {2, QTime(14, 0, 0), 60, {{QTime(14, 0, 0), 1}}},
        {2, QTime(14, 30, 0), 60, {{QTime(14, 30, 0), 2}}},
        {2, QTime(14, 31, 0), 60, {}},
        // Started late in the minute: the first tick inside it still speaks, once.
        {2, QTime(13, 59, 58), 4, {{QTime(14, 0, 0), 1}}},
        // A whole hour of ticks: the hour and the half hour, nothing else.
        {2, QTime(13, 45, 0), 3600, {{QTime(14, 0, 0), 1}, {QTime(14, 30, 0), 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << " from " << c.from.toString().toStdString());
        // A fresh Chime per case, so no case starts out knowing a minute that an earlier case
        // already spoke in.
        Chime chime;
        EXPECT_EQ(run(c.mode, c.from, c.seconds, chime), c.want);
    }
}

TEST(Chime, TheNextHourSpeaksAgain) {
    Chime chime;
    // After 14:00 has spoken, the tick at second 59 of that minute gives 0. 14:01 is neither hour
    // nor half hour, and 15:00 is a new minute, so bell 1 returns.
    EXPECT_EQ(chime.tick(1, QTime(14, 0, 0)), 1);
    EXPECT_EQ(chime.tick(1, QTime(14, 0, 59)), 0);
    EXPECT_EQ(chime.tick(1, QTime(14, 1, 0)), 0);
    EXPECT_EQ(chime.tick(1, QTime(15, 0, 0)), 1);
}

TEST(Chime, KeepsQuietInsideTheQuietHours) {
    // Minutes since midnight: 1320 to 420 wraps, covering 1320..1439 and 0..419, and the end
    // minute 420 itself speaks; equal start and end make an empty span.
    const QuietHours night{true, 22 * 60, 7 * 60};
    const QuietHours afternoon{true, 13 * 60 + 30, 15 * 60};
    const QuietHours nightOff{false, 22 * 60, 7 * 60};
    const QuietHours empty{true, 9 * 60, 9 * 60};
    const struct {
        const char* name;
        QuietHours quiet;
        QTime now;
        int want;
    } cases[] = {
        {"outside, evening", night, QTime(21, 30, 0), 2},
        {"the start minute is quiet", night, QTime(22, 0, 0), 0},
        {"inside, before midnight", night, QTime(23, 30, 0), 0},
        {"midnight", night, QTime(0, 0, 0), 0},
        {"inside, after midnight", night, QTime(6, 30, 0), 0},
        {"the end minute speaks", night, QTime(7, 0, 0), 1},
        {"outside, day", night, QTime(12, 0, 0), 1},
        {"off", nightOff, QTime(23, 0, 0), 1},
        {"not across midnight: start", afternoon, QTime(13, 30, 0), 0},
        {"not across midnight: inside", afternoon, QTime(14, 0, 0), 0},
        {"not across midnight: end", afternoon, QTime(15, 0, 0), 1},
        {"not across midnight: before", afternoon, QTime(13, 0, 0), 1},
        {"not across midnight: midnight", afternoon, QTime(0, 0, 0), 1},
        {"start equals end is empty", empty, QTime(9, 0, 0), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Chime chime;
        EXPECT_EQ(chime.tick(2, c.now, c.quiet), c.want);
    }
}

TEST(QuietHoursWord, DecodesOnlyItsOwnWords) {
    // A file from before quiet hours: off, default times.
    EXPECT_EQ(QuietHours::decode(0), (QuietHours{false, 22 * 60, 7 * 60}));
    // Every valid word, including minutes 0 and 1439, an off setting and an empty span, is
    // nonzero, so it can't be taken for an old file's zero, and it decodes back to equal values.
    for (const QuietHours& q : {QuietHours{true, 22 * 60, 7 * 60}, QuietHours{false, 0, 1439},
                                QuietHours{true, 1439, 0}, QuietHours{true, 90, 90}}) {
        EXPECT_NE(q.toWord(), 0);
        EXPECT_EQ(QuietHours::decode(q.toWord()), q);
    }
    const QuietHours on{true, 60, 120};
    // Stray words are small values, -1, the largest int, a valid word with one extra bit, and
    // words holding 1440 in a minute field, one past the 1439 a valid word may carry.
    const int32_t stray[] = {1, -1, 0x7FFFFFFF, on.toWord() | (1 << 23),
                             // minutes past the day
                             int32_t(0x51u << 24 | 1u << 22 | 1440u),
                             int32_t(0x51u << 24 | 1u << 22 | 1440u << 11)};
    for (int32_t word : stray) {
        SCOPED_TRACE(word);
        EXPECT_FALSE(QuietHours::decode(word).has_value());
        EXPECT_FALSE(QuietHours::fromWord(word).on) << "a word that does not decode means off";
        // Kept until the user changes quiet hours...
        EXPECT_EQ(QuietHours::storedWord(word, QuietHours{}), word);
        // ...and replaced when they do.
        EXPECT_EQ(QuietHours::storedWord(word, on), on.toWord());
    }
    EXPECT_EQ(QuietHours::storedWord(0, QuietHours{}), 0) << "an old file stays as it was";
}

TEST(Chime, WakesJustAfterTheNextMinuteTurns) {
    // The delay is the time to the next whole minute plus 20 ms: 8:00:59.990 gives 10 + 20 = 30,
    // and 23:59:59.999 gives 1 + 20 = 21 across midnight.
    EXPECT_EQ(Chime::msUntilNextMinute(QTime(8, 0, 0)), 60020);
    EXPECT_EQ(Chime::msUntilNextMinute(QTime(8, 0, 59, 990)), 30);
    EXPECT_EQ(Chime::msUntilNextMinute(QTime(8, 0, 0, 10)), 60010);
    EXPECT_EQ(Chime::msUntilNextMinute(QTime(23, 59, 59, 999)), 21);
}
