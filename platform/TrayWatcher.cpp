/*
 * Reports that a tray may have appeared, from two sources. One is a D-Bus watcher on the
 * StatusNotifierWatcher name. The other is an xcb event filter on Qt's X connection that looks for
 * the MANAGER client message. Before filtering, the X side adds StructureNotify to the root
 * window's event mask for our connection, keeping the bits already selected. Each source is set up
 * only when its bus or X connection exists.
 */
#include "platform/TrayWatcher.h"

#include "platform/SessionBus.h"
#include "platform/XcbEventFilter.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {
// Returns XCB_ATOM_NONE when the request fails. xcb allocates the reply with malloc, hence free.
xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}
} // namespace

// A tray manager that starts sends MANAGER to the root window with StructureNotify; our
// connection must ask for that mask on the root, beside whatever Qt selected there.
struct TrayWatcher::X11Watch : XcbEventFilter {
    X11Watch(TrayWatcher& watcher, xcb_connection_t* c, xcb_window_t root)
        : XcbEventFilter(XCB_CLIENT_MESSAGE), owner(watcher), manager(internAtom(c, "MANAGER")) {
        xcb_get_window_attributes_reply_t* attrs =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr);
        // your_event_mask is this client's own selection on the root. If the query fails, only
        // StructureNotify is selected.
        const uint32_t mask =
            (attrs ? attrs->your_event_mask : 0) | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        std::free(attrs);
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
    }
    void xcbEvent(const xcb_generic_event_t* event) override {
        const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(event);
        // A failed intern leaves manager as NONE, and then no message matches.
        if (m->type == manager && manager != XCB_ATOM_NONE)
            // After Qt has seen the message too, so its own tray lookup finds the new manager.
            QTimer::singleShot(0, &owner, &TrayWatcher::trayMayHaveAppeared);
    }
    TrayWatcher& owner;
    xcb_atom_t manager;
};

TrayWatcher::TrayWatcher(QObject* parent) : QObject(parent) {
    if (sessionBusAvailable()) {
        auto* watcher = new QDBusServiceWatcher(QStringLiteral("org.kde.StatusNotifierWatcher"),
                                                QDBusConnection::sessionBus(),
                                                QDBusServiceWatcher::WatchForRegistration, this);
        connect(watcher, &QDBusServiceWatcher::serviceRegistered, this,
                &TrayWatcher::trayMayHaveAppeared);
    }
    if (auto* x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (xcb_connection_t* c = x11->connection()) {
            const xcb_setup_t* setup = xcb_get_setup(c);
            const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
            // Owned through a raw pointer and deleted in the destructor.
            x11_ = new X11Watch(*this, c, root);
        }
    }
}

TrayWatcher::~TrayWatcher() {
    delete x11_;
}
