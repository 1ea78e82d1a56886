#pragma once
// Which window system the program uses, decided once before Qt starts. On a Wayland session
// XWayland comes first: there window positions, always on top and opacity keep working.
// Wayland itself serves only when the session has no XWayland.

#include <QByteArray>
#include <QString>

struct SessionEnvironment {
    QByteArray qpaPlatform;    // QT_QPA_PLATFORM, as the user set it
    QByteArray display;        // DISPLAY
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray sessionType;    // XDG_SESSION_TYPE

    static SessionEnvironment fromProcess();
    bool waylandSession() const;
};

// The value for QT_QPA_PLATFORM, or empty to leave Qt's own choice (and the user's) alone.
QByteArray chooseQpaPlatform(const SessionEnvironment& env);

// Whether the window system Qt runs on (QGuiApplication::platformName()) can make a window
// see-through. Wayland cannot, so transparency is left out there instead of Qt warning on
// every change.
bool windowOpacityWorks(const QString& qpaPlatformName);
