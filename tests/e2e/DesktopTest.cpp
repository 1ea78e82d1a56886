// The boss key, hiding and the password gate, on a real X server; the same through the
// command line and through the desktop portal (a stand-in on a private bus).

#include "tests/core/ConfigBytes.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"
#include "tests/support/XProbe.h"
#include "tests/support/XSession.h"
#include "tests/support/XTray.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
const QString kTitle = QStringLiteral("Tikko定时提醒");
const QString kPrompt = QStringLiteral("密码输入");

struct Settings {
    QString password;
    QString bossKey = QStringLiteral("Esc");
    int alt = 0, ctrl = 0, hiddenStart = 0;
};

class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.ok()) << "Xvfb did not start";
        ASSERT_TRUE(probe.ok());
    }
    void TearDown() override {
        if (program && program->state() == QProcess::Running) {
            program->terminate();
            waitForExit(*program);
        }
    }

    void start(const Settings& s, const QProcessEnvironment& env = {}) {
        ConfigBytes b;
        b.passwordHeader(s.password.isEmpty() ? 0 : 1, s.password);
        b.clock(8, 0, QStringLiteral("亚洲,中国,Guangzhou 广州"), 5).i32(0);
        b.i32(0).i32(0).i32(0).i32(s.hiddenStart).i32(0).bossKey(s.bossKey);
        b.i32(s.alt).i32(s.ctrl).i32(0).i32(0).i32(0);
        QFile f(x.homeDir() + QStringLiteral("/config.bin"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b.data);
        f.close();
        program = x.startProgram(env);
    }
    qint64 pid() const { return program->processId(); }
    bool mainShown() const { return !x.visibleWindows(kTitle, pid()).isEmpty(); }
    void key(const QString& keys) const { x.xdotool({QStringLiteral("key"), keys}); }
    // A second start that hands the running copy one command; true when it was obeyed.
    bool runCommand(const QString& option) const { return x.runProgram({option}).exitCode == 0; }
    bool probeSaw(const QString& name) {
        probe.poll();
        const auto& keys = probe.keysSeen();
        return std::find(keys.begin(), keys.end(), name) != keys.end();
    }
    // Dismisses a message box of the program, pressing until it has gone.
    bool dismiss(const QString& box) {
        return waitFor([&] {
            x.pressKeys(box, {QStringLiteral("Return")});
            return x.visibleWindows(kTitle, pid()).isEmpty();
        });
    }

    XSession x;
    XProbe probe{x.display()};
    std::unique_ptr<QProcess> program;
};
} // namespace

TEST_F(Desktop, EscHidesAndShowsAndNoOtherClientSeesIt) {
    start({});
    ASSERT_FALSE(x.waitForWindow(kTitle, pid()).isEmpty());
    probe.takeFocus();

    key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitFor([&] { return !mainShown(); })) << "Esc did not hide the window";
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitFor([&] { return mainShown(); })) << "Esc did not show the window again";
    // Any other key still reaches the focused client, so it would have seen Esc too.
    key(QStringLiteral("a"));
    ASSERT_TRUE(waitFor([&] { return probeSaw(QStringLiteral("a")); }));
    EXPECT_FALSE(probeSaw(QStringLiteral("Escape"))) << "the boss key reached another client";
}

TEST_F(Desktop, CtrlFlagNeedsCtrlAndExtraModifiersDoNotMatter) {
    // The X server keeps Ctrl+Alt+F1..F12 for itself (console switching), so Alt as an extra
    // modifier is tried on a letter key.
    const struct {
        const char* bossKey;
        const char* plain;
        const char* toggles[3];
    } cases[] = {
        {"F5", "F5", {"ctrl+F5", "ctrl+shift+F5", "ctrl+super+F5"}},
        {"Q", "q", {"ctrl+q", "ctrl+alt+q", "ctrl+alt+shift+q"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bossKey);
        TearDown();
        start({QString(), QString::fromLatin1(c.bossKey), 0, 1, 0});
        ASSERT_FALSE(x.waitForWindow(kTitle, pid()).isEmpty());
        probe.takeFocus();
        probe.forget();

        const QString plain = QString::fromLatin1(c.plain);
        key(plain);
        ASSERT_TRUE(waitFor([&] { return probeSaw(plain); })) << "the key alone must pass on";
        EXPECT_TRUE(mainShown());

        probe.forget();
        bool shown = true;
        for (const char* toggle : c.toggles) {
            key(QString::fromLatin1(toggle));
            shown = !shown;
            ASSERT_TRUE(waitFor([&] { return mainShown() == shown; })) << toggle;
        }
        EXPECT_FALSE(probeSaw(plain)) << "the boss key reached another client";
    }
}

TEST_F(Desktop, PasswordGuardsShowing) {
    start({QStringLiteral("abc")});
    ASSERT_FALSE(x.waitForWindow(kTitle, pid()).isEmpty());
    probe.takeFocus();
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitFor([&] { return !mainShown(); })) << "hiding needs no password";

    key(QStringLiteral("Escape"));
    QString prompt = x.waitForWindow(kPrompt, pid());
    ASSERT_FALSE(prompt.isEmpty()) << "showing must ask for the password";
    // While the prompt is open the boss key does nothing.
    key(QStringLiteral("Escape"));
    EXPECT_FALSE(waitFor([&] { return x.visibleWindows(kPrompt, pid()).isEmpty(); }, 1500))
        << "the boss key reached the open prompt";
    EXPECT_FALSE(mainShown());

    x.typeText(prompt, QStringLiteral("abd"));
    x.pressKeys(prompt, {QStringLiteral("Return")});
    const QString wrong = x.waitForWindow(kTitle, pid());
    ASSERT_FALSE(wrong.isEmpty()) << "no message after a wrong password";
    EXPECT_TRUE(x.visibleWindows(kPrompt, pid()).isEmpty());
    ASSERT_TRUE(dismiss(wrong));
    EXPECT_FALSE(mainShown()) << "a wrong password showed the window";

    key(QStringLiteral("Escape"));
    prompt = x.waitForWindow(kPrompt, pid());
    ASSERT_FALSE(prompt.isEmpty());
    x.typeText(prompt, QStringLiteral("abc"));
    x.pressKeys(prompt, {QStringLiteral("Return")});
    EXPECT_TRUE(waitFor([&] { return mainShown(); })) << "the right password did not show it";
}

TEST_F(Desktop, HiddenStartNeverMapsTheWindowUntilTheBossKey) {
    probe.takeFocus();
    probe.forget();
    start({QString(), QStringLiteral("Esc"), 0, 0, 1});
    // A command answered means the start is over: a first showing would have been sent by now.
    // Sent only once the program listens, so the sender never takes the instance lock first.
    const QString socket =
        x.environment().value(QStringLiteral("XDG_RUNTIME_DIR")) + QStringLiteral("/qzTiming.sock");
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(socket); }));
    ASSERT_TRUE(runCommand(QStringLiteral("--speak-time")));
    probe.poll();
    EXPECT_EQ(probe.mapsSeen(), 0) << "a window was mapped before the boss key";

    // Press once the key is grabbed: a press the probe still receives went nowhere else. Two
    // presses in flight would show and hide again.
    ASSERT_TRUE(waitFor([&] {
        probe.forget();
        key(QStringLiteral("Escape"));
        return !probeSaw(QStringLiteral("Escape"));
    })) << "the boss key was never grabbed";
    EXPECT_TRUE(waitFor([&] { return mainShown(); })) << "the boss key never showed the window";
}

// The command line's --toggle is the boss key: hiding is free, showing asks for the password,
// and a request while the prompt is open is swallowed.
TEST_F(Desktop, ToggleCommandShowsOnlyBehindThePassword) {
    start({QStringLiteral("abc")});
    ASSERT_FALSE(x.waitForWindow(kTitle, pid()).isEmpty());
    const auto toggle = [&] { return runCommand(QStringLiteral("--toggle")); };
    ASSERT_TRUE(toggle());
    ASSERT_TRUE(waitFor([&] { return !mainShown(); })) << "hiding needs no password";
    ASSERT_TRUE(toggle());
    const QString prompt = x.waitForWindow(kPrompt, pid());
    ASSERT_FALSE(prompt.isEmpty()) << "showing must ask for the password";
    ASSERT_TRUE(toggle());
    EXPECT_FALSE(waitFor([&] { return x.visibleWindows(kPrompt, pid()).size() != 1; }, 1500));
    EXPECT_FALSE(mainShown());
    x.typeText(prompt, QStringLiteral("abc"));
    x.pressKeys(prompt, {QStringLiteral("Return")});
    EXPECT_TRUE(waitFor([&] { return mainShown(); })) << "the right password did not show it";
}

namespace {
// A Wayland session as the program sees it under XWayland, with a portal on its bus.
class Portal : public Desktop {
protected:
    void SetUp() override {
        Desktop::SetUp();
        ASSERT_TRUE(bus.ok()) << "no private bus";
    }
    QProcessEnvironment waylandSession() const {
        QProcessEnvironment env;
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        return env;
    }
    std::vector<QJsonObject> calls(const char* name = nullptr) const {
        return standInCalls(log, QString::fromLatin1(name));
    }
    int press() const { return pressBossKey(bus); }

    PrivateBus bus;
    ScratchDir logDir;
    QString log = logDir.file(QStringLiteral("portal.jsonl"));
};
} // namespace

TEST_F(Portal, BossKeyIsBoundWithItsTriggerAndActivatedTogglesTheWindow) {
    ASSERT_TRUE(bus.startStandIn(QStringLiteral("portal.py"), {log}));
    start({QStringLiteral("abc"), QStringLiteral("F8"), 0, 1, 0}, waylandSession());
    ASSERT_FALSE(x.waitForWindow(kTitle, pid()).isEmpty());
    ASSERT_TRUE(waitFor([&] { return calls("BindShortcuts").size() == 1; }))
        << "the boss key was never bound";
    const std::vector<QJsonObject> all = calls();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front()[QStringLiteral("call")].toString(), QStringLiteral("Register"))
        << "the application id goes first";
    EXPECT_EQ(all.front()[QStringLiteral("app_id")].toString(),
              QStringLiteral("org.tikkotimer.TikkoTimer"));
    const QJsonArray shortcut =
        calls("BindShortcuts").front()[QStringLiteral("shortcuts")].toArray().at(0).toArray();
    EXPECT_EQ(shortcut.at(0).toString(), QStringLiteral("boss-key"));
    EXPECT_EQ(shortcut.at(1)[QStringLiteral("preferred_trigger")].toString(),
              QStringLiteral("CTRL+F8"));

    // The X11 grab is not used beside the portal: the key reaches the focused client.
    probe.takeFocus();
    probe.forget();
    key(QStringLiteral("ctrl+F8"));
    ASSERT_TRUE(waitFor([&] { return probeSaw(QStringLiteral("F8")); }));
    EXPECT_TRUE(mainShown());

    ASSERT_EQ(press(), 1);
    ASSERT_TRUE(waitFor([&] { return !mainShown(); })) << "Activated did not hide the window";
    ASSERT_EQ(press(), 1);
    const QString prompt = x.waitForWindow(kPrompt, pid());
    ASSERT_FALSE(prompt.isEmpty()) << "showing must ask for the password";
    x.typeText(prompt, QStringLiteral("abc"));
    x.pressKeys(prompt, {QStringLiteral("Return")});
    EXPECT_TRUE(waitFor([&] { return mainShown(); })) << "the right password did not show it";
}

TEST_F(Portal, WithoutGlobalShortcutsTheX11KeyServes) {
    ASSERT_TRUE(
        bus.startStandIn(QStringLiteral("portal.py"), {log, QStringLiteral("--no-shortcuts")}));
    start({}, waylandSession());
    ASSERT_FALSE(x.waitForWindow(kTitle, pid()).isEmpty());
    probe.takeFocus();
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitFor([&] { return !mainShown(); })) << "Esc did not hide the window";
    EXPECT_TRUE(calls("CreateSession").empty());
}

TEST_F(Desktop, IconDocksWhenATrayAppearsLater) {
    start({});
    ASSERT_FALSE(x.waitForWindow(kTitle, pid()).isEmpty());
    XTray tray(x.display());
    EXPECT_TRUE(waitFor([&] { return tray.dockRequests() > 0; }))
        << "the program did not notice the tray that appeared";
}

// A panel with a StatusNotifierWatcher (KDE, GNOME with the AppIndicator extension, waybar)
// gets the icon over D-Bus. Qt 6.4 looks for the watcher once, at the first icon, so only one
// already there is used; a tray appearing later is caught by the X11 MANAGER watch above.
TEST_F(Portal, IconRegistersWithAStatusNotifierWatcher) {
    const QString items = logDir.file(QStringLiteral("tray.jsonl"));
    ASSERT_TRUE(bus.startStandIn(QStringLiteral("trayhost.py"), {items}));
    start({}, waylandSession());
    ASSERT_FALSE(x.waitForWindow(kTitle, pid()).isEmpty());
    EXPECT_TRUE(waitFor([&] {
        return !standInCalls(items, QStringLiteral("RegisterStatusNotifierItem")).empty();
    })) << "no StatusNotifierItem registered";
}
