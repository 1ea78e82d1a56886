// The boss key, hiding and the password gate, on a real X server under openbox, which holds
// Alt+Esc itself; the same through the command line and through the desktop portal (a
// stand-in on a private bus).

#include "tests/core/ConfigBytes.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"
#include "tests/support/XKeyHolder.h"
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
    std::vector<ConfigBytes::Task> tasks = {};
    QString clockAt = {}; // the program's clock starts at this local time when set
};

class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.ok()) << "Xvfb did not start";
        ASSERT_TRUE(x.startWindowManager()) << "openbox did not start";
        ASSERT_TRUE(probe.ok());
    }
    void TearDown() override {
        if (program && program->state() == QProcess::Running) {
            program->terminate();
            waitForExit(*program);
        }
    }

    void start(const Settings& s, const QProcessEnvironment& env = {}, bool keepErrors = false) {
        ConfigBytes b;
        b.passwordHeader(s.password.isEmpty() ? 0 : 1, s.password);
        b.clock(8, 0, QStringLiteral("亚洲,中国,Guangzhou 广州"), 5).i32(0);
        b.i32(0).i32(0).i32(0).i32(s.hiddenStart).i32(0).bossKey(s.bossKey);
        b.i32(s.alt).i32(s.ctrl).i32(int32_t(s.tasks.size()));
        for (const ConfigBytes::Task& t : s.tasks)
            b.task(t);
        b.i32(0).i32(0);
        QFile f(x.homeDir() + QStringLiteral("/config.bin"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b.data);
        f.close();
        program = s.clockAt.isEmpty() ? x.startProgram(env, {}, keepErrors)
                                      : x.startProgramAt(s.clockAt, 1, env);
    }
    qint64 pid() const { return program->processId(); }
    // The windows the window manager manages, bottom to top.
    std::vector<qulonglong> stacking() const {
        QProcess p;
        p.setProcessEnvironment(x.environment());
        p.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
        p.waitForFinished(10000);
        std::vector<qulonglong> ids;
        const QString out = QString::fromLatin1(p.readAllStandardOutput());
        for (const QString& id : out.section(QLatin1Char('#'), 1).split(QLatin1Char(',')))
            ids.push_back(id.trimmed().toULongLong(nullptr, 16));
        return ids;
    }
    bool stackedAbove(qulonglong upper, qulonglong lower) const {
        const std::vector<qulonglong> ids = stacking();
        const auto u = std::find(ids.begin(), ids.end(), upper);
        const auto l = std::find(ids.begin(), ids.end(), lower);
        return u != ids.end() && l != ids.end() && u > l;
    }
    bool mainShown() const { return !x.visibleWindows(kTitle, pid()).isEmpty(); }
    bool promptShown() const { return !x.visibleWindows(kPrompt, pid()).isEmpty(); }
    // The main window's own id, mapped or not.
    QString mainWindowId() const {
        return x
            .xdotool({QStringLiteral("search"), QStringLiteral("--pid"), QString::number(pid()),
                      QStringLiteral("--name"), QStringLiteral("^%1$").arg(kTitle)})
            .section(QLatin1Char('\n'), 0, 0);
    }
    // Types the password into the prompt now open and waits for the main window.
    bool answerPrompt(const QString& password) {
        const QString prompt = x.waitForWindow(kPrompt, pid());
        if (prompt.isEmpty())
            return false;
        x.typeText(prompt, password);
        x.pressKeys(prompt, {QStringLiteral("Return")});
        return waitFor([&] { return mainShown() && !promptShown(); });
    }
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
    // Any other key still reaches the focused client, so it would have seen Esc too. The
    // window manager gave the focus to the window shown again.
    probe.takeFocus();
    key(QStringLiteral("a"));
    ASSERT_TRUE(waitFor([&] { return probeSaw(QStringLiteral("a")); }));
    EXPECT_FALSE(probeSaw(QStringLiteral("Escape"))) << "the boss key reached another client";

    // Shift+Esc is not the boss key: it belongs to the focused program (Chrome's task manager).
    probe.forget();
    key(QStringLiteral("shift+Escape"));
    EXPECT_TRUE(waitFor([&] { return probeSaw(QStringLiteral("Escape")); }))
        << "Shift+Esc did not reach the focused client";
    EXPECT_TRUE(mainShown()) << "Shift+Esc hid the window";
}

// Only the lock keys may be on beside the chosen modifiers; with Shift, Alt or Super added the
// key goes to the focused client (desktops and programs keep such combinations for themselves).
TEST_F(Desktop, CtrlFlagNeedsCtrlAndOnlyLocksMayBeAdded) {
    // The X server keeps Ctrl+Alt+F1..F12 for itself (console switching), so Alt as an extra
    // modifier is tried on a letter key.
    const struct {
        const char* bossKey;
        const char* plain;
        const char* passOn[3];
        const char* toggle;
    } cases[] = {
        {"F5", "F5", {"F5", "ctrl+super+F5", "ctrl+shift+F5"}, "ctrl+F5"},
        {"Q", "q", {"q", "ctrl+alt+q", "ctrl+shift+q"}, "ctrl+q"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bossKey);
        TearDown();
        start({QString(), QString::fromLatin1(c.bossKey), 0, 1, 0});
        ASSERT_FALSE(x.waitForWindow(kTitle, pid()).isEmpty());
        probe.takeFocus();

        const QString plain = QString::fromLatin1(c.plain);
        for (const char* passOn : c.passOn) {
            probe.forget();
            key(QString::fromLatin1(passOn));
            ASSERT_TRUE(waitFor([&] { return probeSaw(plain); })) << passOn << " must pass on";
            EXPECT_TRUE(mainShown()) << passOn;
        }

        probe.forget();
        bool shown = true;
        const auto toggle = [&](const char* locks) {
            key(QString::fromLatin1(c.toggle));
            shown = !shown;
            ASSERT_TRUE(waitFor([&] { return mainShown() == shown; })) << locks;
            probe.takeFocus();
        };
        // Every combination of Caps Lock and Num Lock, each switched once on and once off.
        toggle("no lock");
        key(QStringLiteral("Caps_Lock"));
        toggle("Caps Lock");
        key(QStringLiteral("Num_Lock"));
        toggle("Caps Lock and Num Lock");
        key(QStringLiteral("Caps_Lock"));
        toggle("Num Lock");
        key(QStringLiteral("Num_Lock"));
        EXPECT_FALSE(probeSaw(plain)) << "the boss key reached another client";
    }
}

// GNOME's Mutter and openbox hold Alt+Esc, KDE holds Ctrl+Esc; another program may hold
// Shift+Esc. None of them takes Esc away, and none of theirs is taken from them.
TEST_F(Desktop, EscWorksBesideProgramsHoldingItsNeighbours) {
    XKeyHolder desktop(x.display());
    ASSERT_TRUE(desktop.hold(QStringLiteral("Escape"), QStringLiteral("ctrl")));
    ASSERT_TRUE(desktop.hold(QStringLiteral("Escape"), QStringLiteral("shift")));
    // openbox holds Alt+Esc already; the stand-in asks as well, and is refused.
    desktop.hold(QStringLiteral("Escape"), QStringLiteral("alt"));
    start({QStringLiteral("abc")}, {}, true);
    ASSERT_FALSE(x.waitForWindow(kTitle, pid()).isEmpty());
    probe.takeFocus();

    key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitFor([&] { return !mainShown(); })) << "Esc did not hide the window";
    // The combinations held elsewhere still go there, and do not show the window.
    for (const char* held : {"ctrl+Escape", "shift+Escape"}) {
        const int before = desktop.pressesSeen();
        key(QString::fromLatin1(held));
        EXPECT_TRUE(waitFor([&] { return desktop.pressesSeen() > before; })) << held;
    }
    EXPECT_FALSE(promptShown()) << "a combination held elsewhere reached the program";
    // Caps Lock on: still ours.
    key(QStringLiteral("Caps_Lock"));
    key(QStringLiteral("Escape"));
    ASSERT_FALSE(x.waitForWindow(kPrompt, pid()).isEmpty()) << "Esc with Caps Lock did not ask";
    // Off before typing: the password is case-sensitive.
    key(QStringLiteral("Caps_Lock"));
    EXPECT_TRUE(answerPrompt(QStringLiteral("abc")));
    EXPECT_FALSE(probeSaw(QStringLiteral("Escape"))) << "the boss key reached another client";
    QCoreApplication::processEvents();
    EXPECT_FALSE(QString::fromUtf8(program->readAllStandardError())
                     .contains(QStringLiteral("已被其他程序占用")))
        << "told that Esc is taken while it works";
}

// When another program holds the key itself there is no boss key, and the user is told once
// at start which key it is; the desktop-shortcut route of --toggle still works.
TEST_F(Desktop, KeyHeldByAnotherProgramIsTold) {
    const struct {
        const char* keysym;
        const char* modifiers;
        Settings settings;
        const char* told;
    } cases[] = {
        {"Escape", "", {}, "老板键 Esc 已被其他程序占用"},
        {"F8", "alt", {QString(), QStringLiteral("F8"), 1, 0, 0}, "老板键 Alt+F8 已被其他程序占用"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        TearDown();
        XKeyHolder other(x.display());
        ASSERT_TRUE(other.hold(QString::fromLatin1(c.keysym), QString::fromLatin1(c.modifiers)));
        start(c.settings, {}, true);
        ASSERT_FALSE(x.waitForWindow(kTitle, pid()).isEmpty());
        QByteArray err;
        const auto told = [&] {
            err += program->readAllStandardError();
            return QString::fromUtf8(err).count(QString::fromUtf8(c.told));
        };
        ASSERT_TRUE(waitFor([&] { return told() > 0; })) << "not told on standard error";
        EXPECT_TRUE(err.contains("TikkoTimer --toggle")) << err.toStdString();

        // The key goes to the program holding it; --toggle does the boss key's work.
        const int before = other.pressesSeen();
        key(QString::fromLatin1(c.modifiers).isEmpty()
                ? QString::fromLatin1(c.keysym)
                : QStringLiteral("%1+%2").arg(QLatin1String(c.modifiers), QLatin1String(c.keysym)));
        EXPECT_TRUE(waitFor([&] { return other.pressesSeen() > before; }));
        EXPECT_TRUE(mainShown());
        ASSERT_TRUE(runCommand(QStringLiteral("--toggle")));
        EXPECT_TRUE(waitFor([&] { return !mainShown(); })) << "--toggle did not hide the window";
        ASSERT_TRUE(runCommand(QStringLiteral("--toggle")));
        EXPECT_TRUE(waitFor([&] { return mainShown(); })) << "--toggle did not show it again";
        QCoreApplication::processEvents();
        EXPECT_EQ(told(), 1) << "told more than once: " << err.toStdString();
    }
}

// Without a boss key or a tray (openbox has no panel) hiding can only minimise: every way
// back, the window manager's included, goes through the password.
TEST_F(Desktop, MinimisedWindowComesBackOnlyBehindThePassword) {
    XKeyHolder other(x.display());
    ASSERT_TRUE(other.hold(QStringLiteral("Escape"), QString()));
    start({QStringLiteral("abc")});
    ASSERT_FALSE(x.waitForWindow(kTitle, pid()).isEmpty());
    const QString window = mainWindowId();
    ASSERT_FALSE(window.isEmpty());

    ASSERT_TRUE(runCommand(QStringLiteral("--toggle")));
    ASSERT_TRUE(waitFor([&] { return !mainShown(); })) << "--toggle did not minimise";
    ASSERT_TRUE(runCommand(QStringLiteral("--toggle")));
    ASSERT_FALSE(x.waitForWindow(kPrompt, pid()).isEmpty()) << "shown without the password";
    EXPECT_FALSE(mainShown());
    ASSERT_TRUE(answerPrompt(QStringLiteral("abc")));

    // The close button minimises too; the window manager brings it back (its window list).
    x.closeWindow(window);
    ASSERT_TRUE(waitFor([&] { return !mainShown(); })) << "closing did not minimise";
    x.xdotool({QStringLiteral("windowactivate"), window});
    ASSERT_FALSE(x.waitForWindow(kPrompt, pid()).isEmpty()) << "restored without the password";
    EXPECT_TRUE(waitFor([&] { return !mainShown(); })) << "the window stayed up at the prompt";
    EXPECT_TRUE(answerPrompt(QStringLiteral("abc")));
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

    // The key is grabbed before commands are heard: one press, now, is the boss key's.
    key(QStringLiteral("Escape"));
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

// A reminder stays above other windows under the window manager: above a window raised after
// it, whether the main window is shown or hidden by the boss key.
TEST_F(Desktop, ReminderStaysAboveWindowsRaisedLater) {
    ConfigBytes::Task reminder;
    reminder.speak = 0;
    reminder.date = QStringLiteral("2026/12/11");
    Settings s;
    s.tasks = {reminder};
    s.clockAt = QStringLiteral("2026-12-11 07:59:57");
    start(s);
    const QString main = x.waitForWindow(kTitle, pid());
    ASSERT_FALSE(main.isEmpty());
    const QString shown = x.waitForWindow(QStringLiteral("提醒"), pid(), 40000);
    ASSERT_FALSE(shown.isEmpty()) << "the reminder never opened";
    const qulonglong reminderId = shown.toULongLong();

    for (const bool mainHidden : {false, true}) {
        SCOPED_TRACE(mainHidden ? "main window hidden" : "main window shown");
        if (mainHidden) {
            key(QStringLiteral("Escape"));
            ASSERT_TRUE(waitFor([&] { return !mainShown(); }));
        }
        // Activated, and so raised as high as a plain window goes; --sync waits until the
        // window manager has done it.
        probe.takeFocus();
        x.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                   QString::number(probe.windowId())});
        if (!mainHidden) {
            ASSERT_TRUE(stackedAbove(probe.windowId(), main.toULongLong()))
                << "the probe was not raised";
        }
        EXPECT_TRUE(x.visibleWindows(QStringLiteral("提醒"), pid()).contains(shown));
        EXPECT_TRUE(stackedAbove(reminderId, probe.windowId()))
            << "the reminder went below a window raised after it";
    }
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

// The tray icon's click and right-click open the menu; its "显示/隐藏主界面" shows a hidden
// window only behind the password. A panel with a StatusNotifierWatcher (a stand-in) calls
// Activate and ContextMenu on the icon as it would on a click.
TEST_F(Portal, TrayMenuShowsTheWindowOnlyBehindThePassword) {
    const QString items = logDir.file(QStringLiteral("tray.jsonl"));
    ASSERT_TRUE(bus.startStandIn(QStringLiteral("trayhost.py"), {items}));
    QProcessEnvironment env;
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    start({QStringLiteral("abc")}, env);
    ASSERT_FALSE(x.waitForWindow(kTitle, pid()).isEmpty());
    ASSERT_TRUE(waitFor([&] {
        return !standInCalls(items, QStringLiteral("RegisterStatusNotifierItem")).empty();
    })) << "no StatusNotifierItem registered";
    const QString service = standInCalls(items, QStringLiteral("RegisterStatusNotifierItem"))
                                .front()[QStringLiteral("service")]
                                .toString();

    // What a panel sends on a click; true when the icon answered.
    const auto clickIcon = [&](const char* method) {
        QProcess send;
        send.start(QStringLiteral("dbus-send"),
                   {QStringLiteral("--bus=") + bus.address(), QStringLiteral("--print-reply"),
                    QStringLiteral("--dest=") + service, QStringLiteral("/StatusNotifierItem"),
                    QStringLiteral("org.kde.StatusNotifierItem.") + QLatin1String(method),
                    QStringLiteral("int32:400"), QStringLiteral("int32:300")});
        return send.waitForFinished(30000) && send.exitCode() == 0;
    };

    for (const char* click : {"Activate", "ContextMenu"}) {
        SCOPED_TRACE(click);
        key(QStringLiteral("Escape"));
        ASSERT_TRUE(waitFor([&] { return !mainShown(); })) << "Esc did not hide the window";
        ASSERT_TRUE(clickIcon(click)) << "the icon did not answer";
        // Keys go only to a menu that is there: sent earlier they would be lost, and a second
        // round could end in the password prompt.
        const QString menu = x.waitForPopupMenu(pid());
        ASSERT_FALSE(menu.isEmpty()) << "the tray menu did not open";
        x.pressKeys(menu,
                    {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
        ASSERT_FALSE(x.waitForWindow(kPrompt, pid()).isEmpty())
            << "the tray menu did not ask for the password";
        EXPECT_FALSE(mainShown()) << "shown before the password";
        EXPECT_TRUE(answerPrompt(QStringLiteral("abc")));
    }
}
