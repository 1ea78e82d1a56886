/*
 * Checks that Option loads its binary settings file from a scratch home folder, falls back to
 * defaults when the file is absent, and writes the file when the Option object is destroyed or
 * SaveConfig is called. Each test builds file bytes with ConfigBytes and writes them as
 * config.bin. It then constructs an Option through load(), whose clock the test controls, and
 * inspects fields or the saved bytes. Moving the fixture's now between load and destruction is how
 * running time and day resets are driven. Other tests cover lengths and counts that disagree with
 * the file, fixed-size text fields, and how saving replaces the file.
 */
#include "app/Option.h"
#include "app/DateText.h"
#include "tests/core/ConfigBytes.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
// Every load starts at this moment, and kToday is its date in the yyyy/MM/dd form stored in task
// lastDate fields, so a task written "today" is one whose lastDate equals kToday.
const QDateTime kStart(QDate(2026, 12, 11), QTime(10, 0, 0));
const QString kToday = QStringLiteral("2026/12/11");
const QString kYesterday = QStringLiteral("2026/12/10");

class OptionTest : public ::testing::Test {
protected:
    // Setting the C locale as the default keeps anything formatted through it the same on every
    // machine.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }

    QString home() const { return dir.path() + QLatin1Char('/'); }
    QString configPath() const { return home() + QStringLiteral("config.bin"); }
    void writeConfig(const QByteArray& bytes) const {
        QFile f(configPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readConfig() const {
        QFile f(configPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Settings on a clock the test moves.
    std::unique_ptr<Option> load() const {
        // The lambda reads now on each call, so assigning now later moves the Option's clock; the
        // Option holds this and must be destroyed before the fixture.
        return std::make_unique<Option>(home(), [this] { return now; });
    }

    ScratchDir dir;
    QDateTime now = kStart;
};

// These are the exact bytes Option is expected to write for a default configuration; later tests
// start from them and chop the tail to insert their own task list.
ConfigBytes defaultsFile() {
    ConfigBytes b;
    b.passwordHeader(0, QString()).clock(8, 0, QStringLiteral("亚洲,中国,Guangzhou 广州"), 5);
    b.i32(0).i32(0).i32(0).i32(1).i32(0).i32(2).bossKey(QStringLiteral("Esc"));
    b.i32(0).i32(0).i32(0).i32(0).i32(0);
    return b;
}
} // namespace

// The inner scope matters: the file must not exist while the Option lives and must exist with
// default contents once it is destroyed.
TEST_F(OptionTest, MissingFileGivesDefaultsAndWrites382Bytes) {
    {
        const auto settings = load();
        const Option& o = *settings;
        EXPECT_EQ(o.localClock.zoneHours, 8);
        EXPECT_EQ(o.localClock.zoneMinutes, 0);
        EXPECT_EQ(fieldText(o.localClock.city), QStringLiteral("亚洲,中国,Guangzhou 广州"));
        EXPECT_EQ(o.localClock.face, 5);
        EXPECT_EQ(o.chimeMode, 2);
        EXPECT_EQ(o.autoStart, 1);
        EXPECT_EQ(o.hiddenStart, 0);
        EXPECT_EQ(o.bossKeyName, QStringLiteral("Esc"));
        EXPECT_EQ(o.bossKeyCode, 27);
        EXPECT_EQ(o.altFlag, 0);
        EXPECT_EQ(o.ctrlFlag, 0);
        EXPECT_EQ(o.passwordFlag, 0);
        EXPECT_EQ(o.startAnnounce, 1);
        EXPECT_EQ(o.programTitle, QStringLiteral("Tikko定时提醒"));
        EXPECT_EQ(o.mediaFolder, home() + QStringLiteral("media/"));
        EXPECT_TRUE(o.extraClocks.empty());
        EXPECT_TRUE(o.tasks.empty());
        EXPECT_FALSE(QFile::exists(configPath())) << "nothing is written before exit";
    }
    const QByteArray written = readConfig();
    EXPECT_EQ(written.size(), 382);
    EXPECT_EQ(written, defaultsFile().data);
    // stat is used so the permission bits are read straight from the file system; only owner read
    // and write may be set.
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(configPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "settings may hold a password: owner only";
}

// The file uses every section: a password, a local clock, three extra clocks, flags, the boss key,
// two tasks and the trailing flags, so a byte-for-byte round trip covers the whole layout.
TEST_F(OptionTest, FullConfigLoadsAndSavesBackByteForByte) {
    ConfigBytes::Task clockTask;
    clockTask.lastDate = kToday;
    clockTask.fired = 1;
    ConfigBytes::Task runTask;
    runTask.type = 3;
    runTask.trigger = 1;
    runTask.repeat = 3;
    runTask.runMinutes = 90;
    runTask.lastDate = kToday;
    runTask.runTime = 0.03125;
    runTask.program = QString(256, QLatin1Char('p')); // fills its field: no terminator

    ConfigBytes b;
    b.passwordHeader(1, QStringLiteral("秘密pass"));
    b.clock(9, 30, QStringLiteral("大洋洲,澳大利亚,Darwin 达尔文"), 6);
    b.i32(3);
    // A zone west of UTC stores both hours and minutes as negative, which is why extraClocks[0] is
    // expected to hold zoneMinutes -30.
    b.clock(-3, -30, QStringLiteral("北美洲,加拿大,St. John's 圣约翰斯"), 0);
    b.clock(0, 0, QStringLiteral("欧洲,英国,London 伦敦"), 9);
    b.clock(5, 45, QStringLiteral("亚洲,尼泊尔,Kathmandu 加德满都"), 2);
    b.i32(7).i32(-8).i32(0).i32(1).i32(1).bossKey(QStringLiteral("F10"));
    b.i32(1).i32(1).i32(2).task(clockTask).task(runTask).i32(1).i32(1);

    writeConfig(b.data);
    {
        const auto settings = load();
        const Option& o = *settings;
        EXPECT_EQ(o.passwordFlag, 1);
        EXPECT_EQ(o.passwordText(), QStringLiteral("秘密pass"));
        EXPECT_EQ(o.bossKeyName, QStringLiteral("F10"));
        EXPECT_EQ(o.bossKeyCode, 121);
        ASSERT_EQ(o.extraClocks.size(), 3u);
        EXPECT_EQ(o.extraClocks[0]->zoneMinutes, -30);
        ASSERT_EQ(o.tasks.size(), 2u);
        // The task's lastDate equals the load day, so the day reset must leave fired set.
        EXPECT_EQ(o.tasks[0]->fired, 1) << "written today: keeps its fired flag";
        EXPECT_EQ(fieldText(o.tasks[1]->programPath).size(), 256);
        EXPECT_DOUBLE_EQ(o.tasks[1]->runTime, 0.03125);
        EXPECT_EQ(o.transparency, 1);
        EXPECT_EQ(o.topmost, 1);
    }
    // Written back on the day it was loaded, with no time passed: nothing changes.
    EXPECT_EQ(readConfig(), b.data);
}

// One task's stored state and the fired and runTime values load should leave; trigger 0 is a
// clock-time task and trigger 1 a running-time task, as the case names say.
struct DayResetCase {
    const char* name;
    int32_t trigger, repeat;
    QString lastDate;
    int32_t fired;
    double runTime;
    int32_t wantFired;
    double wantRunTime;
};

TEST_F(OptionTest, DayResetsOnLoad) {
    const QString garbage = QStringLiteral("31.02.xx");
    // Traced: clock tasks lose fired unless lastDate is today, and come back with runTime 0 in
    // every case. Running-time tasks keep fired. Their runTime is kept for repeat 3 or a date of
    // today, but zeroed for repeat 0 on an earlier day or when the date cannot be read.
    const DayResetCase cases[] = {
        {"clock task yesterday", 0, 0, kYesterday, 1, 0.5, 0, 0},
        {"clock task today", 0, 0, kToday, 1, 0.5, 1, 0},
        {"clock task unreadable date", 0, 1, garbage, 1, 0, 0, 0},
        {"run task repeat 3 earlier day", 1, 3, kYesterday, 1, 0.25, 1, 0.25},
        {"run task repeat 0 earlier day", 1, 0, kYesterday, 1, 0.25, 1, 0},
        {"run task repeat 0 today", 1, 0, kToday, 0, 0.25, 0, 0.25},
        {"run task unreadable date", 1, 2, garbage, 0, 0.25, 0, 0},
    };
    for (const DayResetCase& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigBytes::Task t;
        t.trigger = c.trigger;
        t.repeat = c.repeat;
        t.lastDate = c.lastDate;
        t.fired = c.fired;
        t.runTime = c.runTime;
        // A default task follows the one under test, so an unreadable date that threw the parser
        // off would show up as a missing second task.
        ConfigBytes b = defaultsFile();
        b.data.chop(12); // M, transparency, topmost
        b.i32(2).task(t).task(ConfigBytes::Task{}).i32(0).i32(0);
        writeConfig(b.data);
        const auto o = load();
        ASSERT_EQ(o->tasks.size(), 2u) << "a task with any date is kept, and so is what follows";
        EXPECT_EQ(o->tasks[0]->fired, c.wantFired);
        EXPECT_DOUBLE_EQ(o->tasks[0]->runTime, c.wantRunTime);
        // Whatever the stored state, loading sets countBase to the load moment, the point from
        // which this run's time is counted.
        EXPECT_DOUBLE_EQ(o->tasks[0]->countBase, toDateTimeValue(kStart));
    }
}

// Trace: the first run goes from 10:00 to 10:30 and adds 30/1440 of a day. The 90 minutes until
// the second run starts at 12:00 are not counted. The second run lasts 15 minutes, giving 45/1440.
TEST_F(OptionTest, RunningTimeAddsUpOverRunsOfOneDay) {
    ConfigBytes::Task t;
    t.trigger = 1;
    t.repeat = 0;
    t.lastDate = kToday;
    ConfigBytes b = defaultsFile();
    b.data.chop(12);
    b.i32(1).task(t).i32(0).i32(0);
    writeConfig(b.data);

    {
        const auto firstRun = load();
        // now is moved inside the scope so the save on destruction sees half an hour of running.
        now = now.addSecs(30 * 60);
    }
    now = kStart.addSecs(2 * 3600);
    {
        const auto secondRun = load();
        EXPECT_NEAR(secondRun->tasks[0]->runTime, 30.0 / 1440, 1e-9);
        now = now.addSecs(15 * 60);
    }
    now = kStart.addSecs(5 * 3600);
    const auto o = load();
    EXPECT_NEAR(o->tasks[0]->runTime, 45.0 / 1440, 1e-9);
    // A repeat 0 task run on the same day keeps its lastDate, which is why its runTime was not
    // reset.
    EXPECT_EQ(fieldText(o->tasks[0]->lastDate), kToday);
}

// Two saves at one moment, ten minutes after loading, must add the ten minutes once: 10/1440, not
// 20/1440.
TEST_F(OptionTest, SavingTwiceDoesNotCountARunTwice) {
    ConfigBytes::Task t;
    t.trigger = 1;
    t.repeat = 3;
    ConfigBytes b = defaultsFile();
    b.data.chop(12);
    b.i32(1).task(t).i32(0).i32(0);
    writeConfig(b.data);
    const auto o = load();
    now = now.addSecs(600);
    o->SaveConfig();
    o->SaveConfig();
    EXPECT_NEAR(o->tasks[0]->runTime, 10.0 / 1440, 1e-9);
}

// Cases show the rule: F1 to F12 give 111 plus the number, a single letter or digit gives its
// character code, and anything else (F13, lowercase esc, Home) falls back to Esc's 27.
TEST_F(OptionTest, BossKeyCodes) {
    const struct {
        const char* name;
        int32_t code;
    } cases[] = {{"F10", 121}, {"F1", 112}, {"F12", 123}, {"Q", 81},   {"7", 55},
                 {"Esc", 27},  {"F13", 27}, {"esc", 27},  {"Home", 27}};
    for (const auto& c : cases) {
        const auto o = load();
        o->bossKeyName = QString::fromUtf8(c.name);
        // Assigning bossKeyName alone does not change the code; UpdateBossKeyCode recomputes it.
        o->UpdateBossKeyCode();
        EXPECT_EQ(o->bossKeyCode, c.code) << c.name;
    }
}

TEST_F(OptionTest, LyingLengthsAndCounts) {
    // Builds a file up to the boss key with a stored byte length that need not match the raw name
    // bytes appended after it.
    const auto withBossKeyLength = [](int32_t length, const QByteArray& name) {
        ConfigBytes b;
        b.passwordHeader(0, QString()).clock(8, 0, QStringLiteral("a,b,c"), 1);
        b.i32(0).i32(0).i32(0).i32(1).i32(0).i32(1).i32(length);
        b.data.append(name);
        return b;
    };
    {
        SCOPED_TRACE("a boss key name longer than 510 bytes is cut and the rest skipped");
        QByteArray name;
        // Each "Q\0" pair is one UTF-16 character, so 300 of them are 600 bytes against a declared
        // length of 600.
        for (int i = 0; i < 300; ++i)
            name.append("Q\0", 2);
        ConfigBytes b = withBossKeyLength(600, name);
        b.i32(1).i32(0).i32(0).i32(0).i32(0);
        writeConfig(b.data);
        const auto settings = load();
        const Option& o = *settings;
        // 510 bytes are kept, which is 255 characters; the other 90 bytes are skipped so altFlag
        // is read from the right offset.
        EXPECT_EQ(o.bossKeyName, QString(255, QLatin1Char('Q')));
        EXPECT_EQ(o.altFlag, 1) << "the fields after the name are read from the right place";
    }
    {
        SCOPED_TRACE("an empty stored name keeps Esc");
        ConfigBytes b = withBossKeyLength(0, QByteArray());
        b.i32(0).i32(1).i32(0).i32(0).i32(0);
        writeConfig(b.data);
        const auto settings = load();
        const Option& o = *settings;
        EXPECT_EQ(o.bossKeyName, QStringLiteral("Esc"));
        EXPECT_EQ(o.bossKeyCode, 27);
        EXPECT_EQ(o.ctrlFlag, 1);
    }
    {
        SCOPED_TRACE("a length past the end of the file reads what is there");
        // The length claims 400 bytes but only 2 follow, so the name is read from what is there:
        // "Z", code 90.
        writeConfig(withBossKeyLength(400, QByteArray("Z\0", 2)).data);
        const auto settings = load();
        const Option& o = *settings;
        EXPECT_EQ(o.bossKeyName, QStringLiteral("Z"));
        EXPECT_EQ(o.bossKeyCode, 90);
    }
    {
        SCOPED_TRACE("negative counts are zero");
        ConfigBytes b;
        b.passwordHeader(0, QString()).clock(8, 0, QStringLiteral("a,b,c"), 1).i32(-5);
        b.i32(0).i32(0).i32(0).i32(1).i32(1).bossKey(QStringLiteral("A"));
        // The -1 is the task count; it reads as zero and parsing continues, so the next value
        // lands in transparency.
        b.i32(0).i32(0).i32(-1).i32(1).i32(0);
        writeConfig(b.data);
        const auto settings = load();
        const Option& o = *settings;
        EXPECT_TRUE(o.extraClocks.empty());
        EXPECT_TRUE(o.tasks.empty());
        EXPECT_EQ(o.chimeMode, 1);
        EXPECT_EQ(o.bossKeyName, QStringLiteral("A"));
        EXPECT_EQ(o.transparency, 1);
    }
    {
        SCOPED_TRACE("a count larger than the file holds reads what is there");
        ConfigBytes b;
        // 0x7fffffff extra clocks are claimed but only two follow; the file then ends, so
        // chimeMode keeps its default of 2.
        b.passwordHeader(0, QString()).clock(8, 0, QStringLiteral("a,b,c"), 1).i32(0x7fffffff);
        b.clock(1, 0, QStringLiteral("x,y,z"), 3).clock(2, 0, QStringLiteral("x,y,w"), 4);
        writeConfig(b.data);
        const auto settings = load();
        const Option& o = *settings;
        ASSERT_EQ(o.extraClocks.size(), 2u);
        EXPECT_EQ(o.extraClocks[1]->face, 4);
        EXPECT_EQ(o.chimeMode, 2);
    }
}

TEST_F(OptionTest, TextsAreCutToTheirFields) {
    _RecordStruct task;
    // remindText holds 20 UTF-16 units; setFieldText returns false when the text had to be cut and
    // true when it fit.
    EXPECT_FALSE(setFieldText(task.remindText, QString(25, QLatin1Char('x'))));
    EXPECT_EQ(fieldText(task.remindText), QString(20, QLatin1Char('x')));
    EXPECT_TRUE(setFieldText(task.remindText, QStringLiteral("短")));
    EXPECT_EQ(fieldText(task.remindText), QStringLiteral("短"));
    EXPECT_EQ(task.remindText[1], 0) << "the rest of the field is zero-filled";

    // A character outside the BMP is never split at the cut.
    const QString emoji = QString(19, QLatin1Char('a')) + QString::fromUcs4(U"\U0001F600");
    // 19 units plus a surrogate pair make 21; a cut at 20 would split the pair, so the whole
    // character is dropped and 19 remain.
    setFieldText(task.remindText, emoji);
    EXPECT_EQ(fieldText(task.remindText), QString(19, QLatin1Char('a')));

    ClockRecord clock;
    // The third argument caps the text below the field's size: 150 characters become 99, followed
    // by a terminator at index 99.
    setFieldText(clock.city, QString(150, QLatin1Char('c')), 99);
    EXPECT_EQ(fieldText(clock.city).size(), 99);
    EXPECT_EQ(clock.city[99], 0);
}

TEST_F(OptionTest, SaveReplacesTheFileAtomically) {
    // Twelve bytes that are no valid settings file; saving must still produce a full 382-byte
    // file.
    writeConfig(QByteArray("old settings"));
    const auto o = load();
    ASSERT_TRUE(o->SaveConfig());
    EXPECT_EQ(readConfig().size(), 382);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("config.bin")});
}

TEST_F(OptionTest, SaveThatCannotWriteSaysSo) {
    // The home folder does not exist, so the save has nowhere to write and must report failure.
    Option o(dir.path() + QStringLiteral("/gone/"), [this] { return now; });
    EXPECT_FALSE(o.SaveConfig());
}
