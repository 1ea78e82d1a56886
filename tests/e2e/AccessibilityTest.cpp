// What a screen reader learns of the program through AT-SPI (Qt's accessibility bridge), on a
// private session bus with its own accessibility bus and registry.

#include "tests/support/PrivateBus.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"
#include "tests/support/XSession.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
struct Accessible {
    QString role, name, description;
};

class ScreenReader : public ::testing::Test {
protected:
    // The X server and the private bus must both be up before the launcher starts, because the
    // launcher inherits both through environment().
    void SetUp() override {
        ASSERT_TRUE(x.ok()) << "Xvfb did not start";
        ASSERT_TRUE(bus.ok()) << "no private session bus";
        launcher.setProcessEnvironment(environment());
        // The accessibility bus launcher runs inside the private session, so the probe and the
        // program never reach the desktop's own accessibility bus.
        launcher.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
                       {QStringLiteral("--launch-immediately")});
        ASSERT_TRUE(launcher.waitForStarted(10000));
    }
    void TearDown() override {
        // The program is ended before the launcher, and each shutdown waits up to 10 seconds.
        endProgram(program);
        launcher.terminate();
        launcher.waitForFinished(10000);
    }

    // Every program of the session (ours, the launcher, the probe) meets on the private bus.
    QProcessEnvironment accessibility() const {
        QProcessEnvironment env;
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        // Forces Qt's AT-SPI bridge on even though no screen reader has registered on this bus.
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        return env;
    }
    QProcessEnvironment environment() const {
        QProcessEnvironment env = x.environment();
        env.insert(accessibility());
        return env;
    }

    // Everything the program shows to assistive technology now.
    std::vector<Accessible> tree() const {
        QProcess probe;
        probe.setProcessEnvironment(environment());
        // The helper script is asked for the tree of the application named TikkoTimer. If it takes
        // longer than 30 seconds it is killed, and whatever it printed before that is still
        // parsed.
        probe.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(TIKKO_SOURCE_DIR "/tests/e2e/atspi-tree.py"),
                     QStringLiteral("TikkoTimer")});
        if (!probe.waitForFinished(30000))
            probe.kill();
        std::vector<Accessible> all;
        for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split('\n')) {
            const QStringList f = line.split('\t');
            // Only lines with exactly three tab-separated fields become entries, in the order
            // role, name, description. Blank or malformed lines are skipped, so a failed probe
            // yields an empty list.
            if (f.size() == 3)
                all.push_back({f[0], f[1], f[2]});
        }
        return all;
    }
    static const Accessible* find(const std::vector<Accessible>& all, const QString& role,
                                  const QRegularExpression& name) {
        // Returns the first entry whose role matches exactly and whose name matches the pattern.
        // The pointer aims into the caller's vector, so it is valid only until that vector is
        // replaced.
        for (const Accessible& a : all)
            if (a.role == role && name.match(a.name).hasMatch())
                return &a;
        return nullptr;
    }

    XSession x;
    PrivateBus bus;
    QProcess launcher;
    std::unique_ptr<QProcess> program;
};
} // namespace

TEST_F(ScreenReader, ClockFacesTellCityTimeAndDateEachMinuteAndButtonsHaveNames) {
    // The clock starts 20 seconds before 08:30. Because of that, the first face the probe finds
    // may read 08:29 or 08:30, and the test then waits for the turn to 08:30.
    program = x.startProgramAt(QStringLiteral("2026-12-12 08:29:40"), 1, accessibility());
    ASSERT_FALSE(x.waitForWindow(QStringLiteral("Tikko定时提醒"), program->processId()).isEmpty());

    const QRegularExpression face(QStringLiteral("^时钟 .+ 08:(29|30)$"));
    std::vector<Accessible> all;
    // `all` is refilled on every poll, so the button checks below read the tree in which the face
    // was found.
    ASSERT_TRUE(waitFor([&] { return find(all = tree(), QStringLiteral("frame"), face); }, 60000))
        << "no clock face named for screen readers";
    for (const char* button : {"主菜单", "定时任务", "世界各地时间", "设置"})
        EXPECT_TRUE(find(all, QStringLiteral("push button"),
                         QRegularExpression(QLatin1Char('^') + QString::fromUtf8(button) + '$')))
            << button;

    // The minute turns: name and description follow.
    const QRegularExpression next(QStringLiteral("^时钟 .+ 08:30$"));
    const Accessible* clock = nullptr;
    ASSERT_TRUE(
        waitFor([&] { return clock = find(all = tree(), QStringLiteral("frame"), next); }, 60000))
        << "the clock face's name did not follow the minute";
    EXPECT_TRUE(
        clock->description.endsWith(QStringLiteral("2026年12月12日 星期六 农历冬月初四 08:30")))
        << clock->description.toStdString();
}
