#pragma once
// A tray manager of the test's own, started after the program: it takes the tray selection,
// announces itself with MANAGER as a panel does, and counts the icons asking to dock.

#include <QString>
#include <memory>

class XTray {
public:
    explicit XTray(const QString& display);
    ~XTray();
    XTray(const XTray&) = delete;
    XTray& operator=(const XTray&) = delete;

    // Dock requests (SYSTEM_TRAY_REQUEST_DOCK) received so far.
    int dockRequests();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
