#pragma once

// What a press of the boss key does, given the modifiers held at that moment.
enum class BossKeyAction {
    PassOn,  // the modifier conditions do not hold: the key belongs to whoever has focus
    Swallow, // a password prompt is already open: the key just disappears
    Hide,
    Show, // after the password gate
};

BossKeyAction decideBossKey(int altFlag, int ctrlFlag, bool altDown, bool ctrlDown, bool promptOpen,
                            bool hidden);
