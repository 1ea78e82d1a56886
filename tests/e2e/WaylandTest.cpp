// A real Wayland session: weston's headless back end with XWayland. The program is given
// WAYLAND_DISPLAY and XWayland's DISPLAY and chooses for itself.

#include "tests/core/ConfigBytes.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"
#include "tests/support/XSession.h"

#include <QDir>
#include <QFile>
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
    bool toggle() const { return x.runProgram({QStringLiteral("--toggle")}).exitCode == 0; }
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

// A Wayland session without XWayland: the program runs on Wayland itself, its window a Wayland
// toplevel even with transparency and staying on top set, and --toggle is still heard.
TEST_F(Wayland, WithoutXWaylandItRunsOnWaylandItself) {
    ConfigBytes b;
    b.passwordHeader(0, QString())
        .clock(8, 0, QStringLiteral("亚洲,中国,Guangzhou 广州"), 5)
        .i32(0);
    b.i32(0).i32(0).i32(0).i32(0).i32(0).bossKey(QStringLiteral("Esc"));
    b.i32(0).i32(0).i32(0).i32(1).i32(1); // no tasks; transparent; on top
    QFile config(x.homeDir() + QStringLiteral("/config.bin"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(b.data);
    config.close();

    QProcessEnvironment env = x.environment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
    // The protocol log goes to a file: a pipe nobody reads would stall the program.
    ScratchDir logDir;
    const QString log = logDir.file(QStringLiteral("wayland.log"));
    program = std::make_unique<QProcess>();
    program->setProcessEnvironment(env);
    program->setStandardOutputFile(QProcess::nullDevice());
    program->setStandardErrorFile(log);
    program->start(QDir(programBinDir()).filePath(QStringLiteral("TikkoTimer")), {});
    const auto logHas = [&](const char* text) {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains(text);
    };
    ASSERT_TRUE(waitFor([&] { return logHas("xdg_toplevel@") && logHas("set_title"); }))
        << "no Wayland toplevel";
    env.remove(QStringLiteral("WAYLAND_DEBUG"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(x.runProgram({QStringLiteral("--toggle")}, env).exitCode, 0);
    }
    EXPECT_EQ(program->state(), QProcess::Running);
    EXPECT_TRUE(x.visibleWindows(kTitle, program->processId()).isEmpty()) << "an X window";
}
