// 显示农历 in config.bin's second reserved word, lunar yearly reminders in a task record's
// reserved bytes, their schedule text and how their date moves on. Lunar dates are those of
// the published calendar (python3-lunardate and the lunar command give the same).

#include "app/DateText.h"
#include "app/DisplayChoices.h"
#include "app/Option.h"
#include "calendar/ChineseCalendar.h"
#include "tasks/LunarRepeat.h"
#include "tasks/ScheduleText.h"
#include "tasks/Scheduler.h"
#include "tasks/TaskEditing.h"
#include "tests/core/ConfigBytes.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QLocale>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Reserved word 2 is the third word after the local clock: the 108-byte header and 220-byte clock,
// then the extra-clock count and one more word, give 336.
constexpr int kReservedWord2Offset = 108 + 220 + 4 + 4;
// A file with no tasks is 382 bytes and ends with two words, so task records start at 374: 108 +
// 220 + 24 + 10 for the Esc boss key + 12.
constexpr int kFirstTaskOffset = 382 - 8;

QDateTime at(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// Builds a clock-time text task due once on `date`, with a five-minute window, and writes the
// lunar month, day and leap flag into reserved2.
_RecordStruct lunarTask(int month, int day, bool leap, const QString& date,
                        const char* time = "08:00:00") {
    _RecordStruct t;
    t.taskType = TaskText;
    t.triggerKind = TriggerClockTime;
    t.repeatKind = RepeatOnDate;
    t.graceMinutes = 5;
    setFieldText(t.remindText, QStringLiteral("拜月"));
    setFieldText(t.timeText, QString::fromLatin1(time));
    setFieldText(t.dateText, date);
    LunarRepeat{month, day, leap}.encode(t.reserved2);
    return t;
}

QByteArray bytesOf(const uint8_t (&b)[12]) {
    return QByteArray(reinterpret_cast<const char*>(b), 12);
}

class LunarTask : public ::testing::Test {
protected:
    // The C locale gives the yyyy/MM/dd date texts that the tasks and expected strings below are
    // written in.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }

    // A config.bin with these tasks and reserved word 2, loaded and written back.
    QByteArray roundTrip(int32_t word2, const std::vector<ConfigBytes::Task>& tasks,
                         const std::function<void(Option&)>& change = {}) {
        ConfigBytes b;
        b.passwordHeader(0, QString()).clock(8, 0, QStringLiteral("亚洲,中国,Guangzhou 广州"), 5);
        // After the local clock come six words, the third being word2, then the boss key. The next
        // three words end with the task count.
        b.i32(0).i32(0).i32(word2).i32(1).i32(0).i32(2).bossKey(QStringLiteral("Esc"));
        b.i32(0).i32(0).i32(int32_t(tasks.size()));
        for (const auto& t : tasks)
            b.task(t);
        b.i32(0).i32(0);
        const QString path = dir.path() + QStringLiteral("/config.bin");
        {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(b.data);
        }
        {
            // The clock is fixed at 2026-09-20 10:00, before every task's date, so loading fires
            // and moves nothing.
            Option o(dir.path() + QLatin1Char('/'), [] { return at(2026, 9, 20, 10, 0); });
            EXPECT_EQ(o.reservedWord2, word2);
            // The optional change runs on the loaded settings before the Option goes out of scope,
            // and the file is read only after that. So `written` is what the Option left on disk.
            if (change)
                change(o);
        }
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        written = f.readAll();
        prepared = b.data;
        return written;
    }
    int32_t writtenWord2() const {
        int32_t w = 0;
        // The word is copied out at its file offset in host byte order, which is the little-endian
        // order ConfigBytes wrote.
        std::memcpy(&w, written.constData() + kReservedWord2Offset, 4);
        return w;
    }
    QByteArray writtenReserved(int task) const {
        // Task i starts at 374 + 880 × i, and its reserved bytes sit at 868..879 within the
        // record.
        return written.mid(kFirstTaskOffset + 880 * task + 868, 12);
    }

    ScratchDir dir;
    QByteArray prepared, written;
};
} // namespace

TEST(DisplayChoicesWord, DecodesOnlyItsOwnWords) {
    // A zero word decodes to the default choices, so files whose word is zero read as all off.
    EXPECT_EQ(DisplayChoices::decode(0), DisplayChoices{}) << "files from before: off";
    for (bool on : {false, true}) {
        const DisplayChoices d{on};
        EXPECT_EQ(DisplayChoices::decode(d.toWord()), d);
    }
    EXPECT_EQ(DisplayChoices{true}.toWord(), 0x44000001);
    // Another tag (quiet hours' 0x51), unknown bits, anything else: not ours, and off.
    for (int32_t stray : {0x51400000 | 420, 0x44000002, 0x44800001, 0x12345678, -1, 1}) {
        EXPECT_FALSE(DisplayChoices::decode(stray).has_value()) << std::hex << stray;
        EXPECT_FALSE(DisplayChoices::fromWord(stray).lunarDayLine) << std::hex << stray;
        // storedWord leaves a foreign word in place while the choice stays off, and writes its own
        // word only when the choice is turned on.
        EXPECT_EQ(DisplayChoices::storedWord(stray, DisplayChoices{}), stray)
            << "a word we cannot read is kept while the choice stays off";
    }
    EXPECT_EQ(DisplayChoices::storedWord(0x12345678, DisplayChoices{true}), 0x44000001);
    // A word of ours is kept as ours even when the choice is switched off, with the low bit
    // cleared.
    EXPECT_EQ(DisplayChoices::storedWord(0x44000001, DisplayChoices{false}), 0x44000000);
    EXPECT_EQ(DisplayChoices::storedWord(0, DisplayChoices{false}), 0);
}

TEST_F(LunarTask, ReservedWordTwoGoesBackAsItCame) {
    for (int32_t word : {0, 0x44000001, 0x44000000, 0x7EADBEEF}) {
        // Each of these words, ours or not, leaves the file byte-for-byte as it came.
        roundTrip(word, {});
        EXPECT_EQ(written, prepared) << std::hex << word;
    }
    roundTrip(0x7EADBEEF, {}, [](Option& o) {
        // Turning the choice on over a foreign word replaces the word with the encoded choice.
        o.reservedWord2 = DisplayChoices::storedWord(o.reservedWord2, DisplayChoices{true});
    });
    EXPECT_EQ(writtenWord2(), 0x44000001);
}

TEST(LunarRepeatBytes, EncodeAndDecode) {
    for (const LunarRepeat& r : {LunarRepeat{8, 15, false}, LunarRepeat{6, 30, true},
                                 LunarRepeat{12, 30, false}, LunarRepeat{1, 1, false}}) {
        uint8_t bytes[12];
        // The array is prefilled with 0x55, so a round trip passes only if encode writes all
        // twelve bytes.
        std::memset(bytes, 0x55, sizeof(bytes));
        r.encode(bytes);
        EXPECT_EQ(LunarRepeat::decode(bytes), r) << r.text().toStdString();
    }
    uint8_t bytes[12];
    LunarRepeat{8, 15, false}.encode(bytes);
    // Pins the exact twelve bytes produced for month 8, day 15, not leap.
    EXPECT_EQ(bytesOf(bytes), QByteArray("\xA7\x4C\x08\x0F\x00\x00\x00\x00\x00\x00\x00\x00", 12));
}

TEST(LunarRepeatBytes, StrayBytesAreNotALunarDate) {
    const struct {
        const char* name;
        int index;
        uint8_t value;
    } cases[] = {
        {"no tag", 0, 0x00},   {"other tag", 1, 0x4D}, {"month 0", 2, 0},
        {"month 13", 2, 13},   {"day 0", 3, 0},        {"day 31", 3, 31},
        {"leap flag 2", 4, 2}, {"byte 5 used", 5, 1},  {"last byte used", 11, 0xFF},
    };
    for (const auto& c : cases) {
        uint8_t bytes[12];
        LunarRepeat{8, 15, false}.encode(bytes);
        // Each case spoils one byte of a valid encoding, as its name says, and decode must then
        // refuse the whole record.
        bytes[c.index] = c.value;
        EXPECT_FALSE(LunarRepeat::decode(bytes).has_value()) << c.name;
    }
    const uint8_t zeros[12] = {};
    EXPECT_FALSE(LunarRepeat::decode(zeros).has_value()) << "every older task";

    // Only a clock-time task on one date repeats on a lunar date.
    _RecordStruct daily = lunarTask(8, 15, false, QStringLiteral("2026/09/25"));
    // LunarRepeat::of needs the lunar bytes together with a clock-time trigger and a one-date
    // repeat; other repeat kinds or run-time triggers give nothing.
    EXPECT_TRUE(LunarRepeat::of(daily).has_value());
    daily.repeatKind = RepeatDaily;
    EXPECT_FALSE(LunarRepeat::of(daily).has_value());
    _RecordStruct running = lunarTask(8, 15, false, QStringLiteral("2026/09/25"));
    running.triggerKind = TriggerRunTime;
    EXPECT_FALSE(LunarRepeat::of(running).has_value());
}

TEST_F(LunarTask, RecordBytesGoBackAsTheyCame) {
    ConfigBytes::Task lunar;
    lunar.repeat = RepeatOnDate;
    lunar.date = QStringLiteral("2026/09/25");
    lunar.lastDate = QStringLiteral("2026/09/20");
    // Five bytes are given, and ConfigBytes pads them with zeros to the full twelve, the same as a
    // full valid encoding.
    lunar.reserved = QByteArray("\xA7\x4C\x08\x0F\x00", 5);
    ConfigBytes::Task stray = lunar;
    // Only the last byte differs from a valid encoding, which is enough for decode to reject the
    // record.
    stray.reserved = QByteArray("\xA7\x4C\x08\x0F\x00\x00\x00\x00\x00\x00\x00\x09", 12);
    ConfigBytes::Task junk = lunar;
    junk.reserved = QByteArray("junk bytes!!", 12);

    std::vector<QString> schedules;
    roundTrip(0, {lunar, stray, junk}, [&](Option& o) {
        for (const auto& t : o.tasks)
            schedules.push_back(scheduleText(*t));
    });
    // Loading and saving keep all three records byte-for-byte, including the bytes that are not a
    // lunar date.
    EXPECT_EQ(written, prepared);
    EXPECT_EQ(writtenReserved(0),
              QByteArray("\xA7\x4C\x08\x0F\x00\x00\x00\x00\x00\x00\x00\x00", 12));
    EXPECT_EQ(writtenReserved(2), QByteArray("junk bytes!!"));
    ASSERT_EQ(schedules.size(), 3u);
    EXPECT_EQ(schedules[0], QStringLiteral("每年农历八月十五 08:00:00"));
    // A record whose bytes do not decode is shown as an ordinary one-date task.
    EXPECT_EQ(schedules[1], QStringLiteral("2026/09/25 08:00:00")) << "not ours: a one-off";
    EXPECT_EQ(schedules[2], QStringLiteral("2026/09/25 08:00:00"));
}

TEST(LunarSchedule, TextsEverywhereTheScheduleShows) {
    _RecordStruct leap = lunarTask(6, 30, true, QStringLiteral("2025/08/23"), "21:30:00");
    _RecordStruct weekly = lunarTask(8, 15, false, QStringLiteral("2026/09/25"));
    // The lunar bytes stay in place, but a weekly repeat ignores them and shows a weekly schedule.
    weekly.repeatKind = RepeatWeekly;
    weekly.weekday = 5;
    const struct {
        _RecordStruct task;
        const char16_t* want;
    } cases[] = {
        {lunarTask(8, 15, false, QStringLiteral("2026/09/25")), u"每年农历八月十五 08:00:00"},
        {leap, u"每年农历闰六月三十 21:30:00"},
        {lunarTask(12, 30, false, QStringLiteral("2027/02/05")), u"每年农历腊月三十 08:00:00"},
        {lunarTask(1, 1, false, QStringLiteral("2027/02/06")), u"每年农历正月初一 08:00:00"},
        {weekly, u"每周五 08:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scheduleText(c.task), QString::fromUtf16(c.want));
        // The detail text and the list row text agree for every case.
        EXPECT_EQ(rowScheduleText(c.task), QString::fromUtf16(c.want));
    }
}

// The scheduler over a list, with the moment given.
struct LunarTicks {
    std::vector<std::unique_ptr<_RecordStruct>> tasks;
    std::vector<QDateTime> opened;
    bool programThere = true;

    _RecordStruct& add(const _RecordStruct& t) {
        tasks.push_back(std::make_unique<_RecordStruct>(t));
        return *tasks.back();
    }
    void tick(const QDateTime& now) {
        TaskActions actions;
        // Both reminders and programs record the moment they ran in `opened`, so one count covers
        // either task type.
        actions.openReminder = [&](const _RecordStruct&) { opened.push_back(now); };
        actions.shutdownComputer = [] {};
        // programThere decides whether a program task's program exists, letting a test hold a
        // program task back.
        actions.programExists = [&](const QString&) { return programThere; };
        actions.startProgram = [&](const _RecordStruct&) { opened.push_back(now); };
        RunSchedulerTick(tasks, now, actions);
    }
    QString date(std::size_t i = 0) const { return fieldText(tasks[i]->dateText); }
};

TEST_F(LunarTask, FiringMovesTheDateToNextYearsDay) {
    const struct {
        const char* name;
        LunarRepeat lunar;
        QDate due;
        QDate next;
    } cases[] = {
        {"中秋", {8, 15, false}, QDate(2026, 9, 25), QDate(2027, 9, 15)},
        {"七月三十, next 七月 has 29 days", {7, 30, false}, QDate(2025, 9, 21), QDate(2026, 9, 10)},
        {"腊月三十 falls on 除夕, 廿九", {12, 30, false}, QDate(2026, 2, 16), QDate(2027, 2, 5)},
        {"闰六月, next year has none", {6, 15, true}, QDate(2025, 8, 8), QDate(2026, 7, 28)},
        {"闰二月 kept in a year that has it", {2, 1, true}, QDate(2022, 3, 3), QDate(2023, 3, 22)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LunarTicks r;
        r.add(lunarTask(c.lunar.month, c.lunar.day, c.lunar.leap, formatShortDate(c.due)));
        // Half a minute before its time, the task neither opens nor moves its date.
        r.tick(QDateTime(c.due, QTime(7, 59, 30)));
        EXPECT_TRUE(r.opened.empty());
        EXPECT_EQ(r.date(), formatShortDate(c.due)) << "not before it fires";
        // At the due moment it opens once, and its date moves to next year's day of the same lunar
        // month and day.
        r.tick(QDateTime(c.due, QTime(8, 0, 0)));
        ASSERT_EQ(r.opened.size(), 1u);
        EXPECT_EQ(r.date(), formatShortDate(c.next));
        EXPECT_EQ(r.tasks[0]->fired, 1);
        // The rest of the window, and the next day, fire nothing more.
        r.tick(QDateTime(c.due, QTime(8, 3, 0)));
        r.tick(QDateTime(c.due.addDays(1), QTime(8, 0, 0)));
        EXPECT_EQ(r.opened.size(), 1u);
        EXPECT_EQ(r.date(), formatShortDate(c.next));
        // And it comes again on that day.
        r.tick(QDateTime(c.next, QTime(8, 1, 0)));
        EXPECT_EQ(r.opened.size(), 2u);
    }
}

TEST_F(LunarTask, OnlyTheirOwnDatesMove) {
    LunarTicks r;
    _RecordStruct plain = lunarTask(8, 15, false, QStringLiteral("2026/09/25"));
    // With zeroed reserved bytes the task is a plain one-off, and its date stays after firing.
    std::memset(plain.reserved2, 0, sizeof(plain.reserved2));
    r.add(plain);
    _RecordStruct program = lunarTask(8, 15, false, QStringLiteral("2026/09/25"));
    program.taskType = TaskProgram;
    r.add(program);
    r.programThere = false;
    r.tick(at(2026, 9, 25, 8, 0));
    EXPECT_EQ(r.date(0), QStringLiteral("2026/09/25")) << "a one-off task keeps its date";
    // A program that does not exist yet keeps the task unfired and its date unmoved, so the next
    // tick in the window tries again.
    EXPECT_EQ(r.date(1), QStringLiteral("2026/09/25"))
        << "a program not there yet is tried again in its window";
    r.programThere = true;
    r.tick(at(2026, 9, 25, 8, 2));
    // Once the program is present, two minutes into the window, the task fires and moves to 2027's
    // 中秋.
    EXPECT_EQ(r.date(1), QStringLiteral("2027/09/15"));
}

TEST_F(LunarTask, MissedTasksMoveToTheirNextDay) {
    const struct {
        const char* name;
        QDateTime since, now;
        QString want;
    } cases[] = {
        {"missed on its day, seen later that day", at(2026, 9, 24, 22, 0), at(2026, 9, 25, 12, 0),
         QStringLiteral("2027/09/15")},
        {"seen days later", at(2026, 9, 24, 22, 0), at(2026, 10, 2, 9, 0),
         QStringLiteral("2027/09/15")},
        {"away past the next one too", at(2026, 9, 24, 22, 0), at(2027, 9, 20, 9, 0),
         QStringLiteral("2028/10/03")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LunarTicks r;
        r.add(lunarTask(8, 15, false, QStringLiteral("2026/09/25")));
        // The missed 8:00 occurrence between `since` and `now` is listed with its due moment.
        const std::vector<MissedTask> missed = FindMissedTasks(r.tasks, c.since, c.now);
        ASSERT_EQ(missed.size(), 1u);
        EXPECT_EQ(missed[0].due, at(2026, 9, 25, 8, 0));
        // The date moves to the first occurrence after now's date. In the third case, 2027/09/15
        // is already past on 2027-09-20, so 2028/10/03 is next.
        MoveMissedLunarTasks(r.tasks, missed, c.now.date());
        EXPECT_EQ(r.date(), c.want);
        // After the move the task is no longer missed in the same span, so it is listed only once.
        EXPECT_TRUE(FindMissedTasks(r.tasks, c.since, c.now).empty()) << "listed once";
    }
}

TEST_F(LunarTask, ADayThatWentByUnwatchedIsNotLeftBehind) {
    LunarTicks r;
    r.add(lunarTask(8, 15, false, QStringLiteral("2026/09/25")));
    // The first tick comes half a minute into the next day, so the date still moves on to next
    // year, without a late firing.
    r.tick(at(2026, 9, 26, 0, 0, 30));
    EXPECT_EQ(r.date(), QStringLiteral("2027/09/15"));
    EXPECT_TRUE(r.opened.empty()) << "nothing fires late from the tick";
}

// The calendar ends on 2099-12-31: 中秋 2099 (09-29) is a 八月十五 task's last day, 冬月初一
// 2099 is 12-12 and 冬月二十 is 12-31 (as the published calendar has them). A task that ran out
// keeps its last date, so the list says that it will not come again.
TEST_F(LunarTask, PastTheCalendarTheTaskListSaysSo) {
    // The suffix marks a lunar task whose next occurrence lies past the calendar's end.
    const QString out = QStringLiteral(" (超出日历范围)");
    LunarTicks r;
    r.add(lunarTask(8, 15, false, QStringLiteral("2099/09/29")));
    // Each row ticks the scheduler at `now` first, then renders the list text as of that moment.
    const auto row = [&](const QDateTime& now) {
        r.tick(now);
        return rowScheduleText(*r.tasks[0], now);
    };
    const QString mid = QStringLiteral("每年农历八月十五 08:00:00");
    EXPECT_EQ(row(at(2099, 9, 29, 7, 59, 30)), mid);
    // The task fires on its last day but has no later date, so it keeps its date and the row gains
    // the suffix.
    EXPECT_EQ(row(at(2099, 9, 29, 8, 0)), mid + out) << "fired on its last day";
    EXPECT_EQ(r.opened.size(), 1u);
    EXPECT_EQ(r.date(), QStringLiteral("2099/09/29"));
    EXPECT_EQ(row(at(2099, 9, 29, 8, 3)), mid + out);
    EXPECT_EQ(row(at(2099, 12, 31, 23, 59)), mid + out);
    EXPECT_EQ(row(at(2100, 3, 1, 12, 0)), mid + out);
    // Without a moment, the text carries no suffix.
    EXPECT_EQ(rowScheduleText(*r.tasks[0]), mid) << "the missed-tasks window's text";
    EXPECT_EQ(scheduleText(*r.tasks[0]), mid) << "the reminder window's text";

    _RecordStruct oneOff = lunarTask(8, 15, false, QStringLiteral("2099/09/29"));
    std::memset(oneOff.reserved2, 0, sizeof(oneOff.reserved2));
    // These two have no lunar bytes, so they show their plain schedules even past the calendar's
    // end.
    _RecordStruct daily = oneOff;
    daily.repeatKind = RepeatDaily;
    // Fired in 2026 and already moved to 2027, this task is not past the calendar.
    _RecordStruct fired2026 = lunarTask(8, 15, false, QStringLiteral("2027/09/15"));
    fired2026.fired = 1;
    setFieldText(fired2026.lastDate, QStringLiteral("2026/09/25"));
    const struct {
        const char* name;
        _RecordStruct task;
        QDateTime now;
        const char16_t* want;
    } cases[] = {
        {"went by unwatched", lunarTask(11, 1, false, QStringLiteral("2099/12/12")),
         at(2099, 12, 20, 12, 0), u"每年农历冬月初一 08:00:00 (超出日历范围)"},
        {"the calendar's last day, to come", lunarTask(11, 20, false, QStringLiteral("2099/12/31")),
         at(2099, 12, 20, 12, 0), u"每年农历冬月二十 08:00:00"},
        {"its window open", lunarTask(11, 20, false, QStringLiteral("2099/12/31")),
         at(2099, 12, 31, 8, 4), u"每年农历冬月二十 08:00:00"},
        {"its window over", lunarTask(11, 20, false, QStringLiteral("2099/12/31")),
         at(2099, 12, 31, 8, 6), u"每年农历冬月二十 08:00:00 (超出日历范围)"},
        {"fired in 2026, next in 2027", fired2026, at(2026, 9, 25, 8, 1),
         u"每年农历八月十五 08:00:00"},
        {"a one-off date is no lunar task", oneOff, at(2100, 1, 1, 9, 0), u"2099/09/29 08:00:00"},
        {"daily", daily, at(2100, 1, 1, 9, 0), u"每天 08:00:00"},
    };
    // The suffix appears only when the task's date has gone by, or its window is over, with no
    // later lunar date to move to.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rowScheduleText(c.task, c.now), QString::fromUtf16(c.want));
    }
}

TEST_F(LunarTask, TheEditorDatesItOnTheFirstOccurrenceStillAhead) {
    const struct {
        const char* name;
        QDateTime now;
        QTime set;
        QString want;
    } cases[] = {
        {"before its day", at(2026, 9, 1, 12, 0), QTime(8, 0), QStringLiteral("2026/09/25")},
        {"on its day, before the time", at(2026, 9, 25, 7, 0), QTime(8, 0),
         QStringLiteral("2026/09/25")},
        {"inside the window", at(2026, 9, 25, 8, 4), QTime(8, 0), QStringLiteral("2026/09/25")},
        {"window over", at(2026, 9, 25, 8, 6), QTime(8, 0), QStringLiteral("2027/09/15")},
        {"the day after", at(2026, 9, 26, 7, 0), QTime(8, 0), QStringLiteral("2027/09/15")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorChoice choice;
        choice.clockTime = true;
        choice.clockRepeat = RepeatOnDate;
        // For a lunar choice the date comes from the next lunar occurrence, not from the date
        // picker.
        choice.clockDate = QDate(2030, 1, 1); // the hidden date picker's: not used
        choice.setTime = c.set;
        choice.graceMinutes = 5;
        choice.lunar = LunarRepeat{8, 15, false};
        // With a 5-minute window, 8:04 on the day still counts as ahead and 8:06 does not, which
        // moves the date to 2027/09/15.
        const _RecordStruct t = confirmedTask(_RecordStruct{}, choice, c.now);
        EXPECT_EQ(t.repeatKind, RepeatOnDate);
        EXPECT_EQ(fieldText(t.dateText), c.want);
        EXPECT_EQ(LunarRepeat::of(t), choice.lunar);
    }
}

TEST_F(LunarTask, EditingAwayFromLunarClearsOnlyOurBytes) {
    EditorChoice daily;
    daily.clockTime = true;
    daily.clockRepeat = RepeatDaily;
    daily.setTime = QTime(8, 0);
    const QDateTime now = at(2026, 9, 1, 12, 0);

    const _RecordStruct was = lunarTask(8, 15, false, QStringLiteral("2026/09/25"));
    const _RecordStruct t = confirmedTask(was, daily, now);
    // Leaving the lunar repeat clears the reserved bytes it had written.
    EXPECT_EQ(bytesOf(t.reserved2), QByteArray(12, '\0'));

    _RecordStruct foreign = was;
    std::memcpy(foreign.reserved2, "someone else", 12);
    // Bytes that do not decode as a lunar date are kept, whether the task becomes daily or a
    // one-date task.
    EXPECT_EQ(bytesOf(confirmedTask(foreign, daily, now).reserved2), QByteArray("someone else"));
    EditorChoice dated = daily;
    dated.clockRepeat = RepeatOnDate;
    dated.clockDate = QDate(2026, 10, 1);
    const _RecordStruct oneOff = confirmedTask(foreign, dated, now);
    EXPECT_EQ(bytesOf(oneOff.reserved2), QByteArray("someone else"));
    EXPECT_EQ(scheduleText(oneOff), QStringLiteral("2026/10/01 08:00:00"));
}

TEST(LunarMonthChoices, LeapMonthsOfTheYearsTheNextOccurrenceCanFallIn) {
    const struct {
        const char* name;
        QDate today;
        std::optional<LunarRepeat> held;
        QStringList leap;
    } cases[] = {
        {"2025 has 闰六月", QDate(2025, 3, 1), std::nullopt, {QStringLiteral("闰六月")}},
        {"neither 2026 nor 2027 has one", QDate(2026, 12, 13), std::nullopt, {}},
        {"late in 2027, 2028's 闰五月",
         QDate(2027, 12, 1),
         std::nullopt,
         {QStringLiteral("闰五月")}},
        {"腊月 of 2022, 2023's 闰二月",
         QDate(2023, 1, 1),
         std::nullopt,
         {QStringLiteral("闰二月")}},
        {"a task's own 闰冬月 stays",
         QDate(2026, 12, 13),
         LunarRepeat{11, 1, true},
         {QStringLiteral("闰冬月")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList names, leap;
        // The choices run through the twelve months, and each leap month a coming occurrence could
        // fall in is inserted right after its base month.
        for (const LunarRepeat& m : lunarMonthChoices(c.today, c.held)) {
            names << ChineseCalendar::monthName(m.month, m.leap);
            if (m.leap)
                leap << names.back();
        }
        EXPECT_EQ(leap, c.leap);
        // The list always holds twelve ordinary months plus the expected leap months, from 正月 to
        // 腊月.
        EXPECT_EQ(names.size(), 12 + c.leap.size());
        EXPECT_EQ(names.first(), QStringLiteral("正月"));
        EXPECT_EQ(names.last(), QStringLiteral("腊月"));
        for (const QString& l : c.leap)
            EXPECT_EQ(names.indexOf(l), names.indexOf(l.mid(1)) + 1) << "after its month";
    }
}
