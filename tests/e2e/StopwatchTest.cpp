// A running stopwatch of the real program under openbox: what reaches the screen is the running
// time, and a minimised or fully covered window costs no wake-ups until it is back.

#include "stopwatch/StopWatchTime.h"
#include "tests/core/ConfigBytes.h"
#include "tests/stopwatch/DisplayReader.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"
#include "tests/support/XSession.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {
// Times the program's threads went to sleep and were woken, all threads together.
double wakeUps(qint64 pid) {
    double n = 0;
    const QString task = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& tid : QDir(task).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(task + QLatin1Char('/') + tid + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                n += line.mid(24).trimmed().toDouble();
    }
    return n;
}

// Wake-ups per second over two seconds.
double wakeUpRate(qint64 pid) {
    const double before = wakeUps(pid);
    QThread::msleep(2000);
    return (wakeUps(pid) - before) / 2.0;
}

class RunningStopwatch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.ok());
        ASSERT_TRUE(x.startWindowManager()) << "openbox did not start";
        ConfigBytes b;
        b.plainStart().i32(0).i32(0).i32(0).i32(0).i32(0);
        ASSERT_TRUE(b.writeTo(x.homeDir()));
        program = x.startProgram();
        const QString main =
            x.waitForWindow(QStringLiteral("Tikko定时提醒"), program->processId(), 60000);
        if (main.isEmpty()) {
            QProcess tree;
            tree.setProcessEnvironment(x.environment());
            tree.start(QStringLiteral("xwininfo"),
                       {QStringLiteral("-root"), QStringLiteral("-tree")});
            tree.waitForFinished(10000);
            FAIL() << "no main window; program "
                   << (program->state() == QProcess::Running ? "running" : "ended") << "\n"
                   << tree.readAllStandardOutput().toStdString();
        }
    }
    void TearDown() override {
        if (HasFailure() && QDir().mkpath(screenshotDir()))
            x.screenshot(screenshotDir() + QStringLiteral("/stopwatch-failed.png"));
        if (program) {
            program->terminate();
            waitForExit(*program);
        }
    }

    // Opens one more stopwatch window through the running copy; its id.
    QString openStopwatch() {
        const QStringList before = x.visibleWindows(QStringLiteral("秒表"), program->processId());
        x.runProgram({QStringLiteral("--stopwatch")});
        QString opened;
        waitFor([&] {
            for (const QString& id : x.visibleWindows(QStringLiteral("秒表"), program->processId()))
                if (!before.contains(id))
                    opened = id;
            return !opened.isEmpty();
        });
        return opened;
    }

    // What the window's display shows on the screen, as "DD.HH:MM:SS.hh".
    QString onScreen(const QString& window) {
        const QString png = scratch.file(QStringLiteral("shot.png"));
        if (!x.screenshot(png, window))
            return QString();
        const QImage shot = QImage(png).convertToFormat(QImage::Format_RGB32);
        return display::read(shot.copy(11, 7, 316, 43));
    }
    static qint64 ms(const QString& text) {
        const auto num = [&](int at) { return text.mid(at, 2).toInt(); };
        return StopWatchTime{num(0), num(3), num(6), num(9), num(12)}.ToMilliseconds();
    }
    static bool readable(const QString& text) {
        return text.size() == 14 && !text.contains(QLatin1Char('?')) &&
               !text.contains(QLatin1Char(' '));
    }

    XSession x;
    ScratchDir scratch;
    std::unique_ptr<QProcess> program;
};
} // namespace

TEST_F(RunningStopwatch, ShowsTheRunningTimeAndSleepsWhileMinimisedOrCovered) {
    const QString first = openStopwatch();
    ASSERT_FALSE(first.isEmpty());
    const qint64 pid = program->processId();
    const double idle = wakeUpRate(pid);
    x.click(first, QPoint(109, 81)); // "开始"

    // The screen shows the running time, and it runs.
    QString shown = onScreen(first);
    ASSERT_TRUE(readable(shown)) << shown.toStdString();
    ASSERT_TRUE(waitFor([&] {
        const QString now = onScreen(first);
        return readable(now) && ms(now) > ms(shown);
    }));
    const double running = wakeUpRate(pid);
    EXPECT_GT(running, idle + 20) << "a running stopwatch on screen repaints every frame";
    // Past ten seconds, so that a stale tens digit would show.
    ASSERT_TRUE(waitFor([&] { return ms(onScreen(first)) >= 11'000; }, 60000));

    // Minimised: the time goes on, the program sleeps; back, the screen is right at once.
    shown = onScreen(first);
    x.xdotool({QStringLiteral("windowminimize"), QStringLiteral("--sync"), first});
    EXPECT_TRUE(waitFor([&] { return wakeUpRate(pid) < idle + 10; }, 20000))
        << "a minimised stopwatch does not repaint";
    x.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), first});
    ASSERT_TRUE(waitFor([&] { return readable(onScreen(first)); }));
    EXPECT_GE(ms(onScreen(first)), ms(shown) + 2'000);

    // Covered by a second (idle) stopwatch window of the same size, on top of it.
    const QString second = openStopwatch();
    ASSERT_FALSE(second.isEmpty());
    shown = onScreen(first);
    // Both windows have the same size and frame, so the same place covers one wholly.
    for (const QString& w : {first, second})
        x.xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), w, QStringLiteral("300"),
                   QStringLiteral("300")});
    x.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), second});
    EXPECT_TRUE(waitFor([&] { return wakeUpRate(pid) < idle + 10; }, 20000))
        << "a fully covered stopwatch does not repaint";
    // Uncovered: Qt's own copy of the window must not bring back older digits.
    x.xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), second,
               QStringLiteral("700"), QStringLiteral("300")});
    ASSERT_TRUE(waitFor([&] { return readable(onScreen(first)); }));
    EXPECT_GE(ms(onScreen(first)), ms(shown) + 2'000);
    EXPECT_GT(wakeUpRate(pid), idle + 20);

    // Stopped: the screen keeps one value.
    x.click(first, QPoint(109, 81)); // "停止"
    ASSERT_TRUE(waitFor([&] { return onScreen(first) == onScreen(first); }));
    const QString stopped = onScreen(first);
    EXPECT_TRUE(readable(stopped));
    QThread::msleep(300);
    EXPECT_EQ(onScreen(first), stopped);
}
