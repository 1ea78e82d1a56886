/*
 * Opens its own connection to an X display and grabs a key combination on the root window, so
 * presses of that combination come to this connection instead of the focused window. hold()
 * reports whether the server refused any of its grabs, and pressesSeen() drains the queue to count
 * presses.
 */
#include "tests/support/XKeyHolder.h"

#include <QStringList>
#include <X11/Xlib.h>

namespace {
bool g_refused = false;
int noteRefusal(Display*, XErrorEvent* e) {
    if (e->error_code == BadAccess)
        g_refused = true;
    return 0;
}
} // namespace

struct XKeyHolder::Impl {
    Display* display = nullptr;
    int presses = 0;
};

XKeyHolder::XKeyHolder(const QString& display) : d(std::make_unique<Impl>()) {
    d->display = XOpenDisplay(display.toLocal8Bit().constData());
}

XKeyHolder::~XKeyHolder() {
    if (d->display)
        XCloseDisplay(d->display);
}

bool XKeyHolder::hold(const QString& key, const QString& modifiers) {
    Display* x = d->display;
    if (!x)
        return false;
    const KeySym sym = XStringToKeysym(key.toLatin1().constData());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(x, sym);
    if (code == 0)
        return false;
    unsigned required = 0;
    for (const QString& m : modifiers.split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
        if (m == QLatin1String("alt"))
            required |= Mod1Mask;
        else if (m == QLatin1String("ctrl"))
            required |= ControlMask;
        else if (m == QLatin1String("shift"))
            required |= ShiftMask;
        else
            return false;
    }
    const Window root = DefaultRootWindow(x);
    g_refused = false;
    const XErrorHandler previous = XSetErrorHandler(noteRefusal);
    // X matches grab modifiers exactly, so with Caps Lock or Num Lock on, the bare grab would miss
    // the press; each lock combination is grabbed too.
    for (unsigned locks :
         {0u, unsigned(LockMask), unsigned(Mod2Mask), unsigned(LockMask | Mod2Mask)})
        XGrabKey(x, code, required | locks, root, False, GrabModeAsync, GrabModeAsync);
    // The round trip makes the server answer every grab before the old handler returns, so a
    // BadAccess from a key another client holds reaches noteRefusal.
    XSync(x, False);
    XSetErrorHandler(previous);
    return !g_refused;
}

int XKeyHolder::pressesSeen() {
    while (d->display && XPending(d->display)) {
        XEvent e;
        XNextEvent(d->display, &e);
        if (e.type == KeyPress)
            ++d->presses;
    }
    return d->presses;
}
