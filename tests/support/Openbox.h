#pragma once
// openbox on a test's X server, for what only a window manager does: focus, frames, Esc and
// Enter reaching the active window.

#include "tests/support/Wait.h"
#include "tests/support/XSession.h"

#include <QProcess>

class Openbox {
public:
    explicit Openbox(const XSession& x) {
        wm_.setProcessEnvironment(x.environment());
        wm_.start(QStringLiteral("openbox"), {});
        ok_ = wm_.waitForStarted(10000) && waitFor([&] {
                  QProcess p;
                  p.setProcessEnvironment(x.environment());
                  p.start(QStringLiteral("xprop"),
                          {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
                  p.waitForFinished(5000);
                  return p.readAllStandardOutput().contains("window id");
              });
    }
    ~Openbox() {
        wm_.terminate();
        wm_.waitForFinished(10000);
    }
    Openbox(const Openbox&) = delete;
    Openbox& operator=(const Openbox&) = delete;

    bool ok() const { return ok_; }

private:
    QProcess wm_;
    bool ok_ = false;
};
