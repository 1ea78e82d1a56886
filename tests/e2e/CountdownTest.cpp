// A countdown set through the real windows runs out, rings bell 2 and speaks the time.

#include "tests/core/ConfigBytes.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/Sounds.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"
#include "tests/support/XSession.h"

#include <QProcess>
#include <gtest/gtest.h>

TEST(Countdown, RunsOutAndSpeaksTheTime) {
    XSession x;
    ASSERT_TRUE(x.ok());
    ConfigBytes b; // no chime, so only the start and the countdown speak
    b.plainStart().i32(0).i32(0).i32(0).i32(0).i32(0);
    ASSERT_TRUE(b.writeTo(x.homeDir()));

    const Recordings fivePast = voxletSays(QStringLiteral("二十三点五分"), x.environment());
    ASSERT_EQ(fivePast.size(), 6u);
    auto program = x.startProgramAt(QStringLiteral("2026-12-11 23:05:00"));
    const QString main = x.waitForWindow(QStringLiteral("Tikko定时提醒"), program->processId());
    ASSERT_FALSE(main.isEmpty());
    const auto sounds = [&] { return readCapture(x.captureDir().toStdString()); };
    ASSERT_TRUE(waitFor([&] { return countSpokenAfterBell2(sounds(), fivePast) == 1; }))
        << "the start announcement";

    // Main menu, then "倒计时秒表", the sixth entry.
    const QString countdown =
        x.openFromMenu(main, program->processId(), kMenuCountdown, QStringLiteral("倒计时秒表"));
    ASSERT_FALSE(countdown.isEmpty()) << "the countdown window did not open";

    x.click(countdown, QPoint(224, 88)); // "设置"
    const QString set = x.waitForWindow(QStringLiteral("设置倒计时"), program->processId());
    ASSERT_FALSE(set.isEmpty()) << "the countdown setting did not open";
    // Select the hours of the time field, then type the three sections: 00:00:03.
    x.click(set, QPoint(212, 64));
    x.pressKeys(set, {QStringLiteral("Home"), QStringLiteral("shift+Right"),
                      QStringLiteral("shift+Right"), QStringLiteral("0"), QStringLiteral("0"),
                      QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                      QStringLiteral("3")});
    x.click(set, QPoint(274, 152)); // "确定"
    ASSERT_TRUE(waitFor([&] {
        return x.visibleWindows(QStringLiteral("设置倒计时"), program->processId()).isEmpty();
    }));

    x.click(countdown, QPoint(109, 88)); // "开始"
    EXPECT_TRUE(waitFor([&] { return countSpokenAfterBell2(sounds(), fivePast) == 2; }, 30000))
        << "the end of the countdown did not ring bell 2 and speak 二十三点五分";
    program->terminate();
    waitForExit(*program);
}
