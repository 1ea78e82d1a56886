/*
 * Reads the display-related environment and decides from it whether the session is Wayland, which
 * Qt platform plugin to request, and whether window opacity can be used.
 */
#include "platform/SessionChoice.h"

SessionEnvironment SessionEnvironment::fromProcess() {
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"),
            qgetenv("XDG_SESSION_TYPE")};
}

bool SessionEnvironment::waylandSession() const {
    return !waylandDisplay.isEmpty() || sessionType == "wayland";
}

QByteArray chooseQpaPlatform(const SessionEnvironment& env) {
    if (!env.qpaPlatform.isEmpty() || !env.waylandSession())
        return {};
    // A set DISPLAY on a Wayland session means XWayland is there.
    if (!env.display.isEmpty())
        return "xcb";
    // No XWayland: Wayland itself, and xcb should the Wayland plugin be missing.
    return "wayland;xcb";
}

bool windowOpacityWorks(const QString& qpaPlatformName) {
    return !qpaPlatformName.startsWith(QLatin1String("wayland"));
}
