/*
 * Checks that bossKeyTrigger turns a key code and its Alt and Ctrl flags into shortcut text: Ctrl
 * comes before Alt, letter codes come out in lower case, and unmapped codes, including a lowercase
 * letter code, give an empty string.
 */
#include "platform/BossKeyTrigger.h"

#include <gtest/gtest.h>

TEST(BossKeyTrigger, InTheShortcutsNotation) {
    const struct {
        int key;
        bool alt, ctrl;
        const char* trigger;
    } cases[] = {
        {119, false, true, "CTRL+F8"},   {112, false, false, "F1"},
        {123, true, false, "ALT+F12"},   {27, false, false, "Escape"},
        {'Q', true, true, "CTRL+ALT+q"}, {'A', false, true, "CTRL+a"},
        {'0', false, true, "CTRL+0"},    {'9', false, false, "9"},
        {13, false, true, ""},           {124, false, false, ""},
        {'a', false, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bossKeyTrigger(c.key, c.alt, c.ctrl), QString::fromLatin1(c.trigger)) << c.key;
}
