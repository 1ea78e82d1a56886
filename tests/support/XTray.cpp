/*
 * Acts as a minimal system-tray manager on an X display. The constructor opens the display,
 * creates a 1x1 window, makes it owner of the _NET_SYSTEM_TRAY_S0 selection and broadcasts a
 * MANAGER client message on the root window. dockRequests then drains pending events and counts
 * opcode messages whose second data word is 0. If the display fails to open, nothing else is set
 * up and dockRequests stays at 0.
 */
#include "tests/support/XTray.h"

#include <X11/Xlib.h>

struct XTray::Impl {
    Display* display = nullptr;
    Window window = 0;
    Atom opcode = 0;
    int docks = 0;
};

XTray::XTray(const QString& display) : d(std::make_unique<Impl>()) {
    d->display = XOpenDisplay(display.toLocal8Bit().constData());
    if (!d->display)
        return;
    Display* x = d->display;
    const Window root = DefaultRootWindow(x);
    d->window = XCreateSimpleWindow(x, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom selection = XInternAtom(x, "_NET_SYSTEM_TRAY_S0", False);
    d->opcode = XInternAtom(x, "_NET_SYSTEM_TRAY_OPCODE", False);
    XSetSelectionOwner(x, selection, d->window, CurrentTime);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = root;
    e.xclient.message_type = XInternAtom(x, "MANAGER", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = CurrentTime;
    e.xclient.data.l[1] = long(selection);
    e.xclient.data.l[2] = long(d->window);
    XSendEvent(x, root, False, StructureNotifyMask, &e);
    XFlush(x);
}

XTray::~XTray() {
    if (d->display)
        XCloseDisplay(d->display);
}

int XTray::dockRequests() {
    while (d->display && XPending(d->display)) {
        XEvent e;
        XNextEvent(d->display, &e);
        if (e.type == ClientMessage && e.xclient.message_type == d->opcode &&
            e.xclient.data.l[1] == 0) // SYSTEM_TRAY_REQUEST_DOCK
            ++d->docks;
    }
    // The count is cumulative across calls, so a test compares it with an earlier value rather
    // than expecting a fresh count.
    return d->docks;
}
