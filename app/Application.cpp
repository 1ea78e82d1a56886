#include "app/Application.h"

#include "app/AppPaths.h"
#include "app/Desktop.h"
#include "app/InstanceLock.h"
#include "app/Option.h"
#include "app/TForm1.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPixmapCache>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int kPixmapCacheKiB = 1024;
int g_signalFds[2] = {-1, -1};

void onTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalFds[0], &byte, 1);
}

// SIGTERM, SIGINT and SIGHUP end the program as the quit command does, so config.bin is
// written; the handler only wakes the event loop.
void watchTerminationSignals(TForm1& form) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalFds) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, &form);
    QObject::connect(notifier, &QSocketNotifier::activated, &form, [&form, notifier] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(g_signalFds[1], &byte, 1);
        notifier->setEnabled(false);
        form.QuitProgram();
    });
    struct sigaction sa = {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}
} // namespace

void PrepareToolkit() {
    // The clocks and the stopwatch repaint a few small rectangles at a time. Through shared
    // memory, Qt asks the X server for a reply before painting again, which wakes two of its
    // threads; the socket does not.
    if (qEnvironmentVariableIsEmpty("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
}

int RunApplication(int argc, char** argv) {
    PrepareToolkit();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("TikkoTimer"));
    // The program lives on while its window is hidden and other windows close.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app.png")));
    // Each window has a palette of its own, so the pictures the style caches for its buttons
    // are never found again; a small cache keeps them from piling up to Qt's 10 MB.
    QPixmapCache::setCacheLimit(kPixmapCacheKiB);

    auto settings = std::make_unique<Option>();
    setOption(settings.get());
    PrepareMediaFolder(settings->mediaFolder);

    auto lock = std::make_unique<InstanceLock>();
    if (!lock->tryAcquire()) {
        QMessageBox box(QMessageBox::NoIcon, settings->programTitle, QStringLiteral("程序已启动."),
                        QMessageBox::Ok);
        box.exec();
        setOption(nullptr);
        return 0; // settings written back as this copy ends
    }

    TForm1 form(std::move(settings), std::move(lock));
    form.FormCreate();
    watchTerminationSignals(form);
    // The session ending asks the same as the quit command, without the password.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form, &TForm1::QuitProgram);
    if (!form.desktop().firstShowSuppressed())
        form.show();
    return app.exec();
}
