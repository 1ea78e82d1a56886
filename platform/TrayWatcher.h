#pragma once
// Tells when a system tray may have appeared: a StatusNotifierWatcher taking its name on the
// session bus, or an X11 tray manager announcing itself (the MANAGER message on the root
// window). Started at log-on we may be up before the panel; this waits for it without polling.
// Qt 6.4 decides once whether to use the D-Bus tray, so a watcher that comes later is only
// used by a Qt that asks again; a panel that also serves X11 tray icons (KDE's
// xembedsniproxy) announces an X11 tray as well, which Qt always finds.

#include <QObject>

class TrayWatcher : public QObject {
    Q_OBJECT
public:
    explicit TrayWatcher(QObject* parent = nullptr);
    ~TrayWatcher() override;

signals:
    void trayMayHaveAppeared();

private:
    struct X11Watch;
    X11Watch* x11_ = nullptr;
};
