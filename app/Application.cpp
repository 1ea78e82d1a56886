#include "app/Application.h"

#include "app/Accessibility.h"
#include "app/AppPaths.h"
#include "app/CommandChannel.h"
#include "app/ConfigSaver.h"
#include "app/DateText.h"
#include "app/Desktop.h"
#include "app/InstanceLock.h"
#include "app/LunarCommand.h"
#include "app/Option.h"
#include "app/QtTexts.h"
#include "app/TForm1.h"
#include "app/WindowLook.h"
#include "platform/SessionChoice.h"
#include "tasks/AddReminder.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPixmapCache>
#include <QSocketNotifier>

#include <QAction>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTimeZone>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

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

void printError(const QString& text) {
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
}

std::thread::id g_mainThread;
xcb_connection_t* g_xcb = nullptr;

// Qt's X11 plugin ends the process with exit() when the connection to the X server breaks
// (the server ended, the log-out of a bare window manager): what the program holds is
// written here, in the handler exit() runs, since the window never gets to close.
void saveAtUnexpectedExit() {
    TForm1* form = mainForm();
    if (!form || form->finalCloseDone() || !form->configSaver() ||
        std::this_thread::get_id() != g_mainThread)
        return;
    const QString path = option() ? option()->configPath() : QString();
    const bool saved = form->configSaver()->SaveAtEnd();
    const bool xGone = g_xcb && xcb_connection_has_error(g_xcb);
    const QString why =
        xGone ? QStringLiteral("与X服务器的连接已断开") : QStringLiteral("程序意外结束");
    printError(saved ? QStringLiteral("Tikko定时提醒: %1，设置已保存到 %2。").arg(why, path)
                     : QStringLiteral("Tikko定时提醒: %1，设置未能保存到 %2。").arg(why, path));
}

void watchUnexpectedExit() {
    g_mainThread = std::this_thread::get_id();
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        g_xcb = x11->connection();
    // Handlers run in the reverse order of their registration, mixed with the destructors of
    // statics: the date and locale statics the save needs are made first, so they outlive it.
    formatShortDate(QDateTime::currentDateTime().date());
    std::atexit(saveAtUnexpectedExit);
}

// A file that could not be saved is told in a box that does not hold up the clock.
void showSaveFailures() {
    setSaveFailureDisplay([](const QString& text) {
        const QString title = option() ? option()->programTitle : QStringLiteral("Tikko定时提醒");
        // A window of its own: one owned by the main window would vanish when that one's
        // flags change (topmost). It goes with the main window all the same.
        auto* box = new QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::Ok);
        if (TForm1* form = mainForm())
            QObject::connect(form, &QObject::destroyed, box, [box] { delete box; });
        box->setObjectName(QStringLiteral("SaveFailureBox"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
        box->show();
    });
}

void printLine(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

constexpr int kNotUnderstood = 2;

// --parse: each sentence as it would be read now; nothing else happens.
int printReadings(const QStringList& sentences) {
    if (sentences.isEmpty()) {
        printError(QStringLiteral("--parse 后面要有句子, 如 --parse \"明天下午3点 开会\""));
        return kNotUnderstood;
    }
    const QDateTime now = QDateTime::currentDateTime();
    const ReminderParser parser(now, QTimeZone::systemTimeZone());
    int code = 0;
    for (const QString& sentence : sentences) {
        const ParsedReminder reading = parser.parse(sentence);
        printLine(reminderJson(reading, now));
        if (!reading.ok)
            code = kNotUnderstood;
    }
    return code;
}

// A copy of this program, on its own, with nothing of ours to write to.
bool startRunningCopy() {
    QProcess copy;
    copy.setProgram(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    copy.setStandardInputFile(QProcess::nullDevice());
    copy.setStandardOutputFile(QProcess::nullDevice());
    copy.setStandardErrorFile(QProcess::nullDevice());
    return copy.startDetached();
}

int answerCode(const ReminderAnswer& answer) {
    printLine(answer.json);
    switch (answer.outcome) {
    case ReminderAnswer::Added:
        return 0;
    case ReminderAnswer::NotUnderstood:
        return kNotUnderstood;
    case ReminderAnswer::Failed:
        break;
    }
    return 1;
}

// --remind: the running copy reads the sentence and adds it. Without one, the sentence is
// read here first, so that nonsense starts nothing; then a copy is started to take it.
int remindRunningCopy(const QString& sentence) {
    if (sentence.isEmpty()) {
        printError(QStringLiteral("--remind 后面要有句子, 如 --remind 明天下午3点 开会"));
        return kNotUnderstood;
    }
    constexpr int kStartupWaitMs = 30000;
    constexpr int kRetryMs = 100;
    bool started = false;
    for (int waited = 0;; waited += kRetryMs) {
        QByteArray line;
        switch (sendReminder(sentence, line)) {
        case SendResult::Delivered:
            return answerCode(answerFromLine(line));
        case SendResult::Refused:
            return answerCode(failedAnswer(QStringLiteral("运行中的Tikko定时提醒没有应答。")));
        case SendResult::NoServer:
            break;
        }
        if (!started) {
            InstanceLock probe;
            if (probe.tryAcquire()) {
                const QDateTime now = QDateTime::currentDateTime();
                const ParsedReminder reading =
                    ReminderParser(now, QTimeZone::systemTimeZone()).parse(sentence);
                if (!reading.ok)
                    return answerCode({ReminderAnswer::NotUnderstood, reminderJson(reading, now)});
                if (const QString error = reminderStoreError(reading); !error.isEmpty())
                    return answerCode(failedAnswer(error));
                probe.release();
                if (!startRunningCopy())
                    return answerCode(failedAnswer(QStringLiteral("无法启动Tikko定时提醒。")));
                started = true;
            }
        }
        // A copy is starting: it listens once its window is up.
        if (waited >= kStartupWaitMs)
            return answerCode(failedAnswer(QStringLiteral("运行中的Tikko定时提醒没有应答。")));
        QThread::msleep(kRetryMs);
    }
}

// A second start with a command hands it to the running copy. Returns the exit code, or -1
// when this process is to become the running copy (holding `lock` then).
int deliverCommand(RemoteCommand command, std::unique_ptr<InstanceLock>& lock) {
    constexpr int kStartupWaitMs = 10000;
    constexpr int kRetryMs = 100;
    for (int waited = 0;; waited += kRetryMs) {
        switch (sendCommand(command)) {
        case SendResult::Delivered:
            return 0;
        case SendResult::Refused:
            printError(QStringLiteral("运行中的Tikko定时提醒没有接受这个命令。"));
            return 1;
        case SendResult::NoServer:
            break;
        }
        if (!lock) {
            lock = std::make_unique<InstanceLock>();
            if (lock->tryAcquire()) {
                if (command == RemoteCommand::Toggle)
                    return -1;
                printError(QStringLiteral("Tikko定时提醒没有运行。"));
                return 1;
            }
        }
        // The lock is held but nothing listens yet: a copy is still starting.
        if (waited >= kStartupWaitMs) {
            printError(QStringLiteral("运行中的Tikko定时提醒没有应答。"));
            return 1;
        }
        QThread::msleep(kRetryMs);
    }
}

void obeyCommands(TForm1& form) {
    auto* server = new CommandServer(&form);
    if (!server->listen())
        return; // the program runs on; only its command line is not heard
    server->setReminderHandler([&form](const QString& sentence, const CommandServer::Answer& a) {
        a(answerLine(form.RemindOnRequest(sentence)));
    });
    QObject::connect(server, &CommandServer::commandReceived, &form, [&form](RemoteCommand c) {
        if (form.finalCloseDone())
            return; // ending: the settings the commands need are gone
        switch (c) {
        case RemoteCommand::Toggle:
            form.desktop().ToggleOnRequest();
            break;
        case RemoteCommand::SpeakTime:
            form.action("Action_talktime")->trigger();
            break;
        case RemoteCommand::Stopwatch:
            form.action("Action_stopwatch")->trigger();
            break;
        case RemoteCommand::Countdown:
            form.action("Action_stopwatch_countdown")->trigger();
            break;
        case RemoteCommand::None:
            break;
        }
    });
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
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const CommandLine commandLine = parseCommandLine(args);
    if (commandLine.help) {
        std::fputs(qPrintable(commandLineHelp()), stdout);
        return 0;
    }
    if (commandLine.version) {
        std::fputs(qPrintable(commandLineVersion()), stdout);
        return 0;
    }
    if (!commandLine.unknownOption.isEmpty()) {
        printError(
            QStringLiteral("未知的选项: %1 (用 --help 查看用法)").arg(commandLine.unknownOption));
        return 2;
    }
    if (!commandLine.lunarClash.isEmpty()) {
        printError(QStringLiteral("--lunar 不能与 %1 同时使用").arg(commandLine.lunarClash));
        return 2;
    }
    if (commandLine.parse)
        return printReadings(commandLine.sentences);
    if (commandLine.remind)
        return remindRunningCopy(commandLine.reminder);
    if (commandLine.lunar) {
        const LunarReport report = lunarReport(commandLine.lunarDates, QDate::currentDate());
        std::fputs(report.out.toUtf8().constData(), stdout);
        std::fputs(report.errors.toUtf8().constData(), stderr);
        return report.exitCode;
    }
    std::unique_ptr<InstanceLock> lock;
    if (commandLine.command != RemoteCommand::None) {
        const int code = deliverCommand(commandLine.command, lock);
        if (code >= 0)
            return code;
    }

    const QByteArray qpa = chooseQpaPlatform(SessionEnvironment::fromProcess());
    if (!qpa.isEmpty())
        qputenv("QT_QPA_PLATFORM", qpa);
    PrepareToolkit();
    QApplication app(argc, argv);
    if (!qpa.isEmpty())
        qunsetenv("QT_QPA_PLATFORM"); // programs that tasks start choose for themselves
    QCoreApplication::setApplicationName(QStringLiteral("TikkoTimer"));
    // The program lives on while its window is hidden and other windows close.
    QApplication::setQuitOnLastWindowClosed(false);
    // The tray takes this icon too: its small sizes are drawn for small, not shrunk from 256.
    QApplication::setWindowIcon(programIcon());
    installQtChineseTexts(app);
    widenMessageBoxes(app);
    nameControlsOfEveryWindow(app);
    // Each window has a palette of its own, so the pictures the style caches for its buttons
    // are never found again; a small cache keeps them from piling up to Qt's 10 MB.
    QPixmapCache::setCacheLimit(kPixmapCacheKiB);

    auto settings = std::make_unique<Option>();
    setOption(settings.get());
    PrepareMediaFolder(settings->mediaFolder);

    // A lock handed over by a --toggle start is held already.
    if (!lock) {
        lock = std::make_unique<InstanceLock>();
        if (!lock->tryAcquire()) {
            QMessageBox box(QMessageBox::NoIcon, settings->programTitle,
                            QStringLiteral("程序已启动."), QMessageBox::Ok);
            box.exec();
            setOption(nullptr);
            // The running copy writes as it goes: this copy's older image would undo that.
            settings->saveOnExit = false;
            return 0;
        }
    }

    TForm1 form(std::move(settings), std::move(lock));
    showSaveFailures();
    form.FormCreate();
    watchUnexpectedExit();
    watchTerminationSignals(form);
    obeyCommands(form);
    // The session ending asks the same as the quit command, without the password.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form, &TForm1::QuitProgram);
    if (!form.desktop().firstShowSuppressed())
        form.show();
    return app.exec();
}
