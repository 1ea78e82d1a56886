/*
 * Opens its own X connection with a small window that listens for key presses and focus changes,
 * and watches the root window for children being mapped. keys_ and maps_ change only when poll()
 * drains the queue. forget() drains first and then clears, so only later events count. takeFocus()
 * must succeed before keys sent to the window can be seen.
 */
#include "tests/support/XProbe.h"

#include "tests/support/Wait.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

struct XProbe::Impl {
    Display* display = nullptr;
    Window window = 0;
};

XProbe::XProbe(const QString& display) : d(std::make_unique<Impl>()) {
    d->display = XOpenDisplay(display.toLocal8Bit().constData());
    if (!d->display)
        return;
    const int screen = DefaultScreen(d->display);
    d->window = XCreateSimpleWindow(d->display, RootWindow(d->display, screen), 0, 0, 200, 100, 0,
                                    BlackPixel(d->display, screen), WhitePixel(d->display, screen));
    XStoreName(d->display, d->window, "tikko-probe");
    XSelectInput(d->display, d->window, KeyPressMask | FocusChangeMask);
    // SubstructureNotify on the root reports a MapNotify for each window mapped directly on it,
    // which poll() counts.
    XSelectInput(d->display, RootWindow(d->display, screen), SubstructureNotifyMask);
    XSync(d->display, False);
}

XProbe::~XProbe() {
    if (d->display)
        XCloseDisplay(d->display);
}

bool XProbe::ok() const {
    return d->display && d->window;
}

unsigned long XProbe::windowId() const {
    return d->window;
}

void XProbe::takeFocus() {
    // Under a window manager the window is mapped when the manager has framed it; focusing
    // it before then is an error. A manager still starting may drop the request: asked again.
    waitFor([&] {
        XMapRaised(d->display, d->window);
        XSync(d->display, False);
        XWindowAttributes a;
        return XGetWindowAttributes(d->display, d->window, &a) && a.map_state == IsViewable;
    });
    XSetInputFocus(d->display, d->window, RevertToParent, CurrentTime);
    XSync(d->display, False);
}

void XProbe::poll() {
    // The round trip makes the server send every event caused by earlier requests before the queue
    // is read.
    XSync(d->display, False);
    while (XPending(d->display)) {
        XEvent event;
        XNextEvent(d->display, &event);
        if (event.type == KeyPress && event.xkey.window == d->window) {
            // Index 0 gives the unshifted keysym, so a shifted press is recorded under its base
            // name.
            const KeySym sym = XLookupKeysym(&event.xkey, 0);
            if (const char* name = XKeysymToString(sym))
                keys_.push_back(QString::fromLatin1(name));
        } else if (event.type == MapNotify && event.xmap.window != d->window) {
            ++maps_;
        }
    }
}

void XProbe::forget() {
    poll();
    keys_.clear();
    maps_ = 0;
}
