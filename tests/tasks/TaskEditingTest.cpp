// What the task editor stores and what the task list shows, with the clock as a parameter.

#include "tasks/TaskEditing.h"
#include "app/DateText.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A Wednesday.
const QDateTime kNow(QDate(2026, 12, 9), QTime(10, 17, 42, 250));

// A running-time task that has collected `minutes` by kNow, `earlier` of them in earlier runs.
_RecordStruct runTask(int repeat, double minutes, double earlier = 0) {
    _RecordStruct t;
    t.triggerKind = TriggerRunTime;
    t.repeatKind = repeat;
    t.runMinutes = 120;
    t.graceMinutes = 5;
    // Times are in days, so minutes are divided by 1440. With minutes 37.5 and earlier 30, runTime
    // holds 30/1440 and countBase lies 7.5 minutes before kNow, so the two together make 37.5
    // minutes.
    t.runTime = earlier / 1440;
    t.countBase = toDateTimeValue(kNow) - (minutes - earlier) / 1440;
    return t;
}
} // namespace

// Confirming a clock-time task clears what the old record had run up: fired, runTime and
// runMinutes become 0, savedAt and countBase take the confirmation moment, and lastDate takes
// today's date. The other fields come from the editor's defaults: a sound task, daily at 09:30:00,
// with 5 grace minutes.
TEST(ConfirmedTask, ClockTimeTaskIsRestartedFromNow) {
    _RecordStruct before;
    before.fired = 1;
    before.runTime = 0.25;
    before.runMinutes = 77;
    EditorChoice c; // the editor's initial state
    c.soundName = QStringLiteral("a.wav");
    c.clockDate = QDate(2026, 12, 24);
    const _RecordStruct t = confirmedTask(before, c, kNow);

    EXPECT_EQ(t.taskType, TaskSound);
    EXPECT_EQ(fieldText(t.soundName), QStringLiteral("a.wav"));
    EXPECT_EQ(t.triggerKind, TriggerClockTime);
    EXPECT_EQ(t.repeatKind, RepeatDaily);
    EXPECT_EQ(fieldText(t.timeText), QStringLiteral("09:30:00"));
    EXPECT_EQ(fieldText(t.dateText), formatShortDate(QDate(2026, 12, 24)));
    EXPECT_EQ(t.graceMinutes, 5);
    EXPECT_EQ(t.runMinutes, 0);
    EXPECT_EQ(t.fired, 0);
    EXPECT_EQ(t.runTime, 0);
    EXPECT_EQ(t.savedAt, toDateTimeValue(kNow));
    EXPECT_EQ(t.countBase, toDateTimeValue(kNow)) << "run time written at exit stays small";
    EXPECT_EQ(fieldText(t.lastDate), formatShortDate(kNow.date()));
}

// For a running-time task the date field holds today's date unless the repeat is RepeatOnDate,
// which stores the picked date instead. The time field is the confirmation moment cut to the
// minute, so 10:17:42.250 gives 10:17:00. Counting restarts at kNow whatever the old record had.
TEST(ConfirmedTask, RunningTimeTaskCountsFromTheConfirmation) {
    const struct {
        int repeat;
        QDate picked;
        const char* date;
    } cases[] = {
        {RepeatDaily, QDate(2027, 1, 5), "2026/12/09"},
        {RepeatForever, QDate(2027, 1, 5), "2026/12/09"},
        // The one date such a task may fire on is the picked one.
        {RepeatOnDate, QDate(2027, 1, 5), "2027/01/05"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.repeat);
        _RecordStruct before;
        before.fired = 1;
        before.runTime = 2.5;
        EditorChoice c;
        c.taskType = TaskText;
        c.remindText = QStringLiteral("喝水");
        c.speak = true;
        c.clockTime = false;
        c.runRepeat = k.repeat;
        // The weekday is stored as given even when the repeat is not weekly.
        c.runWeekday = 4;
        c.runMinutes = 1500;
        c.runDate = k.picked;
        c.graceMinutes = 9;
        const _RecordStruct t = confirmedTask(before, c, kNow);
        EXPECT_EQ(t.triggerKind, TriggerRunTime);
        EXPECT_EQ(t.repeatKind, k.repeat);
        EXPECT_EQ(t.weekday, 4);
        EXPECT_EQ(t.runMinutes, 1500);
        EXPECT_EQ(fieldText(t.dateText), QString::fromLatin1(k.date));
        EXPECT_EQ(fieldText(t.timeText), QStringLiteral("10:17:00"));
        EXPECT_EQ(t.countBase, toDateTimeValue(kNow));
        EXPECT_EQ(t.runTime, 0);
        EXPECT_EQ(t.fired, 0);
        EXPECT_EQ(t.graceMinutes, 9);
        EXPECT_EQ(t.speak, 1);
        EXPECT_EQ(fieldText(t.remindText), QStringLiteral("喝水"));
    }
}

// Texts longer than their fixed fields are cut to fit: 25 characters of reminder text keep 20, and
// 60 of program arguments keep 50.
TEST(ConfirmedTask, TextsFillTheirFieldsWithoutOverflow) {
    EditorChoice c;
    c.remindText = QString(25, QLatin1Char('x'));
    c.programArgs = QString(60, QLatin1Char('y'));
    const _RecordStruct t = confirmedTask(_RecordStruct{}, c, kNow);
    EXPECT_EQ(fieldText(t.remindText), QString(20, QLatin1Char('x')));
    EXPECT_EQ(fieldText(t.programArgs), QString(50, QLatin1Char('y')));
    EXPECT_EQ(t.runMode, 0) << "the next field is untouched";
}

// Minutes split into 1440-minute days, 60-minute hours and the rest, and each part is shown only
// when nonzero. Days and hours end with a space, so 1500 gives 1 day, 1 hour and a trailing space,
// and 5256000 gives 3650 days.
TEST(RunMinutesInWords, DaysHoursAndMinutes) {
    const struct {
        int minutes;
        const char* words;
    } cases[] = {
        {120, "2小时 "}, {1439, "23小时 59分钟"},   {1500, "1天 1小时 "}, {1440, "1天 "},
        {1, "1分钟"},    {1501, "1天 1小时 1分钟"}, {59, "59分钟"},       {5256000, "3650天 "}};
    for (const auto& c : cases)
        EXPECT_EQ(runMinutesInWords(c.minutes), QString::fromUtf8(c.words)) << c.minutes;
}

// Each row text comes from a task's type, repeat and fields. The second argument of rowCaption
// changes only the text task's caption, which becomes the spoken one. An unknown type gives no
// caption or content, and an unknown repeat kind gives no schedule. A forever-repeating
// running-time task shows its start date and time, with runMinutes spelled as days, hours and
// minutes: 1500 becomes 1天,1小时,0分.
TEST(RowTexts, CaptionScheduleAndContent) {
    _RecordStruct sound;
    setFieldText(sound.timeText, QStringLiteral("08:00:00"));
    _RecordStruct text = sound;
    text.taskType = TaskText;
    text.repeatKind = RepeatWeekly;
    text.weekday = 3;
    setFieldText(text.remindText, QStringLiteral("喝水"));
    _RecordStruct shutdown = sound;
    shutdown.taskType = TaskShutdown;
    shutdown.repeatKind = 7;
    _RecordStruct program = runTask(RepeatDaily, 10);
    program.taskType = TaskProgram;
    setFieldText(program.programPath, QStringLiteral("/usr/bin/env"));
    _RecordStruct counting = runTask(RepeatForever, 10);
    counting.taskType = 9;
    counting.runMinutes = 1500;
    setFieldText(counting.dateText, QStringLiteral("2026/12/01"));
    setFieldText(counting.timeText, QStringLiteral("07:05:00"));

    const struct {
        const char* what;
        const _RecordStruct& task;
        QString added, rewritten, schedule, content;
    } cases[] = {
        {"sound", sound, QStringLiteral("声音提醒"), QStringLiteral("声音提醒"),
         QStringLiteral("每天 08:00:00"), QStringLiteral("播放声音")},
        {"text", text, QStringLiteral("文字提醒"), QStringLiteral("语音提醒"),
         QStringLiteral("每周三 08:00:00"), QStringLiteral("喝水")},
        {"shutdown, unknown repeat", shutdown, QStringLiteral("关机"), QStringLiteral("关机"),
         QString(), QString()},
        {"program", program, QStringLiteral("启动外部程序"), QStringLiteral("启动外部程序"),
         QStringLiteral("每天 120分钟"), QStringLiteral("/usr/bin/env")},
        {"unknown type", counting, QString(), QString(),
         QStringLiteral("从2026/12/01 07:05:00累积计时:1天,1小时,0分"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rowCaption(c.task, false), c.added);
        EXPECT_EQ(rowCaption(c.task, true), c.rewritten);
        EXPECT_EQ(rowScheduleText(c.task), c.schedule);
        EXPECT_EQ(rowContentText(c.task), c.content);
    }
    // QString() equals an empty string under EXPECT_EQ, so only this check tells a null caption
    // from an empty one.
    EXPECT_TRUE(rowCaption(counting, false).isNull()) << "an unknown type leaves the caption";
}

TEST(ElapsedNote, RunningTimeSoFar) {
    auto weekly = [](int weekday) {
        _RecordStruct t = runTask(RepeatWeekly, 37.5);
        t.weekday = weekday;
        return t;
    };
    auto onDate = [](const char* date) {
        _RecordStruct t = runTask(RepeatOnDate, 37.5);
        setFieldText(t.dateText, QString::fromLatin1(date));
        return t;
    };
    _RecordStruct clockTime = runTask(RepeatDaily, 37.5);
    clockTime.triggerKind = TriggerClockTime;
    _RecordStruct setBack = runTask(RepeatDaily, -3);
    const struct {
        const char* what;
        _RecordStruct task;
        const char* note;
    } cases[] = {
        {"daily, 37.5 minutes", runTask(RepeatDaily, 37.5), "已经过去了约37分,30秒"},
        {"earlier runs count", runTask(RepeatDaily, 37.5, 30), "已经过去了约37分,30秒"},
        {"weekly today", weekly(3), "已经过去了约37分,30秒"},
        {"weekly, another day", weekly(4), ""},
        {"on its date", onDate("2026/12/09"), "已经过去了约37分,30秒"},
        {"before its date", onDate("2026/12/10"), ""},
        {"unreadable date", onDate("soon"), ""},
        {"across days, 1 d 2 h 3 min 4 s", runTask(RepeatForever, 1440 + 120 + 3 + 4 / 60.0, 1000),
         "已累积约1天,2小时,3分,4秒"},
        {"across days, 59 s", runTask(RepeatForever, 59 / 60.0), "已累积约0分,59秒"},
        {"across days, 2 h", runTask(RepeatForever, 120), "已累积约2小时,0分,0秒"},
        {"clock set back", setBack, "已经过去了约0分,0秒"},
        {"clock-time task", clockTime, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(elapsedNote(c.task, kNow), QString::fromUtf8(c.note)) << c.what;
}

// Only regular, nonempty files whose name ends in .wav in any letter case and is at most 50 UTF-16
// units long are listed. That leaves out notes.txt, empty.wav, the folder.wav directory and the
// 51-unit name, and orders the rest A.WAV, b.wav, c.Wav. A folder that does not exist gives an
// empty list.
TEST(MediaFolder, SoundListHoldsTheUsableWaveFiles) {
    ScratchDir media;
    const QString longName = QString(46, QLatin1Char('n')) + QStringLiteral(".wav"); // 50 units
    const QString tooLong = QLatin1Char('x') + longName;
    for (const QString& name :
         {QStringLiteral("b.wav"), QStringLiteral("A.WAV"), QStringLiteral("c.Wav"),
          QStringLiteral("notes.txt"), longName, tooLong}) {
        QFile f(media.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
    }
    QFile(media.file(QStringLiteral("empty.wav"))).open(QIODevice::WriteOnly);
    QDir(media.path()).mkdir(QStringLiteral("folder.wav"));

    EXPECT_EQ(soundFileNames(media.path()),
              QStringList({QStringLiteral("A.WAV"), QStringLiteral("b.wav"),
                           QStringLiteral("c.Wav"), longName}));
    EXPECT_TRUE(soundFileNames(media.file(QStringLiteral("missing"))).isEmpty());
}

TEST(MediaFolder, CopyReplacesOnlyWhenComplete) {
    ScratchDir outside, media;
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    };
    write(outside.file(QStringLiteral("ding.wav")), QByteArray(200000, 'n'));
    write(media.file(QStringLiteral("ding.wav")), "old");

    ASSERT_TRUE(copyFileIntoFolder(outside.file(QStringLiteral("ding.wav")), media.path()));
    EXPECT_EQ(read(media.file(QStringLiteral("ding.wav"))), QByteArray(200000, 'n'));

    // A source that cannot be read leaves the media folder's file as it was.
    write(media.file(QStringLiteral("keep.wav")), "kept");
    // A directory where the source should be makes the copy fail before the old keep.wav is
    // touched; the only two files left are ding.wav and keep.wav.
    QDir(outside.path()).mkdir(QStringLiteral("keep.wav"));
    EXPECT_FALSE(copyFileIntoFolder(outside.file(QStringLiteral("keep.wav")), media.path()));
    EXPECT_EQ(read(media.file(QStringLiteral("keep.wav"))), QByteArray("kept"));
    EXPECT_EQ(QDir(media.path()).entryList(QDir::Files).size(), 2) << "no temporary file left";

    EXPECT_FALSE(copyFileIntoFolder(outside.file(QStringLiteral("gone.wav")), media.path()));
    EXPECT_FALSE(copyFileIntoFolder(outside.file(QStringLiteral("ding.wav")),
                                    media.file(QStringLiteral("no-such-folder"))));
}

// The reason reaches the user in Chinese whatever the locale, and says which side failed.
TEST(MediaFolder, AFailedCopySaysWhyInChinese) {
    ScratchDir outside, media;
    const QString sound = outside.file(QStringLiteral("ding.wav"));
    QFile f(sound);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RIFF");
    f.close();
    QDir(outside.path()).mkdir(QStringLiteral("folder.wav"));
    QDir(media.path()).mkdir(QStringLiteral("taken"));
    QDir(media.file(QStringLiteral("taken"))).mkdir(QStringLiteral("ding.wav"));
    const QString fifo = outside.file(QStringLiteral("pipe.wav"));
    // Opening a FIFO for reading blocks until a writer appears, so this case finishes only if
    // copyFileIntoFolder rejects the pipe as not a regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Source errors name the source path in the message, while folder errors give only the reason
    // with its errno name.
    const struct {
        const char* name;
        QString source;
        QString folder;
        QString why;
    } cases[] = {
        {"source gone", outside.file(QStringLiteral("gone.wav")), media.path(),
         QStringLiteral("无法读取“%1”：文件不存在（ENOENT）")
             .arg(outside.file(QStringLiteral("gone.wav")))},
        {"source a folder", outside.file(QStringLiteral("folder.wav")), media.path(),
         QStringLiteral("无法读取“%1”：这是一个文件夹（EISDIR）")
             .arg(outside.file(QStringLiteral("folder.wav")))},
        {"source a pipe, never waited on", fifo, media.path(),
         QStringLiteral("无法读取“%1”：不是普通文件").arg(fifo)},
        {"no media folder", sound, media.file(QStringLiteral("gone")),
         QStringLiteral("文件夹不存在（ENOENT）")},
        {"a folder of that name in the media folder", sound, media.file(QStringLiteral("taken")),
         QStringLiteral("同名的文件夹占了它的位置（EISDIR）")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        EXPECT_FALSE(copyFileIntoFolder(c.source, c.folder, &why));
        EXPECT_EQ(why, c.why);
    }
}

TEST(MediaFolder, AFullDiskKeepsTheOldSoundAndSaysWhy) {
    ScratchDir outside, media;
    // The test runs only as root, where a 64 KiB tmpfs is mounted over the media folder so the
    // 200000-byte source cannot fit and the write fails with ENOSPC.
    if (::geteuid() != 0 ||
        ::mount("tmpfs", QFile::encodeName(media.path()).constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "a small tmpfs needs root";
    // The guard detaches the mount however the test leaves, including an early return from a
    // failed ASSERT.
    const auto unmount =
        qScopeGuard([&] { ::umount2(QFile::encodeName(media.path()).constData(), MNT_DETACH); });
    // The existing sound is written before the copy so the test can check that it survives.
    QFile old(media.file(QStringLiteral("ding.wav")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QFile big(outside.file(QStringLiteral("ding.wav")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(200000, 'n'));
    big.close();

    QString why;
    EXPECT_FALSE(copyFileIntoFolder(big.fileName(), media.path(), &why));
    EXPECT_EQ(why, QStringLiteral("磁盘已满（ENOSPC）"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    EXPECT_EQ(QDir(media.path()).entryList(QDir::Files), QStringList{QStringLiteral("ding.wav")})
        << "no temporary file left";
}

// sameFolder compares folders after resolving them: a trailing slash and a symbolic link both lead
// to the same media folder. Media and gone name no existing folder and so never match, not even
// gone with itself.
TEST(MediaFolder, SameFolderFollowsLinks) {
    ScratchDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("media"));
    QFile::link(dir.file(QStringLiteral("media")), dir.file(QStringLiteral("link")));
    EXPECT_TRUE(sameFolder(dir.file(QStringLiteral("media")), dir.file(QStringLiteral("media/"))));
    EXPECT_TRUE(sameFolder(dir.file(QStringLiteral("link")), dir.file(QStringLiteral("media"))));
    EXPECT_FALSE(sameFolder(dir.file(QStringLiteral("Media")), dir.file(QStringLiteral("media"))));
    EXPECT_FALSE(sameFolder(dir.file(QStringLiteral("gone")), dir.file(QStringLiteral("gone"))));
}
