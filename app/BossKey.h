#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// What a press of the boss key does, given the modifiers held at that moment.
enum class BossKeyAction {
    PassOn,  // the modifier conditions do not hold: the key belongs to whoever has focus
    Swallow, // a password prompt is already open: the key just disappears
    Hide,
    Show, // after the password gate
};

BossKeyAction decideBossKey(int altFlag, int ctrlFlag, bool altDown, bool ctrlDown, bool promptOpen,
                            bool hidden);

// X11 modifier bits, as the core protocol numbers them.
namespace XModifier {
constexpr uint16_t Shift = 1 << 0;
constexpr uint16_t Lock = 1 << 1; // Caps Lock
constexpr uint16_t Control = 1 << 2;
constexpr uint16_t Mod1 = 1 << 3; // Alt
constexpr uint16_t Mod2 = 1 << 4; // usually Num Lock
constexpr uint16_t Mod3 = 1 << 5;
constexpr uint16_t Mod4 = 1 << 6; // usually Super
constexpr uint16_t Mod5 = 1 << 7;
} // namespace XModifier

// The modifier sets the boss key is grabbed with: the chosen modifiers alone first, then with
// every combination of the lock keys, so a lit Caps Lock, Num Lock or Scroll Lock never stops
// it. No other modifier is taken: Shift+Esc belongs to other programs (Chrome's task manager),
// and desktops hold Alt+Esc and Ctrl+Esc for themselves. A lock mask of 0 means that lock key
// is not on any modifier.
std::vector<uint16_t> bossKeyGrabMasks(bool needAlt, bool needCtrl, uint16_t numLockMask,
                                       uint16_t scrollLockMask);

// The key as the user set it: "Esc", "Alt+F8", "Ctrl+Alt+A".
QString bossKeyDisplayName(const QString& keyName, bool needAlt, bool needCtrl);
// Said when another program holds the key: "老板键 Alt+F8 已被其他程序占用".
QString bossKeyTakenText(const QString& keyName, bool needAlt, bool needCtrl);
// Said when the desktop turned the key down (its portal, or the user when it asked):
// "桌面没有接受老板键 Alt+F8".
QString bossKeyRefusedText(const QString& keyName, bool needAlt, bool needCtrl);
