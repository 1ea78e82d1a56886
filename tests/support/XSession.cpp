/*
 * Builds private display sessions for end-to-end tests. Each XSession gets its own folder tree
 * under one process-wide temporary root. It starts Xvfb on a display number it has locked, or
 * weston with XWayland, and optionally openbox. environment() is the base every started program
 * receives, and the start and run methods layer libfaketime settings on top of it. Window lookups,
 * key presses and clicks go through xdotool or short-lived Xlib connections. The destructor stops
 * the window manager before the server, then frees the display claim and removes fake-clock files
 * of dead processes.
 */
#include "tests/support/XSession.h"

#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"

#include <QDir>
#include <QRegularExpression>
#include <QSize>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {
// One root for the whole process, created on first use; every session's folder lies inside it, and
// QTemporaryDir removes all of it when the static is destroyed at exit.
QTemporaryDir& sessionRoot() {
    static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/tikko-x-XXXXXX"));
    return root;
}

// libfaketime names its shared clock after the process that made it and removes it at exit; a
// killed program leaves it behind. A later process given that pid then cannot make its own
// and, handed a parent's clock that has since gone, exits on start. Clocks of dead owners go.
void sweepStaleFakeClocks() {
    // Matches the libfaketime names in /dev/shm, with an optional "sem." prefix; the captured
    // digits are the owner's pid.
    static const QRegularExpression name(
        QStringLiteral("^(?:sem\\.)?faketime_(?:sem|shm)_(\\d+)$"));
    const QDir shm(QStringLiteral("/dev/shm"));
    for (const QString& entry : shm.entryList(QDir::Files | QDir::System)) {
        const QRegularExpressionMatch m = name.match(entry);
        if (!m.hasMatch())
            continue;
        const pid_t owner = static_cast<pid_t>(m.captured(1).toLong());
        // Signal 0 only probes: ESRCH means no such process, so only files whose owner is gone are
        // removed, while EPERM (alive but not ours) keeps the file.
        if (::kill(owner, 0) == -1 && errno == ESRCH)
            QFile::remove(shm.filePath(entry));
    }
}
} // namespace

XSession::XSession(QSize screen, Kind kind) : kind_(kind) {
    // Counts sessions within the process, giving folders s1, s2 and so on, so no two sessions of
    // one process share a tree.
    static int serial = 0;
    root_ = sessionRoot().path() + QStringLiteral("/s%1").arg(++serial);
    for (const char* sub : {"home", "config", "runtime", "capture", "system"})
        QDir().mkpath(root_ + QLatin1Char('/') + QString::fromLatin1(sub));
    // The runtime folder is made owner-only, as the XDG base directory rules require of
    // XDG_RUNTIME_DIR.
    QFile::setPermissions(root_ + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    if (kind_ == Kind::WestonXWayland) {
        display_ = startWeston(screen);
        return;
    }
    // Each session claims a display number of its own before it starts Xvfb on it, so tests
    // running side by side never pick the number of a server that is starting or stopping.
    for (int attempt = 0; attempt < 40 && display_.isEmpty(); ++attempt) {
        // Candidates run from 200 to 899 and differ per process: with pid 1000, attempt 0 gives
        // 200 + 31000 % 700 = 400, and attempt 1 gives 417. The loop ends at the first number both
        // claimed and served, or after 40 tries with display_ still empty.
        const int number = 200 + int((::getpid() * 31 + attempt * 17) % 700);
        if (claimDisplay(number))
            display_ = startServer(number, screen);
    }
}

bool XSession::claimDisplay(int number) {
    // Drops the lock of an earlier attempt, so at most one claim is held at a time.
    releaseClaim();
    // A lock file or socket means some server already uses this number or is leaving it.
    if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) ||
        QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
        return false;
    const QByteArray path = QStringLiteral("/tmp/tikko-x%1.claim").arg(number).toLocal8Bit();
    // The claim lasts while this descriptor stays open with its exclusive lock. O_CLOEXEC keeps
    // started programs from inheriting it and so holding it. LOCK_NB makes a number locked by
    // another session fail at once instead of waiting.
    claimFd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (claimFd_ >= 0 && ::flock(claimFd_, LOCK_EX | LOCK_NB) == 0)
        return true;
    releaseClaim();
    return false;
}

void XSession::releaseClaim() {
    if (claimFd_ >= 0)
        ::close(claimFd_);
    claimFd_ = -1;
}

QString XSession::startServer(int number, QSize screen) {
    // Xvfb writes the number to the pipe once it accepts clients. Without -noreset it would
    // reset whenever its last client leaves, refusing a program that connects just then.
    int fds[2];
    if (::pipe(fds) != 0)
        return QString();
    // In the child, the pipe's write end becomes descriptor 3, the one named by -displayfd.
    server_.setChildProcessModifier([wfd = fds[1]] {
        ::dup2(wfd, 3);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM); // not left behind by a test that dies
    });
    server_.setProgram(QStringLiteral("Xvfb"));
    server_.setArguments({QStringLiteral(":%1").arg(number), QStringLiteral("-displayfd"),
                          QStringLiteral("3"), QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                          QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                          QStringLiteral("-noreset")});
    server_.setStandardOutputFile(QProcess::nullDevice());
    server_.setStandardErrorFile(QProcess::nullDevice());
    server_.start();
    ::close(fds[1]);
    if (!server_.waitForStarted(10000)) {
        ::close(fds[0]);
        return QString();
    }
    QByteArray written;
    char c;
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    // The read end is non-blocking, so each check takes the bytes available and returns at once.
    // The wait ends at a newline or when Xvfb is no longer running.
    waitFor(
        [&] {
            while (::read(fds[0], &c, 1) == 1) {
                if (c == '\n')
                    return true;
                written.append(c);
            }
            return server_.state() != QProcess::Running;
        },
        30000);
    ::close(fds[0]);
    // Success needs the written number to equal the one asked for and the server to be still up;
    // otherwise the server is killed and the display is empty.
    if (written.trimmed() == QByteArray::number(number) && server_.state() == QProcess::Running)
        return QStringLiteral(":%1").arg(number);
    server_.kill();
    server_.waitForFinished(5000);
    return QString();
}

QString XSession::startWeston(QSize screen) {
    // Weston picks XWayland's display number itself (honouring X lock files) and names it in
    // its log; XWayland starts when the first X client connects.
    const QString log = root_ + QStringLiteral("/weston.log");
    // Weston gets the session's runtime folder, where the Wayland socket wayland-tikko is made,
    // and no DISPLAY or WAYLAND_DISPLAY from the test's own environment.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root_ + QStringLiteral("/runtime"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    server_.setProcessEnvironment(env);
    server_.setProgram(QStringLiteral("weston"));
    server_.setArguments(
        {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--xwayland"),
         QStringLiteral("--socket=wayland-tikko"), QStringLiteral("--width=%1").arg(screen.width()),
         QStringLiteral("--height=%1").arg(screen.height()), QStringLiteral("--log=") + log});
    server_.setStandardOutputFile(QProcess::nullDevice());
    server_.setStandardErrorFile(QProcess::nullDevice());
    server_.start();
    if (!server_.waitForStarted(10000))
        return QString();
    QString display;
    waitFor(
        [&] {
            QFile f(log);
            if (f.open(QIODevice::ReadOnly)) {
                const QString text = QString::fromUtf8(f.readAll());
                const int at = text.indexOf(QStringLiteral("xserver listening on display "));
                if (at >= 0)
                    display = text.mid(at + 29).section(QLatin1Char('\n'), 0, 0).trimmed();
            }
            // The log is reread from the start on each check until the phrase appears or weston
            // ends.
            return !display.isEmpty() || server_.state() != QProcess::Running;
        },
        30000);
    // If weston has ended, any name found is dropped.
    return server_.state() == QProcess::Running ? display : QString();
}

bool XSession::startWindowManager() {
    if (!ok())
        return false;
    // openbox runs with the session's environment: its display and its temporary folders.
    windowManager_.setProcessEnvironment(environment());
    windowManager_.setStandardOutputFile(QProcess::nullDevice());
    windowManager_.setStandardErrorFile(QProcess::nullDevice());
    // A test that dies (an X error ends it at once) must not leave it behind.
    windowManager_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    windowManager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!windowManager_.waitForStarted(10000))
        return false;
    // A separate connection of the test's own watches the root window and the trial window; it is
    // closed before returning.
    Display* x = XOpenDisplay(display_.toLocal8Bit().constData());
    if (!x)
        return false;
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    // A check window that is gone again must not end the test through Xlib's default handler.
    const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // The check window names itself too, once the manager has set everything up.
    const auto checkWindow = [&](Window on) -> Window {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        Window found = 0;
        // Reads one XA_WINDOW value of the check property; 0 when it is absent, of another type or
        // not a single item.
        if (XGetWindowProperty(x, on, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                               &data) == Success &&
            data && count == 1)
            found = *reinterpret_cast<Window*>(data);
        if (data)
            XFree(data);
        return found;
    };
    bool managing = waitFor(
        [&] {
            // A manager that has ended stops the wait at once; the final state check then reports
            // failure.
            if (windowManager_.state() != QProcess::Running)
                return true;
            const Window w = checkWindow(DefaultRootWindow(x));
            return w != 0 && checkWindow(w) == w;
        },
        30000);
    // openbox announces itself before it is through starting, and may drop a window mapped
    // meanwhile: it manages windows once it has framed one of ours.
    const Window trial = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
    managing = managing && waitFor(
                               [&] {
                                   // The map is repeated on every check, so a request dropped
                                   // before the manager was ready is made again.
                                   XMapWindow(x, trial);
                                   XSync(x, False);
                                   Window root = 0, parent = 0, *children = nullptr;
                                   unsigned count = 0;
                                   XQueryTree(x, trial, &root, &parent, &children, &count);
                                   if (children)
                                       XFree(children);
                                   return windowManager_.state() != QProcess::Running ||
                                          (parent != 0 && parent != root);
                               },
                               30000);
    XDestroyWindow(x, trial);
    XSync(x, False);
    XCloseDisplay(x);
    XSetErrorHandler(previous);
    return managing && windowManager_.state() == QProcess::Running;
}

XSession::~XSession() {
    // The window manager is stopped first. Each process gets SIGTERM, then SIGKILL if it has not
    // ended after five seconds.
    if (windowManager_.state() != QProcess::NotRunning) {
        windowManager_.terminate();
        if (!windowManager_.waitForFinished(5000))
            windowManager_.kill();
        windowManager_.waitForFinished(2000);
    }
    server_.terminate();
    if (!server_.waitForFinished(5000))
        server_.kill();
    server_.waitForFinished(2000);
    // The claim is released only after the server has ended, so another session cannot take the
    // number while it is still in use.
    releaseClaim();
    // Programs killed during the test may have left fake clocks behind.
    sweepStaleFakeClocks();
}

void XSession::stopServer() {
    server_.terminate();
    if (!server_.waitForFinished(5000))
        server_.kill();
    server_.waitForFinished(2000);
}

QString XSession::homeDir() const {
    return root_ + QStringLiteral("/home");
}
QString XSession::captureDir() const {
    return root_ + QStringLiteral("/capture");
}

QProcessEnvironment XSession::environment() const {
    // Starts from the test process's own environment, so anything set there reaches the programs
    // unless replaced below.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    // No session bus but the private one a test passes on: nothing reaches the real desktop.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    if (kind_ == Kind::WestonXWayland) {
        // The program makes its own choice of window system here.
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-tikko"));
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    } else {
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }
    env.insert(QStringLiteral("TIKKO_HOME"), homeDir());
    env.insert(QStringLiteral("HOME"), homeDir());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root_ + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root_ + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("TIKKO_SYSTEM_DIR"), root_ + QStringLiteral("/system"));
    env.insert(QStringLiteral("TIKKO_AUDIO"), QStringLiteral("capture:") + captureDir());
    return env;
}

QProcessEnvironment XSession::fakeTimeEnvironment() {
    QString library;
    // Looks in every subfolder of /usr/lib for the multi-threaded libfaketime. The last match
    // listed wins, and with none LD_PRELOAD is set to an empty value.
    for (const QString& dir : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs)) {
        const QString candidate =
            QStringLiteral("/usr/lib/%1/faketime/libfaketimeMT.so.1").arg(dir);
        if (QFile::exists(candidate))
            library = candidate;
    }
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("LD_PRELOAD"), library);
    // The sanitizer runtime would insist on being loaded first.
    QString asan = qEnvironmentVariable("ASAN_OPTIONS");
    // Appended to any options already set, with a colon between: "detect_leaks=0" becomes
    // "detect_leaks=0:verify_asan_link_order=0".
    extra.insert(QStringLiteral("ASAN_OPTIONS"),
                 asan + (asan.isEmpty() ? QString() : QStringLiteral(":")) +
                     QStringLiteral("verify_asan_link_order=0"));
    return extra;
}

std::unique_ptr<QProcess> XSession::startProgramWithClockFile(const QString& timestampFile) {
    QProcessEnvironment extra = fakeTimeEnvironment();
    // libfaketime takes the moment from this file. A cache duration of 1 lets a rewrite take
    // effect within about a second. The monotonic clock stays real, so timers keep real time.
    extra.insert(QStringLiteral("FAKETIME_TIMESTAMP_FILE"), timestampFile);
    extra.insert(QStringLiteral("FAKETIME_CACHE_DURATION"), QStringLiteral("1"));
    extra.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    return startProgram(extra);
}

std::unique_ptr<QProcess> XSession::startProgramAt(const QString& dateTime, int speed,
                                                   const QProcessEnvironment& more) {
    QProcessEnvironment extra = fakeTimeEnvironment();
    // The caller's variables go in first, so FAKETIME and the monotonic setting below replace any
    // of theirs.
    for (const QString& key : more.keys())
        extra.insert(key, more.value(key));
    if (speed > 1) {
        // Timers must speed up with the wall clock, so the monotonic clock is faked as well.
        extra.insert(QStringLiteral("FAKETIME"),
                     QStringLiteral("@%1 x%2").arg(dateTime).arg(speed));
    } else {
        extra.insert(QStringLiteral("FAKETIME"), QLatin1Char('@') + dateTime);
        // Only the wall clock moves: timers and tickers keep the real monotonic clock, whose
        // waits libfaketime would otherwise stretch.
        extra.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    }
    return startProgram(extra);
}

XSession::Outcome XSession::runProgram(const QStringList& args, QProcessEnvironment env) const {
    // An environment with no variables at all stands for the session's own.
    if (env.isEmpty())
        env = environment();
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(programBinDir() + QStringLiteral("/TikkoTimer"), args);
    Outcome o;
    // exitCode stays -1 unless the program finished within 30 seconds without crashing; the output
    // read so far is returned either way.
    if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit)
        o.exitCode = p.exitCode();
    o.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    o.err = QString::fromLocal8Bit(p.readAllStandardError());
    return o;
}

XSession::Outcome XSession::runProgramAt(const QString& dateTime, const QStringList& args,
                                         QProcessEnvironment env) const {
    if (env.isEmpty())
        env = environment();
    const QProcessEnvironment extra = fakeTimeEnvironment();
    // The fake-clock variables replace any of the same name in env, and FAKETIME is set last.
    for (const QString& key : extra.keys())
        env.insert(key, extra.value(key));
    env.insert(QStringLiteral("FAKETIME"), QLatin1Char('@') + dateTime);
    env.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    return runProgram(args, env);
}

std::unique_ptr<QProcess> XSession::startProgram(const QProcessEnvironment& extra,
                                                 const QStringList& args, bool keepErrors) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = environment();
    // extra replaces the session's variables key by key.
    for (const QString& key : extra.keys())
        env.insert(key, extra.value(key));
    process->setProcessEnvironment(env);
    // ForwardedErrorChannel sends the program's standard error to the test's own, while
    // SeparateChannels keeps it readable. Standard output is always discarded.
    process->setProcessChannelMode(keepErrors ? QProcess::SeparateChannels
                                              : QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(programBinDir() + QStringLiteral("/TikkoTimer"), args);
    process->waitForStarted(10000);
    return process;
}

QString XSession::xdotool(const QStringList& args, int* exitCode) const {
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(20000);
    // exitCode receives -1 when xdotool's exit was not normal, as after a crash.
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void XSession::pressKeys(const QString& windowId, const QStringList& keys) const {
    // --sync makes xdotool wait until the focus has moved, so the keys go to that window;
    // --clearmodifiers lifts held modifiers for the presses.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId});
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers")} + keys);
}

void XSession::typeText(const QString& windowId, const QString& text) const {
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId});
    // Typed characters are 20 milliseconds apart.
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

QStringList XSession::visibleWindows(const QString& name, qint64 pid) const {
    QStringList args{QStringLiteral("search"), QStringLiteral("--all"),
                     QStringLiteral("--onlyvisible")};
    if (pid > 0)
        args << QStringLiteral("--pid") << QString::number(pid);
    // The name is used as a regular expression anchored at both ends, so "Timer" finds only
    // windows named exactly that, and regex characters in a name keep their meaning.
    args << QStringLiteral("--name") << QStringLiteral("^%1$").arg(name);
    // Empty output gives an empty list.
    return xdotool(args).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString XSession::waitForWindow(const QString& name, qint64 pid, int timeoutMs) const {
    QString id;
    waitFor(
        [&] {
            const QStringList ids = visibleWindows(name, pid);
            // When several windows match, the first id xdotool lists is taken.
            if (!ids.isEmpty())
                id = ids.first();
            return !id.isEmpty();
        },
        timeoutMs);
    return id;
}

QString XSession::waitForPopupMenu(qint64 pid, int timeoutMs) const {
    Display* x = XOpenDisplay(display_.toLocal8Bit().constData());
    if (!x)
        return {};
    // Windows may go away while they are looked at.
    const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const Atom wmPid = XInternAtom(x, "_NET_WM_PID", False);
    const Atom wmType = XInternAtom(x, "_NET_WM_WINDOW_TYPE", False);
    const Atom toolTip = XInternAtom(x, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
    // Reads up to 32 items of a 32-bit property of the given type, which Xlib hands over as
    // unsigned long; anything else yields an empty list.
    const auto property = [&](Window w, Atom name, Atom type) {
        std::vector<unsigned long> values;
        Atom actual;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(x, w, name, 0, 32, False, type, &actual, &format, &count, &after,
                               &data) == Success &&
            data && actual == type && format == 32) {
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            values.assign(items, items + count);
        }
        if (data)
            XFree(data);
        return values;
    };
    // Qt's menus are override-redirect windows straight on the root, which the window manager
    // never frames; their window type says "normal", so only tooltips are told apart.
    Window menu = 0;
    waitFor(
        [&] {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count);
            // Stops at the first match among the root's children, in the order XQueryTree reports
            // them.
            for (unsigned i = 0; i < count && menu == 0; ++i) {
                XWindowAttributes a;
                if (!XGetWindowAttributes(x, children[i], &a) || !a.override_redirect ||
                    a.map_state != IsViewable)
                    continue;
                const std::vector<unsigned long> owner = property(children[i], wmPid, XA_CARDINAL);
                const std::vector<unsigned long> types = property(children[i], wmType, XA_ATOM);
                // A window counts only with exactly one pid, equal to the one asked for, and no
                // tooltip among its types.
                if (owner.size() == 1 && qint64(owner[0]) == pid &&
                    std::find(types.begin(), types.end(), toolTip) == types.end())
                    menu = children[i];
            }
            if (children)
                XFree(children);
            return menu != 0;
        },
        timeoutMs);
    XCloseDisplay(x);
    XSetErrorHandler(previous);
    // The id is given in decimal, as xdotool prints ids.
    return menu ? QString::number(menu) : QString();
}

void XSession::click(const QString& windowId, QPoint at, int times) const {
    // Moves the pointer to `at`, relative to the window, then clicks button 1 `times` times.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), windowId,
             QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
             QStringLiteral("--repeat"), QString::number(times), QStringLiteral("1")});
}

QString XSession::openFromMenu(const QString& mainWindow, qint64 pid, int downs,
                               const QString& name) const {
    // The menu button is the top one of the column at the window's right edge.
    const QPoint menuButton(windowSize(mainWindow).width() - 23, 20);
    QString opened;
    // Keys sent before the menu is on screen would reach the window below it. A key may still
    // arrive before the menu has the focus: open it again until the pick works.
    waitFor([&] {
        click(mainWindow, menuButton);
        if (waitForPopupMenu(pid, 10000).isEmpty())
            return false;
        // Sends Down `downs` times, then Return: kMenuStopwatch (6) sends six Downs.
        xdotool(QStringList{QStringLiteral("key")} + QStringList(downs, QStringLiteral("Down")) +
                QStringList{QStringLiteral("Return")});
        // A pick that went astray opens no such window, and the next round clicks the menu button
        // again.
        opened = waitForWindow(name, pid, 5000);
        return !opened.isEmpty();
    });
    return opened;
}

void XSession::closeWindow(const QString& windowId) const {
    Display* display = XOpenDisplay(display_.toLocal8Bit().constData());
    if (!display)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    // The id is read as a decimal number; one that does not parse gives window 0.
    event.xclient.window = Window(windowId.toULong());
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // Sent to the window itself with no event mask, so it goes to the client that created the
    // window; closing the connection flushes the request.
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XCloseDisplay(display);
}

QSize XSession::windowSize(const QString& windowId) const {
    const QString out =
        xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), windowId});
    int w = -1, h = -1;
    // Parses xdotool's WIDTH= and HEIGHT= lines; a missing one leaves -1, which makes the QSize
    // invalid.
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("WIDTH=")))
            w = line.mid(6).toInt();
        else if (line.startsWith(QStringLiteral("HEIGHT=")))
            h = line.mid(7).toInt();
    }
    return QSize(w, h);
}

bool XSession::screenshot(const QString& pngPath, const QString& windowId) const {
    QProcess p;
    p.setProcessEnvironment(environment());
    // ImageMagick's import; with the default "root" it captures the whole screen.
    p.start(QStringLiteral("import"), {QStringLiteral("-window"), windowId, pngPath});
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

bool waitForExit(QProcess& process, int timeoutMs) {
    // A process that has already ended counts as ended at once, with no wait.
    return process.state() == QProcess::NotRunning || process.waitForFinished(timeoutMs);
}
