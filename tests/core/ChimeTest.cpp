#include "app/Chime.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
// Feeds one tick per second from `from` for `seconds` seconds; returns the bells spoken.
std::vector<std::pair<QTime, int>> run(int mode, QTime from, int seconds, Chime& chime) {
    std::vector<std::pair<QTime, int>> spoken;
    for (int s = 0; s < seconds; ++s) {
        const QTime t = from.addSecs(s);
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
        Chime chime;
        EXPECT_EQ(run(c.mode, c.from, c.seconds, chime), c.want);
    }
}

TEST(Chime, TheNextHourSpeaksAgain) {
    Chime chime;
    EXPECT_EQ(chime.tick(1, QTime(14, 0, 0)), 1);
    EXPECT_EQ(chime.tick(1, QTime(14, 0, 59)), 0);
    EXPECT_EQ(chime.tick(1, QTime(14, 1, 0)), 0);
    EXPECT_EQ(chime.tick(1, QTime(15, 0, 0)), 1);
}
