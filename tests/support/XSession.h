#pragma once
// A private X server for end-to-end tests: Xvfb on a display of its own, xdotool to drive
// the programs started on it, and the program under test in temporary folders.

#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

// Steps down the main window's menu to its entries, for openFromMenu and key presses.
enum MainMenuSteps : int {
    kMenuNewReminder = 4,
    kMenuStopwatch = 6,
    kMenuCountdown = 7,
    kMenuTopmost = 9,
    kMenuAbout = 14,
};

class XSession {
public:
    // Xvfb alone, or a Wayland session: weston's headless back end with XWayland, where the
    // X display is XWayland's and programs also get WAYLAND_DISPLAY.
    enum class Kind { Xvfb, WestonXWayland };
    explicit XSession(QSize screen = QSize(1280, 1024), Kind kind = Kind::Xvfb);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool ok() const { return !display_.isEmpty(); }
    // Ends the X server under the programs on it, as a crash or a log-out would.
    void stopServer();
    QString display() const { return display_; }

    // Starts openbox with its default configuration on this display and waits until it
    // manages windows (it has set _NET_SUPPORTING_WM_CHECK on the root); true then. It ends
    // with the session.
    bool startWindowManager();

    // Environment for programs on this display: temporary home, config and runtime folders
    // (shared by all programs of the session), captured sound.
    QProcessEnvironment environment() const;
    QString homeDir() const;
    QString captureDir() const;

    // Starts TikkoTimer from the build's program folder. Its standard error is passed on, or
    // kept for readAllStandardError() when asked.
    std::unique_ptr<QProcess> startProgram(const QProcessEnvironment& extra = {},
                                           const QStringList& args = {}, bool keepErrors = false);
    // Runs TikkoTimer with the arguments to its end, as a second start from a shell would;
    // env empty: this session's environment. exitCode is -1 when it did not end normally.
    struct Outcome {
        int exitCode = -1;
        QString out, err;
    };
    Outcome runProgram(const QStringList& args, QProcessEnvironment env = {}) const;
    // The same, with the wall clock at the given local time ("2027-02-06 12:00:00").
    Outcome runProgramAt(const QString& dateTime, const QStringList& args,
                         QProcessEnvironment env = {}) const;
    // The same, with its clock starting at the given local time ("2026-12-11 07:59:50") and
    // running on from there (libfaketime, preloaded so the process keeps its own pid). With a
    // speed above 1 every clock, timer and wait of the program runs that many times faster.
    std::unique_ptr<QProcess> startProgramAt(const QString& dateTime, int speed = 1,
                                             const QProcessEnvironment& extra = {});
    // The same, with the moment read from a file ("@2026-12-11 07:50:00") that the test may
    // rewrite to set the program's wall clock while it runs, as a user or NTP would.
    std::unique_ptr<QProcess> startProgramWithClockFile(const QString& timestampFile);

    // Runs xdotool with the arguments and returns its standard output, trimmed.
    QString xdotool(const QStringList& args, int* exitCode = nullptr) const;
    // Window ids of visible windows whose name matches; of one process when pid > 0.
    QStringList visibleWindows(const QString& name, qint64 pid = 0) const;
    // Gives the window the keyboard focus and presses the keys (xdotool key names).
    void pressKeys(const QString& windowId, const QStringList& keys) const;
    // Gives the window the keyboard focus and types the text.
    void typeText(const QString& windowId, const QString& text) const;
    // Waits until such a window is visible; returns its id or an empty text.
    QString waitForWindow(const QString& name, qint64 pid = 0, int timeoutMs = 30000) const;
    // Waits until a popup menu of the process is on screen; returns its window id, to give the
    // keys to, or an empty text. A tooltip is not taken for a menu; a drop-down list is.
    QString waitForPopupMenu(qint64 pid, int timeoutMs = 30000) const;
    // Clicks the left button at a place in the window's client area, `times` times.
    void click(const QString& windowId, QPoint at, int times = 1) const;
    // Opens the main window's menu and picks the entry `downs` steps down; returns the window
    // of the given name that the pick opened, or an empty text.
    QString openFromMenu(const QString& mainWindow, qint64 pid, int downs,
                         const QString& name) const;
    // Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW).
    void closeWindow(const QString& windowId) const;
    // Width and height of a window, as xdotool reports them.
    QSize windowSize(const QString& windowId) const;
    // Saves a screenshot of the whole screen, or of one window, as PNG.
    bool screenshot(const QString& pngPath, const QString& windowId = QStringLiteral("root")) const;

private:
    bool claimDisplay(int number);
    void releaseClaim();
    QString startServer(int number, QSize screen);
    // libfaketime preloaded; the caller says which moment.
    static QProcessEnvironment fakeTimeEnvironment();
    QString startWeston(QSize screen);

    QProcess server_;
    QProcess windowManager_;
    int claimFd_ = -1;
    QString display_;
    QString root_;
    Kind kind_;
};

// Waits for a process to end; true when it ended within the time-out.
bool waitForExit(QProcess& process, int timeoutMs = 30000);
