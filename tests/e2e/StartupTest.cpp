/*
 * End-to-end startup tests that run the real program in an Xvfb session and check how it starts
 * and ends. On a first start it shows its 200×183 main window, and it writes config.bin only when
 * a signal ends it. A second copy shows a message box and quits without writing anything. A config
 * written with ConfigBytes that holds three extra clocks widens the window and grows the saved
 * file.
 */
#include "app/Records.h"
#include "tests/core/ConfigBytes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"
#include "tests/support/XSession.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>

namespace {
const QString kTitle = QStringLiteral("Tikko定时提醒");

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Startup : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(x.ok()) << "Xvfb did not start"; }
    // The program's settings live in the session's home directory, so each test starts without a
    // config unless it writes one.
    QString configPath() const { return x.homeDir() + QStringLiteral("/config.bin"); }
    XSession x;
};
} // namespace

TEST_F(Startup, FirstStartShowsTheWindowAndSigtermWritesTheSettings) {
    auto first = x.startProgram();
    const QString window = x.waitForWindow(kTitle, first->processId());
    ASSERT_FALSE(window.isEmpty()) << "the main window never appeared";
    EXPECT_EQ(x.windowSize(window), QSize(200, 183));
    EXPECT_FALSE(QFile::exists(configPath())) << "settings reach the disk only at exit";

    ::kill(pid_t(first->processId()), SIGTERM);
    ASSERT_TRUE(waitForExit(*first));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
    // 382 bytes is the size of the settings the program writes when it has no extra clocks.
    EXPECT_EQ(readFile(configPath()).size(), 382);
}

TEST_F(Startup, InterruptAndHangUpEndItTheSameWay) {
    for (int sig : {SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        // Each signal's write is checked on its own, so the file left by the previous signal is
        // removed first.
        QFile::remove(configPath());
        auto program = x.startProgram();
        ASSERT_FALSE(x.waitForWindow(kTitle, program->processId()).isEmpty());
        ::kill(pid_t(program->processId()), sig);
        ASSERT_TRUE(waitForExit(*program));
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program->exitCode(), 0);
        EXPECT_EQ(readFile(configPath()).size(), 382);
    }
}

TEST_F(Startup, SecondCopySaysSoAndEnds) {
    auto first = x.startProgram();
    ASSERT_FALSE(x.waitForWindow(kTitle, first->processId()).isEmpty());

    auto second = x.startProgram();
    // Its message box carries the program title as caption.
    const QString box = x.waitForWindow(kTitle, second->processId());
    ASSERT_FALSE(box.isEmpty()) << "the second copy showed no message";
    EXPECT_LT(x.windowSize(box).width(), 400);
    // A key may arrive before the box has taken the focus: press until it goes.
    ASSERT_TRUE(waitFor([&] {
        x.pressKeys(box, {QStringLiteral("Return")});
        // Each Return gets half a second for the copy to end before it is pressed again.
        return second->waitForFinished(500);
    })) << "the second copy did not end";
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_FALSE(QFile::exists(configPath())) << "the refused copy writes nothing";

    // The first copy goes on.
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(x.visibleWindows(kTitle, first->processId()).size(), 1);
    ::kill(pid_t(first->processId()), SIGTERM);
    ASSERT_TRUE(waitForExit(*first));
}

TEST_F(Startup, ThreeExtraClocksWidenTheWindow) {
    ConfigBytes b;
    b.passwordHeader(0, QString()).clock(8, 0, QStringLiteral("亚洲,中国,Guangzhou 广州"), 5);
    b.i32(3);
    b.clock(9, 0, QStringLiteral("亚洲,日本,Tokyo 东京"), 0);
    b.clock(1, 0, QStringLiteral("欧洲,法国,Paris 巴黎"), 6);
    b.clock(-5, 0, QStringLiteral("北美洲,美国,New York 纽约"), 9);
    b.i32(0).i32(0).i32(0).i32(0).i32(0).bossKey(QStringLiteral("Esc")).i32(0).i32(0);
    b.i32(0).i32(0).i32(0);
    // The bytes are written directly, not through writeTo, so the program reads this layout at
    // startup.
    QFile f(configPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b.data);
    f.close();

    auto program = x.startProgram();
    const QString window = x.waitForWindow(kTitle, program->processId());
    ASSERT_FALSE(window.isEmpty());
    // The width goes from 200 to 620, so each of the three clocks adds 140 pixels: 200 + 3 × 140 =
    // 620.
    EXPECT_EQ(x.windowSize(window), QSize(620, 183));

    const QString shots = screenshotDir();
    if (!shots.isEmpty() && QDir().mkpath(shots)) {
        // Let every clock paint its first second before the picture is taken.
        QDeadlineTimer settle(1500);
        // The expired deadline serves as a 1.5 s pause; the 3000 ms limit only bounds the wait.
        waitFor([&] { return settle.hasExpired(); }, 3000);
        EXPECT_TRUE(x.screenshot(shots + QStringLiteral("/main-three-clocks.png")));
    }
    ::kill(pid_t(program->processId()), SIGTERM);
    ASSERT_TRUE(waitForExit(*program));
    // Each extra clock adds 220 bytes to the saved file: 382 + 660 = 1042.
    EXPECT_EQ(readFile(configPath()).size(), 382 + 3 * 220);
}
