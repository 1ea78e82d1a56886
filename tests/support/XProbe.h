#pragma once
// A plain X client of the test's own: a window that records the keys it is given, and a
// watch on the windows that get mapped on the display.

#include <QString>
#include <memory>
#include <vector>

class XProbe {
public:
    explicit XProbe(const QString& display);
    ~XProbe();
    XProbe(const XProbe&) = delete;
    XProbe& operator=(const XProbe&) = delete;

    bool ok() const;
    unsigned long windowId() const;
    // Shows the probe's window and gives it the keyboard focus.
    void takeFocus();
    // Reads what arrived so far: key presses on the probe's window (as keysym names such as
    // "Escape", "F5") and the number of windows mapped on the display.
    void poll();
    const std::vector<QString>& keysSeen() const { return keys_; }
    int mapsSeen() const { return maps_; }
    void forget();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    std::vector<QString> keys_;
    int maps_ = 0;
};
