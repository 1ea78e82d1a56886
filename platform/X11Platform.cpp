// The boss key on X11: a passive grab of the key on the root window, for the required
// modifiers combined with every combination of the others, so that Shift, Caps Lock, Num Lock
// and the like never stop it. Grabbed presses reach no other client.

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
        const KeySym sym = keysymFor(virtualKey);
        const xcb_keycode_t code = sym == NoSymbol ? 0 : XKeysymToKeycode(display_, sym);
        if (code == 0)
            return false;
        const uint16_t required =
            (needAlt ? XCB_MOD_MASK_1 : 0) | (needCtrl ? XCB_MOD_MASK_CONTROL : 0);
        std::vector<uint16_t> others = {XCB_MOD_MASK_SHIFT, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                        XCB_MOD_MASK_4, XCB_MOD_MASK_5};
        if (!needAlt)
            others.push_back(XCB_MOD_MASK_1);
        if (!needCtrl)
            others.push_back(XCB_MOD_MASK_CONTROL);

        std::vector<xcb_void_cookie_t> cookies;
        for (uint32_t combo = 0; combo < (1u << others.size()); ++combo) {
            uint16_t mods = required;
            for (size_t bit = 0; bit < others.size(); ++bit)
                if (combo & (1u << bit))
                    mods |= others[bit];
            modifiers_.push_back(mods);
            // Not owner events: even in our own windows the key goes to the grab, so an open
            // password prompt never sees it.
            cookies.push_back(xcb_grab_key_checked(connection_, 0, root_, mods, code,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
        keycode_ = code;
        bool refused = false;
        for (xcb_void_cookie_t cookie : cookies) {
            if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
                refused = true;
                free(error);
            }
        }
        if (refused) {
            releaseBossKey();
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
