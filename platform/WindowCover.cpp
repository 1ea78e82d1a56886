/*
 * Tracks which watched X windows the server reports as fully obscured. An xcb event filter on Qt's
 * connection passes each VisibilityNotify to visibility, which records the state and emits changed
 * only when it differs. Watch adds VisibilityChange to a window's event mask. Shared hands out one
 * instance parented to the application.
 */
#include "platform/WindowCover.h"

#include "platform/XcbEventFilter.h"

#include <QGuiApplication>

#include <cstdlib>
#include <xcb/xcb.h>

struct WindowCover::X11Filter : XcbEventFilter {
    X11Filter(WindowCover& cover, xcb_connection_t* c)
        : XcbEventFilter(XCB_VISIBILITY_NOTIFY), owner(cover), connection(c) {}
    void xcbEvent(const xcb_generic_event_t* event) override {
        const auto* v = reinterpret_cast<const xcb_visibility_notify_event_t*>(event);
        owner.visibility(v->window, v->state == XCB_VISIBILITY_FULLY_OBSCURED);
    }
    WindowCover& owner;
    xcb_connection_t* connection;
};

WindowCover& WindowCover::Shared() {
    // The QPointer clears when the application deletes the instance, so a later call creates a new
    // one.
    static QPointer<WindowCover> shared;
    if (!shared)
        shared = new WindowCover(QCoreApplication::instance());
    return *shared;
}

WindowCover::WindowCover(QObject* parent) : QObject(parent) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (xcb_connection_t* c = x11 ? x11->connection() : nullptr)
        filter_ = new X11Filter(*this, c);
}

WindowCover::~WindowCover() {
    delete filter_;
}

void WindowCover::Watch(QWindow* window) {
    if (!filter_ || !window || !window->handle())
        return;
    const auto id = xcb_window_t(window->winId());
    // The window is recorded by its X id before the mask is checked, so events for it are accepted
    // even when the attribute query fails.
    watched_.insert(id, window);
    // Beside whatever Qt selected on the window, which it may set again when it recreates it.
    xcb_connection_t* c = filter_->connection;
    xcb_get_window_attributes_reply_t* attrs =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
    if (!attrs)
        return;
    const uint32_t mask = attrs->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    // When VisibilityChange is already selected, the change request and flush are skipped.
    const bool had = attrs->your_event_mask & XCB_EVENT_MASK_VISIBILITY_CHANGE;
    std::free(attrs);
    if (had)
        return;
    xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
}

bool WindowCover::Covered(const QWindow* window) const {
    if (!filter_ || !window || !window->handle())
        return false;
    // Windows never reported count as not covered.
    return covered_.value(quint32(window->winId()), false);
}

void WindowCover::visibility(quint32 xWindow, bool fullyCovered) {
    const QPointer<QWindow> window = watched_.value(xWindow);
    // Events for unknown or destroyed windows purge both maps under that id.
    if (!window) {
        watched_.remove(xWindow);
        covered_.remove(xWindow);
        return;
    }
    // Only changes are signalled. A first Unobscured event finds no entry, compares false with
    // false, and emits nothing.
    if (covered_.value(xWindow, false) == fullyCovered)
        return;
    covered_.insert(xWindow, fullyCovered);
    emit changed(window.data());
}
