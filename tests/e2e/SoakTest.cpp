// A long run of the real program on a sped-up clock: ten clocks, the chime, sound reminders
// that are snoozed once and then acknowledged, and stopwatch and countdown windows opened
// and closed every hour. It must not crash, must fire every reminder once and must end
// cleanly. Resident memory is sampled every half hour of program time and written out.
// Then a day with the program killed and restarted at random moments.
//
// TIKKO_SOAK_HOURS (default 1) sets the length in program hours; bench/soak.sh runs a whole
// day and judges the memory curve.

#include "tests/core/ConfigBytes.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/Sounds.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"
#include "tests/support/XSession.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtEndian>
#include <cstdio>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>

#include <csignal>

namespace {
constexpr int kSpeed = 60; // a program hour takes a real minute
const QDateTime kStart = QDateTime::fromString(QStringLiteral("2026-12-11 12:01:00"),
                                               QStringLiteral("yyyy-MM-dd HH:mm:ss"));
constexpr size_t kBell1Size = 13326;
constexpr size_t kBell2Size = 19646;
// Reminders fire at these minutes of every hour; the windows are exercised in between, when
// no reminder and no chime is due.
constexpr int kReminderMinutes[] = {20, 50};
constexpr int kQuietFrom = 33, kQuietTo = 45;

QString soundName(int hour, int minute) {
    return QStringLiteral("soak%1%2.wav")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'));
}

// A reminder at hour:minute that plays a small file of its own, written into media.
bool addSoundReminder(ConfigBytes& b, const QString& media, int hour, int minute, int grace) {
    ConfigBytes::Task t;
    t.type = 0;
    t.sound = soundName(hour, minute);
    t.time = QStringLiteral("%1:%2:00")
                 .arg(hour, 2, 10, QLatin1Char('0'))
                 .arg(minute, 2, 10, QLatin1Char('0'));
    t.grace = grace;
    b.task(t);
    QFile sound(media + QLatin1Char('/') + t.sound);
    const QByteArray wave = tinyWave();
    return sound.open(QIODevice::WriteOnly) && sound.write(wave) == wave.size();
}

long residentKiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

class Soak : public ::testing::Test {
protected:
    Soak() : x(QSize(1920, 1080)) {} // ten clocks make a window 1,460 pixels wide
    void SetUp() override {
        ASSERT_TRUE(x.ok()) << "Xvfb did not start";
        hours = qEnvironmentVariableIntValue("TIKKO_SOAK_HOURS");
        if (hours <= 0)
            hours = 1;
    }
    void TearDown() override {
        if (program && program->state() == QProcess::Running) {
            program->kill();
            waitForExit(*program);
        }
    }

    void writeConfig() {
        const QString media = x.homeDir() + QStringLiteral("/media");
        ASSERT_TRUE(QDir().mkpath(media));
        ConfigBytes b;
        b.passwordHeader(0, QString()).clock(8, 0, QStringLiteral("亚洲,中国,Guangzhou 广州"), 5);
        const struct {
            int h, m;
            const char* city;
        } cities[] = {
            {9, 0, "亚洲,日本,Tokyo 东京"},           {1, 0, "欧洲,法国,Paris 巴黎"},
            {0, 0, "欧洲,英国,London 伦敦"},          {-5, 0, "北美洲,美国,New York 纽约"},
            {5, 30, "亚洲,印度,Kolkata 加尔各答"},    {-3, -30, "北美洲,加拿大,St. John's"},
            {10, 0, "大洋洲,澳大利亚,Sydney 悉尼"},   {3, 0, "欧洲,俄罗斯,Moscow 莫斯科"},
            {-8, 0, "北美洲,美国,Los Angeles 洛杉矶"}};
        b.i32(int32_t(std::size(cities)));
        int face = 1;
        for (const auto& c : cities)
            b.clock(c.h, c.m, QString::fromUtf8(c.city), face++);
        b.i32(0).i32(0).i32(0).i32(0).i32(2).bossKey(QStringLiteral("Esc")); // chime mode 2
        b.i32(0).i32(0).i32(24 * int32_t(std::size(kReminderMinutes)));
        for (int hour = 0; hour < 24; ++hour) {
            for (int minute : kReminderMinutes)
                ASSERT_TRUE(addSoundReminder(b, media, hour, minute, 5));
        }
        b.i32(0).i32(0);
        ASSERT_TRUE(b.writeTo(x.homeDir()));
    }

    // The program's clock, as far as the test can tell from its own.
    QDateTime programNow() const { return kStart.addMSecs(sinceStart.elapsed() * kSpeed); }

    std::vector<CapturedSound> sounds() const { return readCapture(x.captureDir().toStdString()); }

    bool gone(const QString& window, const QString& name) const {
        return !x.visibleWindows(name, program->processId()).contains(window);
    }
    // Clicks until the window is no longer visible.
    bool clickAway(const QString& window, const QString& name, QPoint at) const {
        return waitFor([&] {
            x.click(window, at);
            return waitFor([&] { return gone(window, name); }, 2000);
        });
    }
    // Opens a window from the main window's menu; a screenshot tells what was in the way.
    QString openFromMenu(int downs, const QString& name) const {
        const QString main = x.waitForWindow(QStringLiteral("Tikko定时提醒"), program->processId());
        const QString opened = x.openFromMenu(main, program->processId(), downs, name);
        if (opened.isEmpty() && QDir().mkpath(screenshotDir()))
            x.screenshot(screenshotDir() + QStringLiteral("/soak-menu-failed.png"));
        return opened;
    }

    // "OK" the first time a reminder shows, "我知道了" when it comes back.
    void answerReminders() {
        const QString name = QStringLiteral("提醒");
        for (const QString& window : x.visibleWindows(name, program->processId())) {
            if (!snoozed.count(window)) {
                ASSERT_TRUE(clickAway(window, name, QPoint(266, 120)))
                    << "OK did not hide a reminder";
                snoozed.insert(window);
            } else {
                ASSERT_FALSE(acknowledged.count(window)) << "an acknowledged reminder came back";
                ASSERT_TRUE(clickAway(window, name, QPoint(382, 120)))
                    << "我知道了 did not close it";
                acknowledged.insert(window);
            }
        }
    }

    // A running stopwatch and a running countdown, each closed. (Whether the countdown runs out
    // first is left open: its ticker waits on a condition variable, whose deadline libfaketime
    // does not move, so under the sped-up clock it never wakes by itself.)
    void exerciseWatches() {
        const QString stopwatch = openFromMenu(kMenuStopwatch, QStringLiteral("秒表"));
        ASSERT_FALSE(stopwatch.isEmpty()) << "the stopwatch did not open";
        x.click(stopwatch, QPoint(109, 81)); // "开始"
        x.closeWindow(stopwatch);
        ASSERT_TRUE(waitFor([&] { return gone(stopwatch, QStringLiteral("秒表")); }))
            << "the running stopwatch did not close";

        const QString countdown = openFromMenu(kMenuCountdown, QStringLiteral("倒计时秒表"));
        ASSERT_FALSE(countdown.isEmpty()) << "the countdown did not open";
        x.click(countdown, QPoint(224, 88)); // "设置"
        const QString set = x.waitForWindow(QStringLiteral("设置倒计时"), program->processId());
        ASSERT_FALSE(set.isEmpty());
        x.click(set, QPoint(212, 64));
        x.pressKeys(set, {QStringLiteral("Home"), QStringLiteral("shift+Right"),
                          QStringLiteral("shift+Right"), QStringLiteral("0"), QStringLiteral("0"),
                          QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                          QStringLiteral("3")});
        ASSERT_TRUE(clickAway(set, QStringLiteral("设置倒计时"), QPoint(274, 152))); // "确定"
        x.click(countdown, QPoint(109, 88));                                         // "开始"
        x.closeWindow(countdown);
        ASSERT_TRUE(waitFor([&] { return gone(countdown, QStringLiteral("倒计时秒表")); }))
            << "the countdown did not close";
        ++watchCycles;
    }

    XSession x;
    std::unique_ptr<QProcess> program;
    int hours = 1;
    QElapsedTimer sinceStart;
    std::set<QString> snoozed, acknowledged;
    int watchCycles = 0;
};
} // namespace

TEST_F(Soak, RunsForHoursWithRemindersChimeAndWatches) {
    writeConfig();
    sinceStart.start();
    program = x.startProgramAt(kStart.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), kSpeed);
    ASSERT_FALSE(x.waitForWindow(QStringLiteral("Tikko定时提醒"), program->processId()).isEmpty());

    const QDateTime end = kStart.addSecs(hours * 3600);
    std::map<QDateTime, long> rss; // program time -> KiB
    QDateTime nextSample = kStart, lastWatchHour;
    while (programNow() < end) {
        ASSERT_EQ(program->state(), QProcess::Running)
            << "the program died at " << qPrintable(programNow().toString());
        answerReminders();
        if (HasFatalFailure())
            return;
        const QDateTime now = programNow();
        const QDateTime hour(now.date(), QTime(now.time().hour(), 0));
        const int minute = now.time().minute();
        if (minute >= kQuietFrom && minute < kQuietTo && hour != lastWatchHour &&
            x.visibleWindows(QStringLiteral("提醒"), program->processId()).isEmpty()) {
            lastWatchHour = hour;
            exerciseWatches();
            if (HasFatalFailure())
                return;
        }
        if (now >= nextSample) {
            rss[now] = residentKiB(program->processId());
            nextSample = nextSample.addSecs(1800);
        }
        QThread::msleep(50);
    }
    rss[programNow()] = residentKiB(program->processId());

    const QDateTime stopped = programNow();
    program->terminate();
    ASSERT_TRUE(waitForExit(*program, 60000)) << "the program did not end on SIGTERM";
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);

    // How often a minute of the hour came round while the program ran; `slack` minutes before
    // the end count as maybe.
    const auto occurrences = [&](int minute, int slack) {
        int n = 0;
        for (QDateTime t = kStart; t < stopped.addSecs(-60 * slack); t = t.addSecs(60))
            n += t.time().minute() == minute;
        return n;
    };

    // Every reminder due while the program ran fired once: its sound, then the same sound
    // when it came back from the snooze. None fired twice.
    const std::vector<CapturedSound> played = sounds();
    std::map<QString, int> plays;
    int bell1 = 0, bell2 = 0;
    for (const CapturedSound& s : played) {
        if (s.kind == "async")
            ++plays[QFileInfo(QString::fromStdString(s.source)).fileName()];
        bell1 += s.bytes.size() == kBell1Size;
        bell2 += s.bytes.size() == kBell2Size;
    }
    // A reminder near the end may not be back from its snooze yet, however slow the test's
    // own clicks were; one well before it must be.
    int settled = 0;
    for (QDateTime t = kStart; t < stopped.addSecs(-60); t = t.addSecs(60)) {
        for (int minute : kReminderMinutes) {
            if (t.time().minute() != minute)
                continue;
            const int count = plays[soundName(t.time().hour(), minute)];
            const QString when = t.toString(QStringLiteral("HH:mm"));
            if (t < stopped.addSecs(-15 * 60)) {
                ++settled;
                EXPECT_EQ(count, 2) << "reminder " << qPrintable(when);
            } else {
                EXPECT_GE(count, 1) << "reminder " << qPrintable(when);
            }
        }
    }
    EXPECT_GE(int(acknowledged.size()), settled);
    for (const auto& [name, count] : plays)
        EXPECT_LE(count, 2) << qPrintable(name);

    // The chime: bell 1 on every hour; bell 2 on every half hour, at the start announcement
    // and at the end of any countdown that ran out.
    EXPECT_GE(bell1, occurrences(0, 1));
    EXPECT_LE(bell1, occurrences(0, -1));
    EXPECT_GE(bell2, occurrences(30, 1) + 1);
    EXPECT_LE(bell2, occurrences(30, -1) + 1 + watchCycles);
    EXPECT_EQ(watchCycles, hours);

    std::printf("program time\tresident KiB\n");
    for (const auto& [when, kib] : rss)
        std::printf("%s\t%ld\n", qPrintable(when.toString(QStringLiteral("dd HH:mm"))), kib);
    if (const QString report = qEnvironmentVariable("TIKKO_SOAK_REPORT"); !report.isEmpty()) {
        QFile out(report);
        if (out.open(QIODevice::WriteOnly))
            for (const auto& [when, kib] : rss)
                out.write(
                    QStringLiteral("%1\t%2\n").arg(kStart.secsTo(when) / 60).arg(kib).toUtf8());
    }
}

// A day on a fast clock with the program killed at random moments and started again at once,
// as a crash or a power cut would: every reminder fires exactly once across the restarts when
// a run covered part of its window, never twice, and every confirmed change is still there.
TEST_F(Soak, RandomKillsOverADayFireEachReminderOnceAndLoseNothingConfirmed) {
    constexpr int kDaySpeed = 720; // the day in two real minutes
    constexpr int kGraceMinutes = 30;
    const QDateTime dayStart = kStart.addSecs(-12 * 3600 + 19 * 60); // 00:20
    const QDateTime dayEnd = dayStart.addSecs(23 * 3600 + 20 * 60);  // 23:40
    const QString media = x.homeDir() + QStringLiteral("/media");
    ASSERT_TRUE(QDir().mkpath(media));
    ConfigBytes b;
    b.plainStart().i32(0).i32(0).i32(23);
    for (int hour = 1; hour < 24; ++hour)
        ASSERT_TRUE(addSoundReminder(b, media, hour, 0, kGraceMinutes));
    b.i32(0).i32(0);
    ASSERT_TRUE(b.writeTo(x.homeDir()));
    const auto topmostOnDisk = [&] {
        QFile c(x.homeDir() + QStringLiteral("/config.bin"));
        const QByteArray bytes = c.open(QIODevice::ReadOnly) ? c.readAll() : QByteArray();
        return bytes.size() < 4 ? -1
                                : qFromLittleEndian<int32_t>(bytes.constData() + bytes.size() - 4);
    };

    // One timeline for every run: a restart goes on where the killed run was.
    QElapsedTimer real;
    real.start();
    const auto now = [&] { return dayStart.addMSecs(real.elapsed() * kDaySpeed); };
    struct Run {
        QDateTime from, to; // program time, from the window's showing to the kill
    };
    std::vector<Run> runs;
    int topmost = 0, kills = 0;
    while (now() < dayEnd) {
        program =
            x.startProgramAt(now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), kDaySpeed);
        const QString main = x.waitForWindow(QStringLiteral("Tikko定时提醒"), program->processId());
        ASSERT_FALSE(main.isEmpty()) << "no window after restart " << kills;
        Run run{now(), {}};
        // Every other run confirms a change: 最顶层显示 from the menu.
        if (kills % 2 == 0) {
            topmost = 1 - topmost;
            ASSERT_TRUE(waitFor([&] {
                // Reminders and the list of missed ones stay on top of the menu button:
                // reminders are answered "我知道了" (a close would snooze them), the list closed.
                for (const QString& w :
                     x.visibleWindows(QStringLiteral("提醒"), program->processId()))
                    x.click(w, QPoint(382, 120));
                for (const QString& w :
                     x.visibleWindows(QStringLiteral("错过的提醒"), program->processId()))
                    x.closeWindow(w);
                x.click(main, QPoint(x.windowSize(main).width() - 23, 20));
                x.xdotool(QStringList{QStringLiteral("key")} +
                          QStringList(kMenuTopmost, QStringLiteral("Down")) +
                          QStringList{QStringLiteral("Return")});
                return waitFor([&] { return topmostOnDisk() == topmost; }, 3000);
            })) << "最顶层显示 was not kept";
        }
        QDeadlineTimer alive(1000 + QRandomGenerator::global()->bounded(5000));
        waitFor([&] { return alive.hasExpired() || program->state() != QProcess::Running; }, 10000);
        ASSERT_EQ(program->state(), QProcess::Running) << "the program died by itself";
        ::kill(pid_t(program->processId()), SIGKILL);
        ASSERT_TRUE(waitForExit(*program));
        run.to = now();
        runs.push_back(run);
        ++kills;
        EXPECT_EQ(topmostOnDisk(), topmost) << "a confirmed change was lost by kill " << kills;
    }
    program.reset();

    std::map<QString, int> plays;
    for (const CapturedSound& s : sounds())
        if (s.kind == "async")
            ++plays[QFileInfo(QString::fromStdString(s.source)).fileName()];
    // A run that saw a few ticks of a window fires it; a start and a kill need a little time.
    const auto covered = [&](const QDateTime& open, const QDateTime& close) {
        for (const Run& r : runs) {
            const QDateTime from = std::max(r.from.addSecs(60), open);
            const QDateTime to = std::min(r.to.addSecs(-120), close);
            if (from.secsTo(to) >= 120)
                return true;
        }
        return false;
    };
    int mustFire = 0;
    for (int hour = 1; hour < 24; ++hour) {
        const QDateTime open(dayStart.date(), QTime(hour, 0));
        const int count = plays[soundName(hour, 0)];
        EXPECT_LE(count, 1) << "the reminder of " << hour << ":00 fired twice";
        if (covered(open, open.addSecs(kGraceMinutes * 60))) {
            ++mustFire;
            EXPECT_EQ(count, 1) << "the reminder of " << hour << ":00 did not fire";
        }
    }
    std::printf("%d kills over the day; %d reminders had a run in their window\n", kills, mustFire);
    EXPECT_GE(kills, 10);
    EXPECT_GE(mustFire, 10);
}
