#pragma once
// Our one layer over the desktop where Qt has no word for it: the global boss key.
// X11 sessions get a key grab, Wayland sessions the desktop portal where it offers global
// shortcuts, anything else (and logic tests) a do-nothing one.

#include <QObject>
#include <memory>

class Platform : public QObject {
    Q_OBJECT
public:
    ~Platform() override = default;

    // Takes the key (a virtual-key code: 27 Esc, 48..57 digits, 65..90 letters, 112..123 F1..F12)
    // away from every application while exactly the required modifiers are held, whatever the
    // lock keys. False when the key cannot be grabbed (another program holds it, or the
    // session has no global keys); then there is no boss key.
    virtual bool grabBossKey(int virtualKey, bool needAlt, bool needCtrl) = 0;
    virtual void releaseBossKey() = 0;
    // True when the last grab failed because another program holds the key itself.
    bool bossKeyTaken() const { return taken_; }
    // True when the desktop turned the last key down after grabBossKey had accepted it: the
    // portal answers later, and may have asked the user first.
    bool bossKeyRefused() const { return refused_; }

    // The session kind this layer serves: "x11", "portal" or "null".
    virtual const char* name() const = 0;
    // True when a bound boss key works whatever window has the focus. Under XWayland an X
    // grab only sees keys while one of our own windows has it.
    virtual bool bossKeyEverywhere() const { return false; }

protected:
    void refuseBossKey() {
        refused_ = true;
        emit bossKeyLost();
    }
    bool taken_ = false;
    bool refused_ = false;

signals:
    // The boss key went down, with the modifiers held at that moment.
    void bossKeyPressed(bool altDown, bool ctrlDown);
    // The desktop turned down a key grabBossKey had accepted; there is no boss key now.
    void bossKeyLost();
};

// The layer for the running session, chosen here and nowhere else: on a Wayland session the
// portal when it offers global shortcuts, else the X11 grab under xcb (XWayland included),
// else the do-nothing one.
std::unique_ptr<Platform> createPlatform();
std::unique_ptr<Platform> createNullPlatform();
// Null when the session bus has no portal with global shortcuts.
std::unique_ptr<Platform> createPortalPlatform();
// Null when Qt does not run on xcb.
std::unique_ptr<Platform> createX11Platform();
