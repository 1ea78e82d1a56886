#include "tasks/Scheduler.h"
#include "app/DateText.h"
#include "tasks/ScheduleText.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {
const QDate kMonday(2026, 12, 7);

QDateTime at(const QDate& day, int h, int m, int s = 0) {
    return QDateTime(day, QTime(h, m, s));
}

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
        actions.openReminder = [&](const _RecordStruct& t) {
            opened.emplace_back(now, fieldText(t.remindText));
        };
        actions.shutdownComputer = [&] { ++shutdowns; };
        actions.programExists = [&](const QString&) { return programThere; };
        actions.startProgram = [&](const _RecordStruct& t) {
            started.push_back(fieldText(t.programPath));
        };
        return RunSchedulerTick(tasks, now, actions);
    }
    void ticks(const QDateTime& from, const QDateTime& to) {
        for (QDateTime t = from; t < to; t = t.addSecs(30))
            tick(t);
    }
};

class Scheduler : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
};
} // namespace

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
    run.ticks(at(kMonday, 8, 7), at(kMonday, 23, 0));
    EXPECT_TRUE(run.opened.empty());
}

TEST_F(Scheduler, FiredTodayStaysFiredAfterARestart) {
    TickRecorder run;
    _RecordStruct t = clockTask("08:00:00", 5);
    t.fired = 1;
    setFieldText(t.lastDate, formatShortDate(kMonday));
    run.add(t);
    run.ticks(at(kMonday, 8, 2), at(kMonday, 8, 10));
    EXPECT_TRUE(run.opened.empty());
}

TEST_F(Scheduler, OnItsDateTaskIsClearedDailyButDueOnlyThen) {
    TickRecorder run;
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
    t.runTime = 30.0 / 1440; // half an hour from an earlier run today
    EXPECT_FALSE(IsTaskDue(t, start.addSecs(89 * 60)));
    EXPECT_TRUE(IsTaskDue(t, start.addSecs(90 * 60)));
    EXPECT_TRUE(IsTaskDue(t, start.addSecs(95 * 60)));
    EXPECT_FALSE(IsTaskDue(t, start.addSecs(95 * 60 + 1)));

    // Counting from now on, across days.
    _RecordStruct counting = runTask(3000, 5, RepeatForever);
    counting.countBase = toDateTimeValue(start);
    counting.runTime = 2990.0 / 1440;
    EXPECT_FALSE(IsTaskDue(counting, start.addSecs(9 * 60)));
    EXPECT_TRUE(IsTaskDue(counting, start.addSecs(10 * 60)));

    // Weekly and on-a-date running-time tasks need their day.
    _RecordStruct weekly = runTask(1, 5, RepeatWeekly);
    weekly.weekday = 2;
    weekly.countBase = toDateTimeValue(start);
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
    run.tick(at(kMonday, 8, 0));
    run.tick(at(kMonday, 8, 0, 30));
    EXPECT_TRUE(run.started.empty());
    EXPECT_EQ(run.tasks[0]->fired, 0);
    run.programThere = true;
    run.tick(at(kMonday, 8, 1));
    run.tick(at(kMonday, 8, 1, 30));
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
    EXPECT_TRUE(run.tick(at(kMonday, 8, 0)));
    ASSERT_EQ(run.opened.size(), 2u);
    EXPECT_EQ(run.opened[0].second, QStringLiteral("first"));
    EXPECT_EQ(run.opened[1].second, QStringLiteral("second"));
    EXPECT_EQ(run.shutdowns, 1);
    EXPECT_EQ(run.tasks[3]->fired, 0);
}

TEST_F(Scheduler, TicksFallOnTheHalfMinute) {
    EXPECT_EQ(msUntilNextTick(QTime(8, 0, 0)), 30100);
    EXPECT_EQ(msUntilNextTick(QTime(8, 0, 29, 900)), 200);
    EXPECT_EQ(msUntilNextTick(QTime(8, 0, 30, 100)), 30000);
    EXPECT_EQ(msUntilNextTick(QTime(23, 59, 59, 999)), 101);
}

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
    EXPECT_EQ(span(120), QStringLiteral("2小时,0分"));
    EXPECT_EQ(span(45), QStringLiteral("45分"));
    EXPECT_EQ(span(5256000), QStringLiteral("3650天,0小时,0分"));
}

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
