#include "app/Autostart.h"
#include "app/BossKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(BossKey, ModifierConditionsAndThePrompt) {
    using A = BossKeyAction;
    const struct {
        int altFlag, ctrlFlag;
        bool altDown, ctrlDown, promptOpen, hidden;
        BossKeyAction want;
    } cases[] = {
        {0, 0, false, false, false, false, A::Hide},
        {0, 0, false, false, false, true, A::Show},
        {0, 0, true, true, false, false, A::Hide}, // extra modifiers do not matter
        {0, 1, false, false, false, false, A::PassOn},
        {0, 1, false, true, false, false, A::Hide},
        {0, 1, true, true, false, true, A::Show},
        {1, 0, false, true, false, false, A::PassOn},
        {1, 1, true, false, false, false, A::PassOn},
        {1, 1, true, true, false, false, A::Hide},
        {0, 0, false, false, true, true, A::Swallow},
        {0, 1, false, false, true, true, A::PassOn}, // not the boss key at all
        {2, 0, false, false, false, false, A::Hide}, // only a flag of 1 asks for Alt
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            decideBossKey(c.altFlag, c.ctrlFlag, c.altDown, c.ctrlDown, c.promptOpen, c.hidden),
            c.want)
            << c.altFlag << c.ctrlFlag << c.altDown << c.ctrlDown << c.promptOpen << c.hidden;
    }
}

TEST(Autostart, EntryFollowsTheFlag) {
    const QString path = startupEntryPath();
    ASSERT_TRUE(path.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")))
        << "tests must never touch the real autostart folder";
    QFile::remove(path);

    EXPECT_TRUE(UpdateStartupShortcut(0, QStringLiteral("/opt/tikko/TikkoTimer")));
    EXPECT_FALSE(QFile::exists(path)) << "the default flag makes no entry by itself";

    ASSERT_TRUE(UpdateStartupShortcut(1, QStringLiteral("/opt/tikko/TikkoTimer")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(f.readAll());
    f.close();
    EXPECT_TRUE(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=\"/opt/tikko/TikkoTimer\"\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nType=Application\n")));

    // Confirmed again: an entry that exists is left alone.
    ASSERT_TRUE(UpdateStartupShortcut(1, QStringLiteral("/elsewhere/TikkoTimer")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), entry);
    f.close();

    EXPECT_TRUE(UpdateStartupShortcut(0, QStringLiteral("/opt/tikko/TikkoTimer")));
    EXPECT_FALSE(QFile::exists(path));
}

TEST(Autostart, ExecQuoting) {
    const struct {
        const char* path;
        const char* quoted;
    } cases[] = {
        {"/usr/bin/TikkoTimer", R"("/usr/bin/TikkoTimer")"},
        {"/home/me/my apps/TikkoTimer", R"("/home/me/my apps/TikkoTimer")"},
        {"/home/me/100%/TikkoTimer", R"("/home/me/100%%/TikkoTimer")"},
        {"/home/me/$HOME/a\"b`c\\d", R"("/home/me/\\$HOME/a\\"b\\`c\\\\d")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desktopExecQuote(QString::fromUtf8(c.path)), QString::fromUtf8(c.quoted));
}
