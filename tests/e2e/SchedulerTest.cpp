// Reminders, shutdown and the chime in the real program, with the clock set by faketime and
// every sound captured.

#include "app/QuietHours.h"
#include "tests/core/ConfigBytes.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/Sounds.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
// Every startAt time is placed on this day.
const QString kDay = QStringLiteral("2026-12-11");

class Scheduled : public ProgramTest {
protected:
    // Writes config.bin field by field. The order of the ConfigBytes calls is the layout the
    // program reads, and the task count is written just before the task records. quietHours stays
    // 0 unless a test passes QuietHours::toWord().
    void writeConfig(int chimeMode, const std::vector<ConfigBytes::Task>& tasks,
                     int32_t quietHours = 0) {
        ConfigBytes b;
        b.passwordHeader(0, QString()).clock(8, 0, QStringLiteral("亚洲,中国,Guangzhou 广州"), 5);
        b.i32(0).i32(quietHours).i32(0).i32(0).i32(0).i32(chimeMode);
        b.bossKey(QStringLiteral("Esc"));
        b.i32(0).i32(0).i32(int32_t(tasks.size()));
        for (const auto& t : tasks)
            b.task(t);
        b.i32(0).i32(0);
        QFile f(configPath());
        // An ASSERT in this void helper only returns from writeConfig, so the calling test carries
        // on even if the file was not written.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b.data);
    }
    void startAt(const QString& time) {
        // Starts the program with its clock set to kDay plus the given time.
        program = x.startProgramAt(kDay + QLatin1Char(' ') + time);
    }
    QString configPath() const { return x.homeDir() + QStringLiteral("/config.bin"); }
    // The capture is read again on every call, so waitFor loops see sounds as they arrive.
    std::vector<CapturedSound> sounds() const { return readCapture(x.captureDir().toStdString()); }
};

// A spoken reminder at 08:00:00 with no repeat. The other tests change fields of this base.
ConfigBytes::Task textReminder() {
    ConfigBytes::Task t;
    t.type = 1;
    t.speak = 1;
    t.text = QStringLiteral("喝水");
    t.trigger = 0;
    t.repeat = 0;
    t.time = QStringLiteral("08:00:00");
    t.grace = 5;
    return t;
}
// How often these recordings are played one after the other, after whatever bell.
int countSpoken(const std::vector<CapturedSound>& played, const Recordings& text) {
    int count = 0;
    // The bound is written as i + size <= played.size() so it cannot underflow when fewer sounds
    // were played than the text has. Matches may overlap: A B A B searched for [A, B] counts 2. An
    // empty text counts played.size() + 1.
    for (std::size_t i = 0; i + text.size() <= played.size(); ++i) {
        bool match = true;
        for (std::size_t k = 0; match && k < text.size(); ++k)
            match = played[i + k].samples() == text[k];
        count += match ? 1 : 0;
    }
    return count;
}
} // namespace

TEST_F(Scheduled, SpokenReminderSnoozesAndIsAcknowledged) {
    writeConfig(0, {textReminder()});
    // Two recordings are expected for the two characters of the text.
    const Recordings drink = voxletSays(QStringLiteral("喝水"), x.environment());
    ASSERT_EQ(drink.size(), 2u);

    startAt(QStringLiteral("07:59:50"));
    const QString window = x.waitForWindow(QStringLiteral("提醒"), program->processId(), 40000);
    ASSERT_FALSE(window.isEmpty()) << "the reminder never opened";
    ASSERT_TRUE(waitFor([&] { return countSpokenAfterBell2(sounds(), drink) == 1; }))
        << "bell2 and the text were not heard";
    // The program started at 07:59:50 by its clock; the capture counts from that start.
    const auto played = sounds();
    // The first sound equal to the text's first recording. The sound just before it is the one
    // whose timing is checked.
    const auto spoken = std::find_if(played.begin(), played.end(), [&](const CapturedSound& s) {
        return s.samples() == drink.front();
    });
    ASSERT_NE(spoken, played.begin());
    // The start at 07:59:50 means 08:00:00 comes at 10000 ms of capture time, and 9500 to 12000 ms
    // is accepted.
    EXPECT_GE(std::prev(spoken)->millis, 10000 - 500);
    EXPECT_LE(std::prev(spoken)->millis, 10000 + 2000) << "the reminder came late";

    // Set the snooze to one minute and press "OK".
    x.click(window, QPoint(150, 122), 2);
    // Select all, type 1, then Tab to leave the field.
    x.pressKeys(window, {QStringLiteral("ctrl+a"), QStringLiteral("1"), QStringLiteral("Tab")});
    x.click(window, QPoint(266, 120));
    ASSERT_TRUE(waitFor([&] {
        return x.visibleWindows(QStringLiteral("提醒"), program->processId()).isEmpty();
    })) << "OK did not hide the reminder";

    // A 90-second wait covers the one-minute snooze.
    const QString back = x.waitForWindow(QStringLiteral("提醒"), program->processId(), 90000);
    ASSERT_FALSE(back.isEmpty()) << "the reminder did not come back after a minute";
    // The count is cumulative, so 2 means the text was spoken once more.
    EXPECT_TRUE(waitFor([&] { return countSpokenAfterBell2(sounds(), drink) == 2; }))
        << "the text was not spoken again";

    x.click(back, QPoint(382, 120));
    EXPECT_TRUE(waitFor([&] {
        return x.visibleWindows(QStringLiteral("提醒"), program->processId()).isEmpty();
    })) << "我知道了 did not close the reminder";
}

// With a notification service on the session bus (a stand-in on a private one) the reminder is
// also a notification, and its "稍后提醒" answers the window.
TEST_F(Scheduled, ReminderIsAlsoANotificationThatAnswersIt) {
    PrivateBus bus;
    ScratchDir logDir;
    const QString log = logDir.file(QStringLiteral("notifications.jsonl"));
    ASSERT_TRUE(bus.startStandIn(QStringLiteral("notifications.py"), {log}));
    ConfigBytes::Task silent = textReminder();
    silent.speak = 0;
    writeConfig(0, {silent});
    // Only DBUS_SESSION_BUS_ADDRESS is set here, which points the program at the private bus.
    QProcessEnvironment env;
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    program = x.startProgramAt(kDay + QStringLiteral(" 07:59:50"), 1, env);

    ASSERT_FALSE(x.waitForWindow(QStringLiteral("提醒"), program->processId(), 40000).isEmpty());
    // Waits until exactly one Notify call is in the log.
    ASSERT_TRUE(waitFor([&] { return standInCalls(log, QStringLiteral("Notify")).size() == 1; }))
        << "no notification with the reminder";
    const QJsonObject n = standInCalls(log, QStringLiteral("Notify")).front();
    EXPECT_EQ(n[QStringLiteral("summary")].toString(), QStringLiteral("提醒"));
    EXPECT_TRUE(n[QStringLiteral("body")].toString().endsWith(QStringLiteral("\n喝水")));
    // Notification actions come in pairs of key and label, so index 1 is the first action's label.
    EXPECT_EQ(n[QStringLiteral("actions")].toArray().at(1).toString(), QStringLiteral("稍后提醒"));

    // The notification is answered by invoking its action "snooze" under its id. The assertion
    // requires a non-empty result from control.
    ASSERT_FALSE(bus.control(QStringLiteral("org.freedesktop.Notifications"),
                             QStringLiteral("/org/freedesktop/Notifications"),
                             QStringLiteral("Invoke"),
                             {QStringLiteral("uint32:%1").arg(n[QStringLiteral("id")].toInt()),
                              QStringLiteral("string:snooze")})
                     .isEmpty());
    EXPECT_TRUE(waitFor([&] {
        return x.visibleWindows(QStringLiteral("提醒"), program->processId()).isEmpty();
    })) << "稍后提醒 did not hide the reminder";
    // Snoozing from the notification must not end the program.
    EXPECT_EQ(program->state(), QProcess::Running);
}

// 中秋 at 08:00 every year: it fires on 2026-09-25 and then waits for 2027-09-15.
TEST_F(Scheduled, LunarYearlyReminderFiresAndMovesToNextYearsDay) {
    PrivateBus bus;
    ScratchDir logDir;
    const QString log = logDir.file(QStringLiteral("notifications.jsonl"));
    ASSERT_TRUE(bus.startStandIn(QStringLiteral("notifications.py"), {log}));
    ConfigBytes::Task moon = textReminder();
    moon.speak = 0;
    moon.text = QStringLiteral("拜月");
    moon.repeat = 2;
    moon.date = QStringLiteral("2026/09/25");
    moon.reserved = QByteArray("\xA7\x4C\x08\x0F\x00", 5);
    writeConfig(0, {moon});
    QProcessEnvironment env;
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    program = x.startProgramAt(QStringLiteral("2026-09-25 07:59:50"), 1, env);

    ASSERT_FALSE(x.waitForWindow(QStringLiteral("提醒"), program->processId(), 40000).isEmpty())
        << "the reminder never opened";
    ASSERT_TRUE(waitFor([&] { return standInCalls(log, QStringLiteral("Notify")).size() == 1; }));
    EXPECT_EQ(
        standInCalls(log, QStringLiteral("Notify")).front()[QStringLiteral("body")].toString(),
        QStringLiteral("每年农历八月十五 08:00:00\n拜月"));

    // The program writes config.bin as it ends, which is why the file is read only after
    // endProgram.
    endProgram(program);
    QFile f(configPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    // One task makes the file 382 + 880 bytes, and the shutdown test's two tasks make 382 + 2 *
    // 880, so each task record takes 880 bytes.
    ASSERT_EQ(written.size(), 382 + 880);
    // writeConfig writes two 32-bit fields after the tasks. Of the 382 fixed bytes, 8 therefore
    // follow the records, and the single record starts at 374.
    const QByteArray record = written.mid(382 - 8, 880);
    // The date field holds ten units and no terminator when the text fills it.
    QString date =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(record.constData() + 784), 10);
    // With no NUL, indexOf returns -1, and left(-1) keeps the whole string.
    date = date.left(date.indexOf(QChar(0)));
    EXPECT_EQ(QDate::fromString(date, QStringLiteral("yyyy/M/d")), QDate(2027, 9, 15))
        << date.toStdString();
    // The record's last 12 bytes must be the five bytes set above followed by zeros, so the
    // program kept them when it rewrote the task.
    EXPECT_EQ(record.mid(868), QByteArray("\xA7\x4C\x08\x0F\x00\x00\x00\x00\x00\x00\x00\x00", 12))
        << "still every year on 八月十五";
}

TEST_F(Scheduled, ShutdownTaskRunsTheCommandAndEndsTheProgram) {
    // The argument recorder is installed as "shutdown" in this folder and writes what it receives
    // to the record file.
    const QString system = x.environment().value(QStringLiteral("TIKKO_SYSTEM_DIR"));
    const QString record = system + QStringLiteral("/shutdown.args");
    // The program ends right after starting it: the stand-in must not need its fake clock.
    ASSERT_TRUE(writeArgumentRecorder(system + QStringLiteral("/shutdown"), record));

    ConfigBytes::Task off = textReminder();
    off.type = 2;
    ConfigBytes::Task after = textReminder();
    writeConfig(0, {off, after});
    // Reads the whole file, or returns an empty array when it cannot be opened.
    const auto configBytes = [&] {
        QFile f(configPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray prepared = configBytes();
    // Three seconds before both tasks fall due.
    startAt(QStringLiteral("07:59:57"));
    ASSERT_TRUE(waitFor([&] { return QFile::exists(record); }, 40000)) << "shutdown was not run";
    QFile args(record);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // The recorder writes one argument per line.
    EXPECT_EQ(QString::fromUtf8(args.readAll()),
              QStringLiteral("-P\n+1\n程序退出，并在60秒后执行关机。\n"));
    ASSERT_TRUE(waitForExit(*program)) << "the program did not end after the shutdown task";
    EXPECT_EQ(program->exitCode(), 0);
    const QByteArray written = configBytes();
    // Both task records are still in the file.
    EXPECT_EQ(written.size(), 382 + 2 * 880);
    EXPECT_NE(written, prepared) << "config.bin was not written at the end";
    // The reminder due on the same tick came after the shutdown task: it never spoke.
    EXPECT_EQ(countSpokenAfterBell2(sounds(), voxletSays(QStringLiteral("喝水"), x.environment())),
              0)
        << "the reminder after the shutdown task fired";
}

TEST_F(Scheduled, HalfHourChimeSpeaksOnce) {
    writeConfig(2, {});
    const Recordings halfPast = voxletSays(QStringLiteral("十四点三十分"), x.environment());
    ASSERT_EQ(halfPast.size(), 6u);
    // Two seconds before the half hour.
    startAt(QStringLiteral("14:29:58"));
    ASSERT_TRUE(waitFor([&] { return countSpokenAfterBell2(sounds(), halfPast) >= 1; }, 40000))
        << "the half hour was not announced";
    // Through the rest of the minute it stays at one.
    const QString window = x.waitForWindow(QStringLiteral("Tikko定时提醒"), program->processId());
    ASSERT_FALSE(window.isEmpty());
    // waitFor returns false when the condition never holds within 4000 ms, which is the passing
    // outcome here.
    EXPECT_FALSE(waitFor([&] { return countSpokenAfterBell2(sounds(), halfPast) > 1; }, 4000));
}

TEST_F(Scheduled, TheNightChimeKeepsQuietWhileAReminderSpeaks) {
    ConfigBytes::Task night = textReminder();
    night.time = QStringLiteral("23:00:00");
    // The reminder is due at 23:00, and toWord() is passed as writeConfig's quietHours field.
    writeConfig(2, {night}, QuietHours{true, 22 * 60, 7 * 60}.toWord());
    const Recordings drink = voxletSays(QStringLiteral("喝水"), x.environment());
    const Recordings eleven = voxletSays(QStringLiteral("二十三点整"), x.environment());
    ASSERT_EQ(eleven.size(), 5u);

    startAt(QStringLiteral("22:59:56"));
    ASSERT_TRUE(waitFor([&] { return countSpokenAfterBell2(sounds(), drink) == 1; }, 40000))
        << "the reminder did not speak at 23:00";
    // The chime would have come in the same second as the reminder; give it time to show.
    EXPECT_FALSE(waitFor([&] { return countSpoken(sounds(), eleven) > 0; }, 5000))
        << "the hour was announced inside the quiet hours";
}

TEST_F(Scheduled, TheChosenVoiceSpeaksAfterARestart) {
    // The voice chosen in an earlier run, as the settings dialog leaves it in the profile.
    const QString profile =
        x.environment().value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/voxlet.ini");
    const QString female = programBinDir() + QStringLiteral("/voices/female");
    QFile ini(profile);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Each %1 is replaced with the female voice folder.
    ini.write(QStringLiteral("[filename]\nsound1_dat=%1/voxlet.lib\nsound1_ndx=%1/voxlet.ndx\n"
                             "sound2_dat=%1/voxletabc.lib\n")
                  .arg(female)
                  .toUtf8());
    ini.close();
    writeConfig(0, {});
    const Recordings herPhrase = voxletSays(QStringLiteral("十四点三十分"), x.environment());
    ASSERT_EQ(herPhrase.size(), 6u);
    QProcessEnvironment fresh = x.environment();
    // A folder with no profile gives the default voice, which must sound different from hers for
    // this test to mean anything.
    fresh.insert(QStringLiteral("XDG_CONFIG_HOME"), x.homeDir() + QStringLiteral("/no-profile"));
    ASSERT_NE(voxletSays(QStringLiteral("十四点三十分"), fresh), herPhrase)
        << "the voices cannot be told apart";

    // The start announcement speaks with her voice.
    startAt(QStringLiteral("14:30:10"));
    EXPECT_TRUE(waitFor([&] { return countSpokenAfterBell2(sounds(), herPhrase) >= 1; }, 40000))
        << "the start announcement did not use the chosen voice";
    QFile kept(profile);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // After the run the profile must still name her voice files. encodeName converts the path to
    // the local 8-bit file name encoding.
    EXPECT_TRUE(kept.readAll().contains(QFile::encodeName(female + QStringLiteral("/voxlet.lib"))));
}
