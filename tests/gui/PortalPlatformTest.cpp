// The boss key through the desktop portal, against a stand-in portal on a private bus.

#include "platform/Platform.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {
class PortalKey : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.ok()) << "no private bus";
        // Before anything in this process opens the session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toLocal8Bit());
    }
    std::vector<QJsonObject> calls(const char* name = nullptr) const {
        return standInCalls(log, QString::fromLatin1(name));
    }
    QString lastTrigger() const {
        const auto binds = calls("BindShortcuts");
        if (binds.empty())
            return {};
        const QJsonArray shortcut =
            binds.back()[QStringLiteral("shortcuts")].toArray().at(0).toArray();
        return shortcut.at(1)[QStringLiteral("preferred_trigger")].toString();
    }
    // The user presses the bound key; answers in how many sessions it was bound.
    int press() const { return pressBossKey(bus); }

    PrivateBus bus;
    ScratchDir logDir;
    QString log = logDir.file(QStringLiteral("portal.jsonl"));
};
} // namespace

TEST_F(PortalKey, BindsRebindsAndReleases) {
    ASSERT_TRUE(bus.startStandIn(QStringLiteral("portal.py"), {log}));
    auto platform = createPortalPlatform();
    ASSERT_TRUE(platform);
    EXPECT_STREQ(platform->name(), "portal");
    EXPECT_TRUE(platform->bossKeyEverywhere());
    std::vector<std::pair<bool, bool>> presses;
    QObject::connect(platform.get(), &Platform::bossKeyPressed,
                     [&](bool alt, bool ctrl) { presses.emplace_back(alt, ctrl); });
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls().front()[QStringLiteral("app_id")].toString(),
              QStringLiteral("org.tikkotimer.TikkoTimer"))
        << "the application id is registered before anything else";

    ASSERT_TRUE(platform->grabBossKey(119, false, true));
    ASSERT_TRUE(waitFor([&] { return lastTrigger() == QStringLiteral("CTRL+F8"); }));
    // Bound once the portal has answered; a press then arrives with the modifiers it needs.
    ASSERT_TRUE(waitFor([&] { return press() == 1 && !presses.empty(); }));
    EXPECT_EQ(presses.back(), std::make_pair(false, true));

    // The settings changed the key: the old session goes, only the new one is heard.
    ASSERT_TRUE(platform->grabBossKey('Q', true, true));
    ASSERT_TRUE(waitFor([&] { return lastTrigger() == QStringLiteral("CTRL+ALT+q"); }));
    EXPECT_EQ(calls("Close").size(), 1u);
    presses.clear();
    ASSERT_TRUE(waitFor([&] { return press() == 1 && !presses.empty(); }));
    EXPECT_EQ(presses, (std::vector<std::pair<bool, bool>>{{true, true}}));

    platform->releaseBossKey();
    ASSERT_TRUE(waitFor([&] { return calls("Close").size() == 2; }));
    presses.clear();
    EXPECT_EQ(press(), 0);
    EXPECT_FALSE(waitFor([&] { return !presses.empty(); }, 500));
}

// The desktop asked the user, who said no: the key is lost, and said so, long after the grab
// itself was accepted.
TEST_F(PortalKey, ARefusedBindingIsReported) {
    ASSERT_TRUE(bus.startStandIn(QStringLiteral("portal.py"), {log, QStringLiteral("--refuse")}));
    auto platform = createPortalPlatform();
    ASSERT_TRUE(platform);
    int lost = 0;
    QObject::connect(platform.get(), &Platform::bossKeyLost, [&] { ++lost; });
    ASSERT_TRUE(platform->grabBossKey(119, true, false));
    EXPECT_FALSE(platform->bossKeyRefused());
    ASSERT_TRUE(waitFor([&] { return lost == 1; }));
    EXPECT_TRUE(platform->bossKeyRefused());
    EXPECT_FALSE(platform->bossKeyTaken());
    EXPECT_EQ(calls("BindShortcuts").size(), 1u);
    // Asking again starts afresh.
    ASSERT_TRUE(platform->grabBossKey('Q', false, true));
    EXPECT_FALSE(platform->bossKeyRefused());
    ASSERT_TRUE(waitFor([&] { return lost == 2; }));
}

TEST_F(PortalKey, NoPortalOrOneWithoutGlobalShortcuts) {
    EXPECT_FALSE(createPortalPlatform()) << "nothing on the bus";
    ASSERT_TRUE(
        bus.startStandIn(QStringLiteral("portal.py"), {log, QStringLiteral("--no-shortcuts")}));
    EXPECT_FALSE(createPortalPlatform());
}
