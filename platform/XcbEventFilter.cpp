#include "platform/XcbEventFilter.h"

#include <QCoreApplication>

XcbEventFilter::XcbEventFilter(uint8_t responseType) : responseType_(responseType) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XcbEventFilter::~XcbEventFilter() {
    // The application may already be gone when its children are torn down.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool XcbEventFilter::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only says the event came from SendEvent.
    if ((event->response_type & ~0x80) == responseType_)
        xcbEvent(event);
    return false;
}
