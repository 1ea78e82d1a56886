#include "platform/SessionChoice.h"

#include <gtest/gtest.h>

TEST(SessionChoice, XWaylandFirstWaylandOnlyWithoutIt) {
    const struct {
        SessionEnvironment env;
        QByteArray expected;
    } cases[] = {
        {{"", ":0", "", "x11"}, ""},                       // X11: Qt's own choice is xcb
        {{"", ":0", "", ""}, ""},                          // no session type at all
        {{"", ":1", "wayland-0", "wayland"}, "xcb"},       // GNOME, KDE, Sway with XWayland
        {{"", ":1", "wayland-0", ""}, "xcb"},              // a compositor started by hand
        {{"", "", "wayland-0", "wayland"}, "wayland;xcb"}, // no XWayland
        {{"", "", "", "wayland"}, "wayland;xcb"},          // socket name left to Qt's default
        {{"wayland", ":1", "wayland-0", "wayland"}, ""},   // the user's choice stands
        {{"offscreen", "", "wayland-0", "wayland"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env.display.toStdString() + "|" + c.env.waylandDisplay.toStdString() + "|" +
                     c.env.sessionType.toStdString() + "|" + c.env.qpaPlatform.toStdString());
        EXPECT_EQ(chooseQpaPlatform(c.env), c.expected);
    }
}

TEST(SessionChoice, OpacityOnlyWhereTheWindowSystemHasIt) {
    EXPECT_TRUE(windowOpacityWorks(QStringLiteral("xcb")));
    EXPECT_TRUE(windowOpacityWorks(QStringLiteral("offscreen")));
    EXPECT_FALSE(windowOpacityWorks(QStringLiteral("wayland")));
    EXPECT_FALSE(windowOpacityWorks(QStringLiteral("wayland-egl")));
}
