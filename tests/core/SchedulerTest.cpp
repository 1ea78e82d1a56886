/*
 * Exercises the reminder scheduler. IsTaskDue decides whether one task's window holds a given
 * moment, and RunSchedulerTick walks the task list once and carries out due tasks through the
 * TaskActions callbacks. FindMissedTasks reports windows that passed while no tick ran.
 * TickRecorder stands in for the application's timer: it feeds a tick every 30 s and logs what
 * each callback saw, so tests read firing times and order from its vectors. Tasks are plain
 * _RecordStruct values from clockTask and runTask, and their fired and lastDate fields carry state
 * from tick to tick.
 */
#include "tasks/Scheduler.h"
#include "app/DateText.h"
#include "tasks/ScheduleText.h"
#include "tasks/WallClockWatch.h"

#include <QLocale>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {
// This day is a Monday; the weekly cases rely on weekday 1 matching it.
const QDate kMonday(2026, 12, 7);

QDateTime at(const QDate& day, int h, int m, int s = 0) {
    return QDateTime(day, QTime(h, m, s));
}

// Builds a text reminder due at a time of day; time and date are stored as text (HH:mm:ss,
// yyyy/MM/dd), and grace is the window's length in minutes.
_RecordStruct clockTask(const char* time, int grace, int repeat = RepeatDaily, int weekday = 0,
                        const char* date = "") {
    _RecordStruct t;
    t.taskType = TaskText;
    t.triggerKind = TriggerClockTime;
    t.repeatKind = repeat;
    t.weekday = weekday;
    t.graceMinutes = grace;
    setFieldText(t.timeText, QString::fromLatin1(time));
    setFieldText(t.dateText, QString::fromLatin1(date));
    return t;
}

// Builds a text reminder due once runMinutes of counted running time have passed.
_RecordStruct runTask(int runMinutes, int grace, int repeat = RepeatDaily) {
    _RecordStruct t;
    t.taskType = TaskText;
    t.triggerKind = TriggerRunTime;
    t.repeatKind = repeat;
    t.runMinutes = runMinutes;
    t.graceMinutes = grace;
    return t;
}

// Runs ticks every 30 s over [from, to) and records when reminders opened.
struct TickRecorder {
    std::vector<std::unique_ptr<_RecordStruct>> tasks;
    std::vector<std::pair<QDateTime, QString>> opened;
    std::vector<QString> started;
    int shutdowns = 0;
    bool programThere = true;

    void add(const _RecordStruct& t) { tasks.push_back(std::make_unique<_RecordStruct>(t)); }
    bool tick(const QDateTime& now) {
        TaskActions actions;
        // The callback captures tick's now by reference, so each record carries the moment of the
        // tick that opened it.
        actions.openReminder = [&](const _RecordStruct& t) {
            opened.emplace_back(now, fieldText(t.remindText));
        };
        actions.shutdownComputer = [&] { ++shutdowns; };
        // programThere lets a test make the program look missing.
        actions.programExists = [&](const QString&) { return programThere; };
        actions.startProgram = [&](const _RecordStruct& t) {
            started.push_back(fieldText(t.programPath));
        };
        // The result is true when a shutdown task fired, as the shutdown test checks.
        return RunSchedulerTick(tasks, now, actions);
    }
    void ticks(const QDateTime& from, const QDateTime& to) {
        // The range is half-open: the end moment itself is not ticked.
        for (QDateTime t = from; t < to; t = t.addSecs(30))
            tick(t);
    }
};

class Scheduler : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
};
} // namespace

// The window runs from the set time to the set time plus grace, both ends included: for 08:00:00
// with grace 5, 08:05:00 is due and 08:05:01 is not. It never wraps past midnight, weekday 0 is
// Sunday, and an unreadable date or time is never due.
TEST_F(Scheduler, ClockTimeWindows) {
    const struct {
        const char* name;
        _RecordStruct task;
        QDateTime now;
        bool due;
    } cases[] = {
        {"at the set minute", clockTask("08:00:00", 5), at(kMonday, 8, 0), true},
        {"a second early", clockTask("08:00:00", 5), at(kMonday, 7, 59, 59), false},
        {"end of grace included", clockTask("08:00:00", 5), at(kMonday, 8, 5, 0), true},
        {"past grace", clockTask("08:00:00", 5), at(kMonday, 8, 5, 1), false},
        {"midnight task", clockTask("00:00:00", 3), at(kMonday, 0, 3, 0), true},
        {"late task, end of day", clockTask("23:59:00", 10), at(kMonday, 23, 59, 59), true},
        {"late task does not wrap", clockTask("23:59:00", 10), at(kMonday.addDays(1), 0, 5), false},
        {"weekly Monday on Monday", clockTask("08:00:00", 5, RepeatWeekly, 1), at(kMonday, 8, 1),
         true},
        {"weekly Monday on Sunday", clockTask("08:00:00", 5, RepeatWeekly, 1),
         at(kMonday.addDays(-1), 8, 1), false},
        {"weekly Sunday is 0", clockTask("08:00:00", 5, RepeatWeekly, 0),
         at(kMonday.addDays(-1), 8, 1), true},
        {"on its date", clockTask("08:00:00", 5, RepeatOnDate, 0, "2026/12/07"), at(kMonday, 8, 1),
         true},
        {"not on another date", clockTask("08:00:00", 5, RepeatOnDate, 0, "2026/12/08"),
         at(kMonday, 8, 1), false},
        {"unreadable date", clockTask("08:00:00", 5, RepeatOnDate, 0, "7.12.xx"), at(kMonday, 8, 1),
         false},
        {"unreadable time", clockTask("8 Uhr", 5), at(kMonday, 8, 1), false},
        {"unknown repeat kind", clockTask("08:00:00", 5, 3), at(kMonday, 8, 1), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsTaskDue(c.task, c.now), c.due) << c.name;
}

TEST_F(Scheduler, DailyTaskFiresOnceADay) {
    TickRecorder run;
    run.add(clockTask("08:00:00", 5));
    // Ticks run from 7:58 to 8:19:30; the 8:00:00 tick fires, and the later ticks inside the
    // window find the task already fired.
    run.ticks(at(kMonday, 7, 58), at(kMonday, 8, 20));
    ASSERT_EQ(run.opened.size(), 1u);
    EXPECT_EQ(run.opened[0].first, at(kMonday, 8, 0));
    run.ticks(at(kMonday.addDays(1), 7, 58), at(kMonday.addDays(1), 8, 20));
    ASSERT_EQ(run.opened.size(), 2u);
    EXPECT_EQ(run.opened[1].first, at(kMonday.addDays(1), 8, 0));
}

TEST_F(Scheduler, StartedAfterTheWindowNothingHappens) {
    TickRecorder run;
    run.add(clockTask("08:00:00", 5));
    // The first tick is at 8:07, after the window closed at 8:05, and the scheduler does not catch
    // up on its own.
    run.ticks(at(kMonday, 8, 7), at(kMonday, 23, 0));
    EXPECT_TRUE(run.opened.empty());
}

TEST_F(Scheduler, FiredTodayStaysFiredAfterARestart) {
    TickRecorder run;
    _RecordStruct t = clockTask("08:00:00", 5);
    t.fired = 1;
    // A fired flag with lastDate equal to the tick's day means the task already ran today.
    setFieldText(t.lastDate, formatShortDate(kMonday));
    run.add(t);
    run.ticks(at(kMonday, 8, 2), at(kMonday, 8, 10));
    EXPECT_TRUE(run.opened.empty());
}

TEST_F(Scheduler, OnItsDateTaskIsClearedDailyButDueOnlyThen) {
    TickRecorder run;
    // The date is two days after kMonday; four days are ticked and only that one opens a reminder.
    run.add(clockTask("08:00:00", 5, RepeatOnDate, 0, "2026/12/09"));
    for (int day = 0; day < 4; ++day)
        run.ticks(at(kMonday.addDays(day), 7, 59), at(kMonday.addDays(day), 8, 10));
    ASSERT_EQ(run.opened.size(), 1u);
    EXPECT_EQ(run.opened[0].first.date(), QDate(2026, 12, 9));
}

TEST_F(Scheduler, RunningTimeWindow) {
    const QDateTime start = at(kMonday, 9, 0);
    _RecordStruct t = runTask(120, 5);
    t.countBase = toDateTimeValue(start);
    // runTime is kept in days. With 30 minutes already counted, 90 more reach 120 and the task is
    // due; grace 5 keeps it due through 95 minutes exactly.
    t.runTime = 30.0 / 1440; // half an hour from an earlier run today
    EXPECT_FALSE(IsTaskDue(t, start.addSecs(89 * 60)));
    EXPECT_TRUE(IsTaskDue(t, start.addSecs(90 * 60)));
    EXPECT_TRUE(IsTaskDue(t, start.addSecs(95 * 60)));
    EXPECT_FALSE(IsTaskDue(t, start.addSecs(95 * 60 + 1)));

    // Counting from now on, across days.
    _RecordStruct counting = runTask(3000, 5, RepeatForever);
    counting.countBase = toDateTimeValue(start);
    // 2990 counted plus 10 minutes from countBase makes 3000, the target, even though it spans
    // more than two days.
    counting.runTime = 2990.0 / 1440;
    EXPECT_FALSE(IsTaskDue(counting, start.addSecs(9 * 60)));
    EXPECT_TRUE(IsTaskDue(counting, start.addSecs(10 * 60)));

    // Weekly and on-a-date running-time tasks need their day.
    _RecordStruct weekly = runTask(1, 5, RepeatWeekly);
    weekly.weekday = 2;
    weekly.countBase = toDateTimeValue(start);
    // Weekday 2 is Tuesday and the start is a Monday, so the task is not due until the weekday
    // matches.
    EXPECT_FALSE(IsTaskDue(weekly, start.addSecs(120)));
    weekly.weekday = 1;
    EXPECT_TRUE(IsTaskDue(weekly, start.addSecs(120)));
    _RecordStruct dated = runTask(1, 5, RepeatOnDate);
    dated.countBase = toDateTimeValue(start);
    setFieldText(dated.dateText, QStringLiteral("2026/12/07"));
    EXPECT_TRUE(IsTaskDue(dated, start.addSecs(120)));
    {
        // Written "yyyy/MM/dd" whatever the locale says.
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        EXPECT_TRUE(IsTaskDue(dated, start.addSecs(120)));
        QLocale::setDefault(QLocale::c());
    }
}

TEST_F(Scheduler, RunningTimeTaskFiresOnceUntilConfirmedAgain) {
    TickRecorder run;
    _RecordStruct t = runTask(1, 5);
    t.countBase = toDateTimeValue(at(kMonday, 9, 0));
    run.add(t);
    run.ticks(at(kMonday, 9, 0), at(kMonday, 9, 10));
    ASSERT_EQ(run.opened.size(), 1u);
    // One minute of counting from 9:00 makes the task due at the 9:01 tick.
    EXPECT_EQ(run.opened[0].first, at(kMonday, 9, 1));
    // A new day does not clear the fired flag of a running-time task.
    run.tasks[0]->countBase = toDateTimeValue(at(kMonday.addDays(1), 9, 0));
    run.tasks[0]->runTime = 0;
    run.ticks(at(kMonday.addDays(1), 9, 0), at(kMonday.addDays(1), 9, 10));
    EXPECT_EQ(run.opened.size(), 1u);
}

TEST_F(Scheduler, MissingProgramIsTriedAgainWhileDue) {
    TickRecorder run;
    _RecordStruct t = clockTask("08:00:00", 2);
    t.taskType = TaskProgram;
    setFieldText(t.programPath, QStringLiteral("/opt/tool"));
    run.add(t);
    run.programThere = false;
    // Both ticks fall inside the two-minute window; with the program missing, fired stays 0 so
    // each later tick tries again.
    run.tick(at(kMonday, 8, 0));
    run.tick(at(kMonday, 8, 0, 30));
    EXPECT_TRUE(run.started.empty());
    EXPECT_EQ(run.tasks[0]->fired, 0);
    run.programThere = true;
    run.tick(at(kMonday, 8, 1));
    run.tick(at(kMonday, 8, 1, 30));
    // Once the program is there, the 8:01 tick starts it and sets fired, so the 8:01:30 tick does
    // not start it again.
    EXPECT_EQ(run.started, std::vector<QString>{QStringLiteral("/opt/tool")});
}

TEST_F(Scheduler, SeveralDueOnOneTickFireInOrderAndShutdownStopsTheRest) {
    TickRecorder run;
    _RecordStruct a = clockTask("08:00:00", 5);
    setFieldText(a.remindText, QStringLiteral("first"));
    _RecordStruct b = a;
    setFieldText(b.remindText, QStringLiteral("second"));
    _RecordStruct off = clockTask("08:00:00", 5);
    off.taskType = TaskShutdown;
    _RecordStruct c = a;
    setFieldText(c.remindText, QStringLiteral("after the shutdown"));
    run.add(a);
    run.add(b);
    run.add(off);
    run.add(c);
    // Tasks are handled in list order on one tick; the shutdown makes tick return true and leaves
    // the task after it untouched.
    EXPECT_TRUE(run.tick(at(kMonday, 8, 0)));
    ASSERT_EQ(run.opened.size(), 2u);
    EXPECT_EQ(run.opened[0].second, QStringLiteral("first"));
    EXPECT_EQ(run.opened[1].second, QStringLiteral("second"));
    EXPECT_EQ(run.shutdowns, 1);
    EXPECT_EQ(run.tasks[3]->fired, 0);
}

TEST_F(Scheduler, DaylightSavingGapsAndOverlapsOnTheZonesWallClock) {
    // Ticks every 30 s across each transition night, with now given in the zone itself.
    const struct {
        const char* name;
        const char* zone;
        const char* set;
        QDateTime fromUtc;
        std::vector<QString> firedAt; // wall times of the zone
    } cases[] = {
        {"London, a minute in the skipped hour fires when the gap ends",
         "Europe/London",
         "01:30:00",
         QDateTime(QDate(2026, 3, 29), QTime(0, 0), Qt::UTC),
         {"02:00:00"}},
        {"London, the hour's first minute is skipped too",
         "Europe/London",
         "01:00:00",
         QDateTime(QDate(2026, 3, 29), QTime(0, 0), Qt::UTC),
         {"02:00:00"}},
        {"London, a minute after the gap is untouched",
         "Europe/London",
         "02:10:00",
         QDateTime(QDate(2026, 3, 29), QTime(0, 0), Qt::UTC),
         {"02:10:00"}},
        {"New York, in the gap",
         "America/New_York",
         "02:45:00",
         QDateTime(QDate(2026, 3, 8), QTime(6, 0), Qt::UTC),
         {"03:00:00"}},
        {"London, the repeated hour fires once",
         "Europe/London",
         "01:30:00",
         QDateTime(QDate(2026, 10, 25), QTime(0, 0), Qt::UTC),
         {"01:30:00"}},
        {"New York, the repeated hour fires once",
         "America/New_York",
         "01:15:00",
         QDateTime(QDate(2026, 11, 1), QTime(4, 30), Qt::UTC),
         {"01:15:00"}},
        {"Chatham, in the gap at 02:45",
         "Pacific/Chatham",
         "03:00:00",
         QDateTime(QDate(2026, 9, 26), QTime(13, 30), Qt::UTC),
         {"03:45:00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QTimeZone zone(c.zone);
        ASSERT_TRUE(zone.isValid());
        TickRecorder r;
        r.add(clockTask(c.set, 5));
        // Converting into the zone makes each tick's now carry that zone's wall time, which is
        // what the scheduler compares with the set time.
        const QDateTime from = c.fromUtc.toTimeZone(zone);
        // Three hours from the start span each transition in the table.
        r.ticks(from, from.addSecs(3 * 3600));
        std::vector<QString> fired;
        for (const auto& opened : r.opened)
            fired.push_back(opened.first.time().toString(QStringLiteral("hh:mm:ss")));
        EXPECT_EQ(fired, c.firedAt);
    }
}

TEST_F(Scheduler, TicksFallOnTheHalfMinute) {
    // Ticks land 100 ms after each half minute: from 8:00:00 the next is 8:00:30.100 (30100 ms);
    // from 8:00:30.100 exactly it is 8:01:00.100 (30000 ms); the day's last millisecond wraps to
    // 00:00:00.100 (101 ms).
    EXPECT_EQ(msUntilNextTick(QTime(8, 0, 0)), 30100);
    EXPECT_EQ(msUntilNextTick(QTime(8, 0, 29, 900)), 200);
    EXPECT_EQ(msUntilNextTick(QTime(8, 0, 30, 100)), 30000);
    EXPECT_EQ(msUntilNextTick(QTime(23, 59, 59, 999)), 101);
}

// Texts are built in Chinese: a weekday name after 每周, a date for on-a-date tasks, and
// running-time tasks add minutes and grace. A counting task shows its span, where 1500 minutes is
// 1天,1小时,0分; weekday 9 has no name and gives a bare 每周.
TEST_F(Scheduler, ScheduleTexts) {
    _RecordStruct weekly = clockTask("08:30:00", 5, RepeatWeekly, 1);
    _RecordStruct sunday = clockTask("08:30:00", 5, RepeatWeekly, 0);
    _RecordStruct dated = clockTask("08:30:00", 5, RepeatOnDate, 0, "2026/12/24");
    _RecordStruct daily = runTask(120, 5);
    _RecordStruct runWeekly = runTask(30, 2, RepeatWeekly);
    runWeekly.weekday = 6;
    _RecordStruct runDated = runTask(45, 1, RepeatOnDate);
    setFieldText(runDated.dateText, QStringLiteral("2026/12/24"));
    setFieldText(runDated.timeText, QStringLiteral("09:15:00"));
    _RecordStruct counting = runDated;
    counting.repeatKind = RepeatForever;
    counting.runMinutes = 1500;
    _RecordStruct odd = weekly;
    odd.weekday = 9;
    const struct {
        _RecordStruct task;
        const char* want;
    } cases[] = {
        {clockTask("08:30:00", 5), "每天 08:30:00"},
        {weekly, "每周一 08:30:00"},
        {sunday, "每周日 08:30:00"},
        {dated, "2026/12/24 08:30:00"},
        {daily, "每天 120分钟 有效范围：5分钟"},
        {runWeekly, "每周六 30分钟 有效范围：2分钟"},
        {runDated, "2026/12/24 09:15:00 45分钟 有效范围：1分钟"},
        {counting, "从2026/12/24 09:15:00累积计时:1天,1小时,0分 有效范围：1分钟"},
        {odd, "每周 08:30:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scheduleText(c.task), QString::fromUtf8(c.want));
    // Under an hour span shows minutes only; from an hour it shows hours and minutes, and days
    // once there are any: 5256000 minutes is exactly 3650 days.
    EXPECT_EQ(span(120), QStringLiteral("2小时,0分"));
    EXPECT_EQ(span(45), QStringLiteral("45分"));
    EXPECT_EQ(span(5256000), QStringLiteral("3650天,0小时,0分"));
}

// Single quotes keep text literally, double quotes allow backslash escapes, and a backslash
// outside quotes escapes the next character. Adjacent quoted parts join, so 'it''s' is its, and an
// empty quote pair is an empty argument. $HOME is not expanded, and an unterminated quote takes
// the rest of the text.
TEST(ProgramArguments, SplitAsAShellWould) {
    const struct {
        const char* text;
        QStringList want;
    } cases[] = {
        {"", {}},
        {"  -a   -b ", {QStringLiteral("-a"), QStringLiteral("-b")}},
        {"--title 'My Notes' file.txt",
         {QStringLiteral("--title"), QStringLiteral("My Notes"), QStringLiteral("file.txt")}},
        {R"(say "he said \"hi\"" 'it''s')",
         {QStringLiteral("say"), QStringLiteral("he said \"hi\""), QStringLiteral("its")}},
        {R"(a\ b c\\d)", {QStringLiteral("a b"), QStringLiteral("c\\d")}},
        {R"('' "")", {QString(), QString()}},
        {R"("$HOME" '\n')", {QStringLiteral("$HOME"), QStringLiteral("\\n")}},
        {"'unterminated quote", {QStringLiteral("unterminated quote")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitArguments(QString::fromUtf8(c.text)), c.want) << c.text;
}

namespace {
// Reduces each missed task to its index in the list and its due time to the minute, so cases
// compare plain values.
std::vector<std::pair<std::size_t, QString>> missedOf(const TickRecorder& r, const QDateTime& since,
                                                      const QDateTime& now) {
    std::vector<std::pair<std::size_t, QString>> found;
    for (const MissedTask& m : FindMissedTasks(r.tasks, since, now))
        found.emplace_back(m.index, m.due.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    return found;
}
} // namespace

// A window counts as missed only if all of it lies after since and it has closed by now. Cases
// show that a window partly watched or still open is not missed, and that only the latest
// occurrence of a repeating task is reported. They also show that running-time tasks and a clock
// set back report nothing.
TEST_F(Scheduler, MissedTasksAreThoseWhoseWholeWindowPassedUnwatched) {
    const QTimeZone shanghai("Asia/Shanghai");
    auto in = [&](const QDate& day, int h, int m, int s = 0) {
        return QDateTime(day, QTime(h, m, s), shanghai);
    };
    using Found = std::vector<std::pair<std::size_t, QString>>;
    const struct {
        const char* name;
        _RecordStruct task;
        QDateTime since, now;
        Found missed;
    } cases[] = {
        {"started after the window",
         clockTask("08:00:00", 5),
         in(kMonday, 7, 0),
         in(kMonday, 9, 0),
         {{0, "2026-12-07 08:00"}}},
        {"watched part of the window",
         clockTask("08:00:00", 5),
         in(kMonday, 8, 2),
         in(kMonday, 9, 0),
         {}},
        {"window still open", clockTask("08:00:00", 5), in(kMonday, 7, 0), in(kMonday, 8, 4), {}},
        {"window just over",
         clockTask("08:00:00", 5),
         in(kMonday, 7, 0),
         in(kMonday, 8, 5, 1),
         {{0, "2026-12-07 08:00"}}},
        {"days away: once, the latest",
         clockTask("08:00:00", 5),
         in(kMonday.addDays(-20), 7, 0),
         in(kMonday, 7, 0),
         {{0, "2026-12-06 08:00"}}},
        {"weekly on Friday",
         clockTask("20:00:00", 5, RepeatWeekly, 5),
         in(kMonday.addDays(-30), 0, 0),
         in(kMonday, 9, 0),
         {{0, "2026-12-04 20:00"}}},
        {"on its date",
         clockTask("08:00:00", 5, RepeatOnDate, 0, "2026/11/02"),
         in(kMonday.addDays(-60), 0, 0),
         in(kMonday, 9, 0),
         {{0, "2026-11-02 08:00"}}},
        {"its date was watched",
         clockTask("08:00:00", 5, RepeatOnDate, 0, "2026/11/02"),
         in(kMonday.addDays(-20), 0, 0),
         in(kMonday, 9, 0),
         {}},
        {"running-time tasks never", runTask(30, 5), in(kMonday, 7, 0), in(kMonday, 9, 0), {}},
        {"a clock set back misses nothing",
         clockTask("08:00:00", 5),
         in(kMonday, 9, 0),
         in(kMonday, 7, 0),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TickRecorder r;
        r.add(c.task);
        EXPECT_EQ(missedOf(r, c.since, c.now), c.missed);
    }
}

TEST_F(Scheduler, AMissedTaskThatFiredThatDayIsNotListedAndShutdownsAre) {
    const QTimeZone shanghai("Asia/Shanghai");
    TickRecorder r;
    r.add(clockTask("08:00:00", 5));
    _RecordStruct shutdown = clockTask("08:30:00", 5);
    shutdown.taskType = TaskShutdown;
    r.add(shutdown);
    // The first task fires on this tick, so its fired flag and lastDate mark it done for the day.
    r.tick(QDateTime(kMonday, QTime(8, 1), shanghai)); // the first fires at 08:01
    // The span from 7:02 to 10:00 covers both windows, but only the shutdown at index 1, which
    // never ran, is listed.
    EXPECT_EQ(missedOf(r, QDateTime(kMonday, QTime(8, 2), shanghai).addSecs(-3600),
                       QDateTime(kMonday, QTime(10, 0), shanghai)),
              (std::vector<std::pair<std::size_t, QString>>{{1, "2026-12-07 08:30"}}));
}

TEST_F(Scheduler, AMissedMinuteInTheSkippedHourIsDueWhenTheGapEnds) {
    const QTimeZone london("Europe/London");
    TickRecorder r;
    r.add(clockTask("01:30:00", 5));
    const QDate spring(2026, 3, 29);
    // The 01:30 set time falls in the skipped hour, so the missed occurrence is dated 02:00, when
    // the gap ends.
    EXPECT_EQ(
        missedOf(r, QDateTime(spring, QTime(0, 0), london), QDateTime(spring, QTime(3, 0), london)),
        (std::vector<std::pair<std::size_t, QString>>{{0, "2026-03-29 02:00"}}));
}

// Check takes the wall time and a monotonic millisecond count, and compares how far each moved
// since the last call.
TEST(ClockJumpCheck, TellsSleepAndClockChangesFromOrdinaryTicks) {
    const QDateTime t0(QDate(2026, 12, 7), QTime(8, 0), Qt::UTC);
    ClockJumpCheck check;
    EXPECT_FALSE(check.Check(t0, 1000)) << "the first tick";
    EXPECT_FALSE(check.Check(t0.addSecs(30), 31000)) << "an ordinary tick";
    // 32 s of wall clock against 30 s of running is a small lag, not a jump.
    EXPECT_FALSE(check.Check(t0.addSecs(62), 61000)) << "a late timer is no jump";
    // Twenty minutes on the wall clock, thirty seconds of running: a jump or a sleep.
    const std::optional<QDateTime> jumped = check.Check(t0.addSecs(62 + 1200), 91000);
    ASSERT_TRUE(jumped);
    EXPECT_EQ(*jumped, t0.addSecs(62));
    // The wall clock going back while 30 s ran also counts as a jump.
    EXPECT_TRUE(check.Check(t0, 121000)) << "set back";
    EXPECT_FALSE(check.Check(t0.addSecs(30), 151000));
}

TEST(WallClockAlarm, ArmsARealtimeTimerThatIsCancelledWhenTheClockIsSet) {
    // Setting the real clock is no test's business; this only shows the timer is in place.
    WallClockAlarm alarm;
    // Only that arming the timer succeeded is checked.
    EXPECT_TRUE(alarm.IsWatching());
}

TEST_F(Scheduler, EachFiringIsToldBeforeItsEffectAndTheDaysRenewalToo) {
    std::vector<std::unique_ptr<_RecordStruct>> tasks;
    for (int type : {TaskText, TaskProgram, TaskShutdown}) {
        tasks.push_back(std::make_unique<_RecordStruct>(clockTask("08:00:00", 5)));
        tasks.back()->taskType = type;
        // lastDate is set to the tick's day so the first tick fires tasks instead of renewing
        // them.
        setFieldText(tasks.back()->lastDate, formatShortDate(kMonday));
    }
    // What each call saw: a change told, with the fired flags then, or an effect.
    std::vector<QString> log;
    // Renders each task's fired flag in list order, such as 110 when the first two have fired.
    const auto flags = [&] {
        QString f;
        for (const auto& t : tasks)
            f += QString::number(t->fired);
        return f;
    };
    TaskActions actions;
    actions.changed = [&](bool firing) {
        log.push_back((firing ? QStringLiteral("fired ") : QStringLiteral("renewed ")) + flags());
    };
    actions.openReminder = [&](const _RecordStruct&) { log.push_back(QStringLiteral("reminder")); };
    actions.programExists = [](const QString&) { return true; };
    actions.startProgram = [&](const _RecordStruct&) { log.push_back(QStringLiteral("program")); };
    actions.shutdownComputer = [&] { log.push_back(QStringLiteral("shutdown")); };

    // At 8:00:30 each task's flag is set and changed(true) is called before its effect runs, so a
    // saved state never misses a firing whose effect happened.
    EXPECT_TRUE(RunSchedulerTick(tasks, at(kMonday, 8, 0, 30), actions));
    const std::vector<QString> fired = {QStringLiteral("fired 100"), QStringLiteral("reminder"),
                                        QStringLiteral("fired 110"), QStringLiteral("program"),
                                        QStringLiteral("fired 111"), QStringLiteral("shutdown")};
    EXPECT_EQ(log, fired);

    log.clear();
    // Every task already fired today, so nothing runs, changed is not called and no shutdown is
    // reported.
    EXPECT_FALSE(RunSchedulerTick(tasks, at(kMonday, 8, 1), actions));
    EXPECT_TRUE(log.empty()) << "nothing changed, nothing told";

    // The next day's first tick renews each task's day: a change to keep.
    EXPECT_FALSE(RunSchedulerTick(tasks, at(kMonday.addDays(1), 0, 0, 0), actions));
    const std::vector<QString> renewed = {QStringLiteral("renewed 011"),
                                          QStringLiteral("renewed 001"),
                                          QStringLiteral("renewed 000")};
    EXPECT_EQ(log, renewed);
}
