// What survives each way the real program can end: a confirmed change is on disk at once, so
// SIGKILL loses nothing of it; the X server going away writes config.bin; a reminder that
// fired does not fire again after a kill; a refused second start undoes nothing.

#include "app/Option.h"
#include "app/QuietHours.h"
#include "tests/core/ConfigBytes.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/Sounds.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
const QString kTitle = QStringLiteral("Tikko定时提醒");
const QString kDay = QStringLiteral("2026-12-11");

// Places inside the windows, from their layouts.
const QPoint kSettingsButtonFromRight(23, 154); // main window, SpeedButton1
const QPoint kTaskButtonFromRight(23, 64);      // main window, SpeedButton2
const QPoint kZoneButton(496 + 48, 26 + 14);    // settings, BitBtn5
const QPoint kQuietBox(316 + 9, 244 + 10);      // settings, CheckBox_quiet
const QPoint kVoiceList(626 + 40, 242 + 12);    // settings, ComboBox_voice
const QPoint kSettingsSave(240 + 70, 526 + 18); // settings, SpeedButton2
const QPoint kSettingsCancel(420 + 70, 526 + 18);
const QPoint kConfirmChoice(330 + 70, 522 + 18); // clock selection, SpeedButton2
const QPoint kAddTask(544 + 34, 42 + 18);        // task list, BitBtn3
const QPoint kFirstRow(41 + 100, 81 + 40);
const QPoint kListSave(650 + 53, 482 + 20);
const QPoint kEditorTime(48 + 79 + 8, 132 + 55 + 10); // task editor, DateTimePicker2
const QPoint kEditorSave(424 + 53, 395 + 20);
const QPoint kAcknowledge(382, 120); // reminder, "我知道了"

ConfigBytes::Task soundReminder(const QString& sound, const QString& time) {
    ConfigBytes::Task t;
    t.type = 0;
    t.speak = 0;
    t.sound = sound;
    t.time = time;
    t.grace = 5;
    t.lastDate = QStringLiteral("2026/12/11");
    return t;
}

class Endings : public ProgramTest {
public: // the table's changes drive the program through these
    using ProgramTest::program;
    using ProgramTest::x;
    QString configPath() const { return x.homeDir() + QStringLiteral("/config.bin"); }
    QByteArray configBytes() const {
        QFile f(configPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeConfig(const std::vector<ConfigBytes::Task>& tasks) {
        ConfigBytes b;
        b.passwordHeader(0, QString()).clock(8, 0, QStringLiteral("亚洲,中国,Guangzhou 广州"), 5);
        b.i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).bossKey(QStringLiteral("Esc"));
        b.i32(0).i32(0).i32(int32_t(tasks.size()));
        for (const auto& t : tasks) {
            b.task(t);
            QFile sound(x.homeDir() + QStringLiteral("/media/") + t.sound);
            if (QDir().mkpath(x.homeDir() + QStringLiteral("/media")) &&
                sound.open(QIODevice::WriteOnly))
                sound.write(tinyWave());
        }
        b.i32(0).i32(0);
        QFile f(configPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b.data);
    }
    // What the next start would read; nothing when there is no file.
    std::unique_ptr<Option> kept() const {
        if (!QFile::exists(configPath()))
            return nullptr;
        auto o = std::make_unique<Option>(x.homeDir() + QLatin1Char('/'));
        o->saveOnExit = false;
        return o;
    }
    // Waits until the file holds what the check looks for.
    bool keptSoon(const std::function<bool(const Option&)>& check, int timeoutMs = 5000) const {
        return waitFor(
            [&] {
                const auto o = kept();
                return o && check(*o);
            },
            timeoutMs);
    }
    void start() {
        program = x.startProgram();
        main = x.waitForWindow(kTitle, program->processId());
        ASSERT_FALSE(main.isEmpty()) << "the main window did not show";
    }
    void killHard() {
        ::kill(pid_t(program->processId()), SIGKILL);
        ASSERT_TRUE(waitForExit(*program));
    }
    QString waitForDialog(const QString& title) const {
        return x.waitForWindow(title, program->processId());
    }
    bool closed(const QString& title) const {
        return waitFor([&] { return x.visibleWindows(title, program->processId()).isEmpty(); });
    }
    QPoint fromRight(QPoint at) const {
        return QPoint(x.windowSize(main).width() - at.x(), at.y());
    }
    QString openSettings() const {
        x.click(main, fromRight(kSettingsButtonFromRight));
        return waitForDialog(QStringLiteral("设置"));
    }
    QString openTaskList() const {
        x.click(main, fromRight(kTaskButtonFromRight));
        return waitForDialog(QStringLiteral("定时任务设置"));
    }
    // 最顶层显示 from the main window's menu; a pick the menu missed is made again.
    bool toggleTopmost(int want) const {
        return waitFor([&] {
            x.click(main, QPoint(x.windowSize(main).width() - 23, 20));
            x.xdotool(QStringList{QStringLiteral("key")} +
                      QStringList(kMenuTopmost, QStringLiteral("Down")) +
                      QStringList{QStringLiteral("Return")});
            return keptSoon([&](const Option& o) { return o.topmost == want; }, 3000);
        });
    }

    QString main;
};

struct KillCase {
    const char* name;
    std::vector<ConfigBytes::Task> tasks;
    // Makes the change in the running program; false when a window did not come.
    std::function<bool(Endings&)> change;
    std::function<bool(const Option&)> isKept;
};
} // namespace

// Each kind of confirmed change is on disk before the program is killed, dialogs still open
// where the change was confirmed inside one.
TEST_F(Endings, SigkillAfterEachKindOfConfirmedChangeLosesNothing) {
    const QString voiceFolder = QDir::cleanPath(programBinDir() + QStringLiteral("/voices/female"));
    const QString profile =
        x.environment().value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/voxlet.ini");
    const KillCase cases[] = {
        {"最顶层显示 from the menu",
         {},
         [](Endings& t) { return t.toggleTopmost(1); },
         [](const Option& o) { return o.topmost == 1; }},
        {"settings: quiet hours and the boss key",
         {},
         [](Endings& t) {
             const QString settings = t.openSettings();
             if (settings.isEmpty())
                 return false;
             // The boss key list follows the zone field and its button in the tab order.
             QStringList keys{QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Home")};
             keys << QStringList(41, QStringLiteral("Down")); // F5
             t.x.pressKeys(settings, keys);
             t.x.click(settings, kQuietBox);
             t.x.click(settings, kSettingsSave);
             return t.closed(QStringLiteral("设置"));
         },
         [](const Option& o) {
             return QuietHours::fromWord(o.reservedWord1).on && o.bossKeyName == "F5";
         }},
        {"a new local zone, the settings dialog still open",
         {},
         [](Endings& t) {
             const QString settings = t.openSettings();
             if (settings.isEmpty())
                 return false;
             t.x.click(settings, kZoneButton);
             const QString select = t.waitForDialog(QStringLiteral("时钟设置"));
             if (select.isEmpty())
                 return false;
             // The first city of the first country of the first region.
             t.x.pressKeys(select,
                           {QStringLiteral("Home"), QStringLiteral("Tab"), QStringLiteral("Home"),
                            QStringLiteral("Tab"), QStringLiteral("Home")});
             t.x.click(select, kConfirmChoice);
             return t.closed(QStringLiteral("时钟设置"));
         },
         [](const Option& o) {
             return fieldText(o.localClock.city) != fieldText(defaultLocalClock().city);
         }},
        {"the task list with an added task",
         {},
         [](Endings& t) {
             const QString list = t.openTaskList();
             if (list.isEmpty())
                 return false;
             t.x.click(list, kAddTask);
             const QString editor = t.waitForDialog(QStringLiteral("任务设定"));
             if (editor.isEmpty())
                 return false;
             t.x.click(editor, kEditorSave);
             if (!t.closed(QStringLiteral("任务设定")))
                 return false;
             t.x.click(list, kListSave);
             return t.closed(QStringLiteral("定时任务设置"));
         },
         [](const Option& o) { return o.tasks.size() == 1; }},
        {"a listed task changed in the editor, the list still open",
         {soundReminder(QStringLiteral("a.wav"), QStringLiteral("08:00:00"))},
         [](Endings& t) {
             const QString list = t.openTaskList();
             if (list.isEmpty())
                 return false;
             t.x.click(list, kFirstRow, 2);
             const QString editor = t.waitForDialog(QStringLiteral("任务设定"));
             if (editor.isEmpty())
                 return false;
             t.x.click(editor, kEditorTime);
             t.x.pressKeys(editor, {QStringLiteral("Up")});
             t.x.click(editor, kEditorSave);
             return t.closed(QStringLiteral("任务设定"));
         },
         [](const Option& o) {
             return o.tasks.size() == 1 && fieldText(o.tasks[0]->timeText) == "09:00:00";
         }},
    };
    for (const KillCase& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(configPath());
        if (!c.tasks.empty())
            writeConfig(c.tasks);
        start();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(c.change(*this)) << "a window did not come or go";
        EXPECT_TRUE(keptSoon(c.isKept)) << "the confirmed change is not on disk";
        killHard();
        const auto o = kept();
        ASSERT_TRUE(o) << "no config.bin";
        EXPECT_TRUE(c.isKept(*o)) << "lost by SIGKILL";
    }

    // The voice lives in the speech engine's profile, written at once as well.
    QFile::remove(configPath());
    start();
    const QString settings = openSettings();
    ASSERT_FALSE(settings.isEmpty());
    x.click(settings, kVoiceList);
    x.pressKeys(settings,
                {QStringLiteral("Home"), QStringLiteral("Down"), QStringLiteral("Return")});
    x.click(settings, kSettingsSave);
    ASSERT_TRUE(closed(QStringLiteral("设置")));
    killHard();
    QFile ini(profile);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains(QFile::encodeName(voiceFolder + "/voxlet.lib")));
}

TEST_F(Endings, CancelWritesNothing) {
    start();
    const QString settings = openSettings();
    ASSERT_FALSE(settings.isEmpty());
    x.click(settings, kQuietBox);
    x.click(settings, kSettingsCancel);
    ASSERT_TRUE(closed(QStringLiteral("设置")));
    // A confirmed change afterwards: written, and the cancelled one is not in it.
    ASSERT_TRUE(toggleTopmost(1));
    const auto o = kept();
    ASSERT_TRUE(o);
    EXPECT_FALSE(QuietHours::fromWord(o->reservedWord1).on) << "a cancelled change was written";
}

TEST_F(Endings, TheXServerGoingAwayWritesTheSettingsAndSaysSo) {
    // A running-time task counts while the program runs: its time is carried at the end.
    ConfigBytes::Task counting = soundReminder(QStringLiteral("a.wav"), QStringLiteral("08:00:00"));
    counting.trigger = 1;
    counting.repeat = 3;
    counting.runMinutes = 600;
    writeConfig({counting});
    QProcess p;
    p.setProcessEnvironment(x.environment());
    p.start(programBinDir() + QStringLiteral("/TikkoTimer"));
    ASSERT_TRUE(p.waitForStarted());
    main = x.waitForWindow(kTitle, p.processId());
    ASSERT_FALSE(main.isEmpty());
    ASSERT_TRUE(toggleTopmost(1));
    const double runTimeBefore = kept()->tasks.at(0)->runTime;

    x.stopServer();
    ASSERT_TRUE(p.waitForFinished(30000)) << "the program outlived its X server";
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("Tikko定时提醒: 与X服务器的连接已断开，设置已保存到 ") +
                             configPath()))
        << err.toStdString();
    const auto o = kept();
    ASSERT_TRUE(o);
    EXPECT_EQ(o->topmost, 1);
    EXPECT_GT(o->tasks.at(0)->runTime, runTimeBefore) << "the running time was not carried";
    EXPECT_EQ(QDir(x.homeDir()).entryList(QDir::Files), QStringList{QStringLiteral("config.bin")});
}

TEST_F(Endings, AReminderAnsweredThenKilledDoesNotFireAgainInItsWindow) {
    writeConfig({soundReminder(QStringLiteral("first.wav"), QStringLiteral("09:30:00")),
                 soundReminder(QStringLiteral("marker.wav"), QStringLiteral("09:32:00"))});
    const auto plays = [&](const char* name) {
        int n = 0;
        for (const CapturedSound& s : readCapture(x.captureDir().toStdString()))
            n +=
                s.kind == "async" && QFileInfo(QString::fromStdString(s.source)).fileName() == name;
        return n;
    };
    program = x.startProgramAt(kDay + QStringLiteral(" 09:29:55"));
    const QString reminder = x.waitForWindow(QStringLiteral("提醒"), program->processId(), 40000);
    ASSERT_FALSE(reminder.isEmpty()) << "the reminder did not fire";
    ASSERT_TRUE(waitFor([&] {
        x.click(reminder, kAcknowledge);
        return waitFor([&] { return x.visibleWindows(QStringLiteral("提醒")).isEmpty(); }, 2000);
    })) << "我知道了 did not close it";
    killHard();
    EXPECT_EQ(plays("first.wav"), 1);

    // Inside the first reminder's window: only the second one, due now, fires.
    program = x.startProgramAt(kDay + QStringLiteral(" 09:31:55"));
    ASSERT_TRUE(waitFor([&] { return plays("marker.wav") == 1; }, 40000))
        << "the scheduler did not tick after the restart";
    EXPECT_EQ(plays("first.wav"), 1) << "the answered reminder fired again";
}

TEST_F(Endings, ARefusedSecondStartDoesNotUndoTheRunningCopysChanges) {
    writeConfig({soundReminder(QStringLiteral("first.wav"), QStringLiteral("09:30:00"))});
    program = x.startProgramAt(kDay + QStringLiteral(" 09:29:50"));
    ASSERT_FALSE(x.waitForWindow(kTitle, program->processId()).isEmpty());
    auto second = x.startProgram();
    const QString box = x.waitForWindow(kTitle, second->processId());
    ASSERT_FALSE(box.isEmpty()) << "the second copy showed no message";
    // While its message shows, the running copy's reminder fires and is kept.
    // The fired flag of the first task, as written (a load today would clear it).
    const auto fired = [&] {
        const QByteArray bytes = configBytes();
        int32_t flag = 0;
        if (bytes.size() >= 374 + 880)
            std::memcpy(&flag, bytes.constData() + 374 + 864, 4);
        return flag;
    };
    ASSERT_TRUE(waitFor([&] { return fired() == 1; }, 40000)) << "the reminder did not fire";
    const QByteArray newer = configBytes();
    ASSERT_EQ(second->state(), QProcess::Running);
    ASSERT_TRUE(waitFor([&] {
        x.pressKeys(box, {QStringLiteral("Return")});
        return second->waitForFinished(500);
    })) << "the second copy did not end";
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(configBytes(), newer) << "the refused copy wrote what it had read";
}

// config.bin cannot be written (a folder took its name): the user is told once, in a box that
// leaves the program working, and the next change after the cause is gone writes it.
TEST_F(Endings, AFailedWriteIsToldOnceAndTheNextChangeTriesAgain) {
    ASSERT_TRUE(QDir().mkpath(configPath()));
    start();
    // Out of the way of the box, which shows in the middle of the screen.
    x.xdotool({QStringLiteral("windowmove"), main, QStringLiteral("0"), QStringLiteral("0")});
    const auto pickTopmost = [&] {
        x.click(main, QPoint(x.windowSize(main).width() - 23, 20));
        x.xdotool(QStringList{QStringLiteral("key")} +
                  QStringList(kMenuTopmost, QStringLiteral("Down")) +
                  QStringList{QStringLiteral("Return")});
    };
    const auto windows = [&] { return x.visibleWindows(kTitle, program->processId()).size(); };
    ASSERT_TRUE(waitFor([&] {
        pickTopmost();
        return waitFor([&] { return windows() == 2; }, 3000);
    })) << "no message that the settings could not be saved";
    const QString shots = screenshotDir();
    if (!shots.isEmpty() && QDir().mkpath(shots))
        x.screenshot(shots + QStringLiteral("/save-failed.png"));

    // Topmost off again: the same cause is not told twice.
    pickTopmost();
    ASSERT_TRUE(QDir(configPath()).removeRecursively());
    ASSERT_TRUE(waitFor([&] {
        pickTopmost();
        return keptSoon([](const Option& o) { return o.topmost == 1; }, 3000);
    })) << "the change after the cause was gone was not written";
    EXPECT_EQ(windows(), 2) << "the same failure was told again";
    EXPECT_EQ(QDir(x.homeDir()).entryList(QDir::Files), QStringList{QStringLiteral("config.bin")})
        << "a temporary file was left behind";
    program->terminate();
    ASSERT_TRUE(waitForExit(*program));
    EXPECT_EQ(program->exitCode(), 0);
}

namespace {
// Counts the times a file in a folder is replaced (an atomic write ends in a rename); to be
// asked often.
class ReplaceCounter {
public:
    ReplaceCounter(const QString& folder, const QString& name) : name_(QFile::encodeName(name)) {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0)
            ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_MOVED_TO);
    }
    ~ReplaceCounter() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    int count() {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (event->len > 0 && name_ == event->name)
                    ++count_;
                p += sizeof(inotify_event) + event->len;
            }
        }
        return count_;
    }

private:
    QByteArray name_;
    int fd_ = -1;
    int count_ = 0;
};
} // namespace

// An hour of program time on a clock sixty times faster: an idle program (its clock-time task
// not due) writes nothing; one with a running-time task counting writes about every five
// minutes, and what is on disk is never more than five minutes behind.
TEST_F(Endings, WritesInAnHourIdleAndWhileRunningTimeCounts) {
    constexpr int kSpeed = 60;
    const QString start = kDay + QStringLiteral(" 10:00:00");
    ConfigBytes::Task idleTask = soundReminder(QStringLiteral("a.wav"), QStringLiteral("08:00:00"));
    writeConfig({idleTask});
    XSession other;
    ASSERT_TRUE(other.ok());
    ConfigBytes::Task counting = idleTask;
    counting.trigger = 1;
    counting.repeat = 3;
    counting.runMinutes = 100000;
    {
        ConfigBytes b;
        b.passwordHeader(0, QString()).clock(8, 0, QStringLiteral("亚洲,中国,Guangzhou 广州"), 5);
        b.i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).bossKey(QStringLiteral("Esc"));
        b.i32(0).i32(0).i32(1).task(counting).i32(0).i32(0);
        QFile f(other.homeDir() + QStringLiteral("/config.bin"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b.data);
    }
    const QString countingConfig = other.homeDir() + QStringLiteral("/config.bin");
    // Minutes of running time the file holds.
    const auto runMinutesOnDisk = [&] {
        QFile f(countingConfig);
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        double days = 0;
        if (bytes.size() >= 374 + 880)
            std::memcpy(&days, bytes.constData() + 374 + 856, 8);
        return days * 24 * 60;
    };

    ReplaceCounter idleWrites(x.homeDir(), QStringLiteral("config.bin"));
    ReplaceCounter countingWrites(other.homeDir(), QStringLiteral("config.bin"));
    ASSERT_TRUE(idleWrites.ok() && countingWrites.ok());
    QElapsedTimer real;
    real.start();
    program = x.startProgramAt(start, kSpeed);
    auto second = other.startProgramAt(start, kSpeed);
    ASSERT_FALSE(x.waitForWindow(kTitle, program->processId()).isEmpty());
    ASSERT_FALSE(other.waitForWindow(kTitle, second->processId()).isEmpty());

    double worstLag = 0; // program minutes
    const qint64 hourMs = 3600 * 1000 / kSpeed;
    while (real.elapsed() < hourMs) {
        const double programMinutes = real.elapsed() * kSpeed / 60000.0;
        worstLag = std::max(worstLag, programMinutes - runMinutesOnDisk());
        // Read as they come: the kernel merges like events left unread.
        idleWrites.count();
        countingWrites.count();
        QThread::msleep(20);
    }
    const int idle = idleWrites.count();
    const int whileCounting = countingWrites.count();
    std::printf("writes in a program hour: idle %d, with a running-time task %d; running time "
                "on disk at most %.1f minutes behind\n",
                idle, whileCounting, worstLag);
    EXPECT_EQ(idle, 0);
    EXPECT_LE(whileCounting, 12);
    EXPECT_GE(whileCounting, 11);
    EXPECT_LE(worstLag, 5.5);
    endProgram(second);
}
