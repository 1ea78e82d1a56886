// The boss key on X11: a passive grab of the key on the root window for the chosen modifiers,
// alone and with the lock keys, so that a lit Caps Lock or Num Lock never stops it. Grabbed
// presses reach no other client; Shift+key is left to them.

#include "app/BossKey.h"
#include "platform/Platform.h"
#include "platform/SessionChoice.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <vector>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

namespace {
KeySym keysymFor(int virtualKey) {
    if (virtualKey == 27)
        return XK_Escape;
    if (virtualKey >= '0' && virtualKey <= '9')
        return XK_0 + KeySym(virtualKey - '0');
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return XK_a + KeySym(virtualKey - 'A');
    if (virtualKey >= 112 && virtualKey <= 123)
        return XK_F1 + KeySym(virtualKey - 112);
    return NoSymbol;
}

class X11Platform final : public Platform, public QAbstractNativeEventFilter {
public:
    X11Platform(Display* display, xcb_connection_t* connection)
        : display_(display), connection_(connection),
          root_(RootWindow(display, DefaultScreen(display))) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~X11Platform() override {
        releaseBossKey();
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool grabBossKey(int virtualKey, bool needAlt, bool needCtrl) override {
        releaseBossKey();
        taken_ = false;
        const KeySym sym = keysymFor(virtualKey);
        const xcb_keycode_t code = sym == NoSymbol ? 0 : XKeysymToKeycode(display_, sym);
        if (code == 0)
            return false;
        const std::vector<uint16_t> masks = bossKeyGrabMasks(
            needAlt, needCtrl, modifierOf(XK_Num_Lock), modifierOf(XK_Scroll_Lock));

        std::vector<xcb_void_cookie_t> cookies;
        for (uint16_t mods : masks) {
            // Not owner events: even in our own windows the key goes to the grab, so an open
            // password prompt never sees it.
            cookies.push_back(xcb_grab_key_checked(connection_, 0, root_, mods, code,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
        keycode_ = code;
        // A lock-key variant another program holds is simply not ours; only the chosen
        // combination itself decides whether there is a boss key.
        for (size_t i = 0; i < cookies.size(); ++i) {
            if (xcb_generic_error_t* error = xcb_request_check(connection_, cookies[i]))
                free(error);
            else
                modifiers_.push_back(masks[i]);
        }
        if (modifiers_.empty() || modifiers_.front() != masks.front()) {
            releaseBossKey();
            taken_ = true;
            return false;
        }
        return true;
    }

    void releaseBossKey() override {
        for (uint16_t mods : modifiers_)
            xcb_ungrab_key(connection_, keycode_, root_, mods);
        if (!modifiers_.empty())
            xcb_flush(connection_);
        modifiers_.clear();
        keycode_ = 0;
    }

    const char* name() const override { return "x11"; }
    bool bossKeyEverywhere() const override {
        return !SessionEnvironment::fromProcess().waylandSession();
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (keycode_ == 0 || eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t type = event->response_type & ~0x80;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return false;
        const auto* key = static_cast<const xcb_key_press_event_t*>(message);
        if (key->detail != keycode_ || key->event != root_)
            return false;
        if (type == XCB_KEY_PRESS)
            emit bossKeyPressed(key->state & XCB_MOD_MASK_1, key->state & XCB_MOD_MASK_CONTROL);
        return true;
    }

private:
    // The modifier bit a key such as Num Lock sits on in the server's modifier map; 0 when none.
    uint16_t modifierOf(KeySym sym) const {
        const KeyCode code = XKeysymToKeycode(display_, sym);
        XModifierKeymap* map = code ? XGetModifierMapping(display_) : nullptr;
        if (!map)
            return 0;
        uint16_t mask = 0;
        for (int mod = 0; mod < 8 && mask == 0; ++mod)
            for (int k = 0; k < map->max_keypermod; ++k)
                if (map->modifiermap[mod * map->max_keypermod + k] == code)
                    mask = uint16_t(1u << mod);
        XFreeModifiermap(map);
        return mask;
    }

    Display* display_;
    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_keycode_t keycode_ = 0;
    std::vector<uint16_t> modifiers_;
};
} // namespace

std::unique_ptr<Platform> createX11Platform() {
    if (auto* x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (x11->display() && x11->connection())
            return std::make_unique<X11Platform>(x11->display(), x11->connection());
    }
    return nullptr;
}
