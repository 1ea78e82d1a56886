// The boss key, hiding and the password gate, on a real X server.

#include "tests/core/ConfigBytes.h"
#include "tests/support/Wait.h"
#include "tests/support/XProbe.h"
#include "tests/support/XSession.h"

#include <QFile>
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

    void start(const Settings& s) {
        ConfigBytes b;
        b.passwordHeader(s.password.isEmpty() ? 0 : 1, s.password);
        b.clock(8, 0, QStringLiteral("亚洲,中国,Guangzhou 广州"), 5).i32(0);
        b.i32(0).i32(0).i32(0).i32(s.hiddenStart).i32(0).bossKey(s.bossKey);
        b.i32(s.alt).i32(s.ctrl).i32(0).i32(0).i32(0);
        QFile f(x.homeDir() + QStringLiteral("/config.bin"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b.data);
        f.close();
        program = x.startProgram();
    }
    qint64 pid() const { return program->processId(); }
    bool mainShown() const { return !x.visibleWindows(kTitle, pid()).isEmpty(); }
    void key(const QString& keys) const { x.xdotool({QStringLiteral("key"), keys}); }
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
    int presses = 0;
    ASSERT_TRUE(waitFor([&] {
        probe.poll();
        if (mainShown())
            return true;
        EXPECT_EQ(probe.mapsSeen(), 0) << "a window was mapped before the boss key";
        key(QStringLiteral("Escape"));
        ++presses;
        return false;
    })) << "the boss key never showed the hidden window";
    EXPECT_GT(presses, 0);
}
