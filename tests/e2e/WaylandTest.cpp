// A real Wayland session: weston's headless back end with XWayland. The program is given
// WAYLAND_DISPLAY and XWayland's DISPLAY and chooses for itself.

#include "tests/support/PrivateBus.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"
#include "tests/support/XSession.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {
const QString kTitle = QStringLiteral("Tikko定时提醒");

class Wayland : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(x.ok()) << "weston with XWayland did not start"; }
    void TearDown() override {
        if (program && program->state() == QProcess::Running) {
            program->terminate();
            waitForExit(*program);
        }
    }
    bool toggle() const {
        QProcess p;
        p.setProcessEnvironment(x.environment());
        p.start(QDir(programBinDir()).filePath(QStringLiteral("TikkoTimer")),
                {QStringLiteral("--toggle")});
        return p.waitForFinished(30000) && p.exitCode() == 0;
    }
    bool shown() const { return !x.visibleWindows(kTitle, program->processId()).isEmpty(); }

    XSession x{QSize(1024, 768), XSession::Kind::WestonXWayland};
    std::unique_ptr<QProcess> program;
};
} // namespace

TEST_F(Wayland, MapsItsWindowUnderXWaylandAndToggleHidesAndShowsIt) {
    program = x.startProgram();
    ASSERT_FALSE(x.waitForWindow(kTitle, program->processId()).isEmpty())
        << "no window mapped under XWayland";
    ASSERT_TRUE(toggle());
    ASSERT_TRUE(waitFor([&] { return !shown(); })) << "--toggle did not hide the window";
    ASSERT_TRUE(toggle());
    ASSERT_TRUE(waitFor([&] { return shown(); })) << "--toggle did not show it again";
    EXPECT_EQ(program->state(), QProcess::Running);
}

// KDE Plasma or GNOME 48+: the boss key through the desktop portal (a stand-in on a private
// bus), with the window under XWayland.
TEST_F(Wayland, PortalBossKeyTogglesTheWindow) {
    PrivateBus bus;
    ScratchDir logDir;
    const QString log = logDir.file(QStringLiteral("portal.jsonl"));
    ASSERT_TRUE(bus.startStandIn(QStringLiteral("portal.py"), {log}));
    QProcessEnvironment env;
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    program = x.startProgram(env);
    ASSERT_FALSE(x.waitForWindow(kTitle, program->processId()).isEmpty());
    ASSERT_TRUE(waitFor([&] { return pressBossKey(bus) == 1; })) << "the boss key was never bound";
    ASSERT_TRUE(waitFor([&] { return !shown(); })) << "Activated did not hide the window";
    ASSERT_EQ(pressBossKey(bus), 1);
    ASSERT_TRUE(waitFor([&] { return shown(); })) << "Activated did not show it again";
}
