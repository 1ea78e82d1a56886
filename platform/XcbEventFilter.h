#pragma once
// One kind of X event from Qt's own xcb connection, for the platform watchers.

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <xcb/xcb.h>

class XcbEventFilter : public QAbstractNativeEventFilter {
public:
    // Installs itself on the running application at once.
    explicit XcbEventFilter(uint8_t responseType);
    ~XcbEventFilter() override;
    XcbEventFilter(const XcbEventFilter&) = delete;
    XcbEventFilter& operator=(const XcbEventFilter&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) final;

protected:
    // Qt still handles the event afterwards.
    virtual void xcbEvent(const xcb_generic_event_t* event) = 0;

private:
    uint8_t responseType_;
};
