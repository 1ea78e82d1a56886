#pragma once
// Our one layer over the desktop where Qt has no word for it: the global boss key.
// X11 sessions get the real thing; other sessions and logic tests a do-nothing one.

#include <QObject>
#include <memory>

class Platform : public QObject {
    Q_OBJECT
public:
    ~Platform() override = default;

    // Takes the key (a virtual-key code: 27 Esc, 48..57 digits, 65..90 letters, 112..123 F1..F12)
    // away from every application while the required modifiers are held, whatever other
    // modifiers are. False when the key cannot be grabbed (another program holds it, or the
    // session has no global keys); then there is no boss key.
    virtual bool grabBossKey(int virtualKey, bool needAlt, bool needCtrl) = 0;
    virtual void releaseBossKey() = 0;

    // The session kind this layer serves.
    virtual const char* name() const = 0;

signals:
    // The boss key went down, with the modifiers held at that moment.
    void bossKeyPressed(bool altDown, bool ctrlDown);
};

// The layer for the running session: X11 under xcb, otherwise the do-nothing one.
std::unique_ptr<Platform> createPlatform();
std::unique_ptr<Platform> createNullPlatform();
