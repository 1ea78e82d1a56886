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

// Which modifier sets the boss key is grabbed with: the chosen ones with every combination of
// the lock keys, as xbindkeys and other global-shortcut programs grab. Num Lock sits on Mod2 in
// the usual keymaps (xmodmap -pm); Scroll Lock on none, or on Mod3 or Mod5 in some.
TEST(BossKey, GrabbedCombinations) {
    using namespace XModifier;
    constexpr uint16_t S = Shift, L = Lock, C = Control, A = Mod1, N = Mod2;
    const struct {
        const char* key;
        bool alt, ctrl;
        uint16_t numLock, scrollLock;
        std::vector<uint16_t> want; // the chosen combination alone first
    } cases[] = {
        {"Esc", false, false, N, 0, {0, L, N, L | N}},
        {"Alt+F8", true, false, N, 0, {A, A | L, A | N, A | L | N}},
        {"Ctrl+Alt+A", true, true, N, 0, {C | A, C | A | L, C | A | N, C | A | L | N}},
        // Scroll Lock on a modifier of its own doubles the list.
        {"Esc, Scroll Lock on Mod5",
         false,
         false,
         N,
         Mod5,
         {0, L, N, L | N, Mod5, L | Mod5, N | Mod5, L | N | Mod5}},
        // No Num Lock in the keymap, or both locks on one modifier: nothing twice.
        {"Esc, no Num Lock", false, false, 0, 0, {0, L}},
        {"Esc, locks shared", false, false, Mod3, Mod3, {0, L, Mod3, L | Mod3}},
        // A keymap that puts Num Lock on Shift's, Alt's, Ctrl's or Super's modifier never makes
        // us take them.
        {"Esc, Num Lock on Shift", false, false, S, 0, {0, L}},
        {"Esc, Num Lock on Mod1", false, false, A, 0, {0, L}},
        {"Esc, Num Lock on Mod4", false, false, Mod4, 0, {0, L}},
        {"Esc, Scroll Lock on Control", false, false, N, C, {0, L, N, L | N}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const std::vector<uint16_t> got = bossKeyGrabMasks(c.alt, c.ctrl, c.numLock, c.scrollLock);
        EXPECT_EQ(got, c.want);
        for (uint16_t mods : got) {
            EXPECT_EQ(bool(mods & A), c.alt) << "Alt taken against the choice: " << mods;
            EXPECT_EQ(bool(mods & C), c.ctrl) << "Ctrl taken against the choice: " << mods;
            EXPECT_FALSE(mods & Mod4) << "Super taken: " << mods;
            EXPECT_FALSE(mods & S) << "Shift+key belongs to other programs: " << mods;
        }
    }
}

TEST(BossKey, NamedAsTheUserSetIt) {
    EXPECT_EQ(bossKeyTakenText(QStringLiteral("Esc"), false, false),
              QStringLiteral("老板键 Esc 已被其他程序占用"));
    EXPECT_EQ(bossKeyTakenText(QStringLiteral("F8"), true, false),
              QStringLiteral("老板键 Alt+F8 已被其他程序占用"));
    EXPECT_EQ(bossKeyDisplayName(QStringLiteral("A"), true, true), QStringLiteral("Ctrl+Alt+A"));
    EXPECT_EQ(bossKeyDisplayName(QStringLiteral("7"), false, true), QStringLiteral("Ctrl+7"));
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
