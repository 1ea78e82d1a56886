#pragma once
// A stand-in for a desktop that keeps keys for itself (GNOME's Mutter holds Alt+Esc, KDE
// holds Ctrl+Esc, openbox Alt+Esc): a client of the test's own that grabs them on the root
// window, with the lock-key variants, as those desktops do.

#include <QString>
#include <memory>

class XKeyHolder {
public:
    explicit XKeyHolder(const QString& display);
    ~XKeyHolder();
    XKeyHolder(const XKeyHolder&) = delete;
    XKeyHolder& operator=(const XKeyHolder&) = delete;

    // Grabs the key (a keysym name: "Escape", "F8") with the modifiers ("alt", "ctrl",
    // "shift", "alt+ctrl", "" for none), alone and with Caps Lock and Num Lock; true when every
    // grab was granted. The keys are held until the holder ends.
    bool hold(const QString& key, const QString& modifiers);
    // Presses of held keys that reached the holder.
    int pressesSeen();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
