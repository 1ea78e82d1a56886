/*
 * Tests ShowMissedTasks and the TFormMissed window it returns. A fixture builds four daily
 * clock-time tasks, and most tests ask for those due between 07:00 and 09:00 on one day in the
 * Shanghai zone, recording the taskType of each task handed to the run callback. The tests check
 * the listed rows, their cell texts and that every text fits its column. They also check that a
 * missed lunar yearly task moves to next year's day, that Run now skips shutdown and unchecked
 * rows, that Ignore runs nothing, and that no window appears when nothing fell due.
 */
#include "tasks/LunarRepeat.h"
#include "tasks/TFormMissed.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Puts the text into programPath for program tasks and into remindText otherwise; the window's
// content column shows whichever one applies, as the /usr/bin/true row check relies on.
std::unique_ptr<_RecordStruct> task(TaskType type, const char* time, const char* text = "") {
    auto t = std::make_unique<_RecordStruct>();
    t->taskType = type;
    t->triggerKind = TriggerClockTime;
    t->repeatKind = RepeatDaily;
    t->graceMinutes = 5;
    setFieldText(t->timeText, QString::fromLatin1(time));
    if (type == TaskProgram)
        setFieldText(t->programPath, QString::fromUtf8(text));
    else
        setFieldText(t->remindText, QString::fromUtf8(text));
    return t;
}

class MissedTasksWindow : public ::testing::Test {
protected:
    void SetUp() override {
        tasks.push_back(task(TaskText, "08:00:00", "开会"));
        tasks.push_back(task(TaskShutdown, "08:10:00"));
        tasks.push_back(task(TaskProgram, "08:20:00", "/usr/bin/true"));
        // 12:00 lies after the 09:00 end that show() passes, so only the first three tasks become
        // rows.
        tasks.push_back(task(TaskText, "12:00:00", "午饭")); // not yet due
    }
    // The zone is given explicitly, so the 08:00 tasks fall between at(7, 0) and at(9, 0) whatever
    // the machine's own zone is.
    QDateTime at(int h, int m) const { return QDateTime(QDate(2026, 12, 7), QTime(h, m), zone); }
    TFormMissed* show() {
        // The callback only records the type, so tests can tell exactly which rows were run and in
        // what order.
        return ShowMissedTasks(nullptr, tasks, at(7, 0), at(9, 0),
                               [this](const _RecordStruct& t) { ran.push_back(t.taskType); });
    }
    static QString cell(const TFormMissed& w, int r, int c) {
        return w.ListView_missed->item(r, c)->text();
    }

    const QTimeZone zone{"Asia/Shanghai"};
    std::vector<std::unique_ptr<_RecordStruct>> tasks;
    std::vector<int> ran;
};

} // namespace

TEST_F(MissedTasksWindow, ListsEachMissedTaskWithItsScheduleContentAndDueMoment) {
    TFormMissed* w = show();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("错过的提醒"));
    EXPECT_EQ(w->Button_runNow->text(), QStringLiteral("现在执行"));
    EXPECT_EQ(w->Button_ignore->text(), QStringLiteral("忽略"));
    ASSERT_EQ(w->ListView_missed->rowCount(), 3);
    EXPECT_EQ(cell(*w, 0, 2), QStringLiteral("开会"));
    EXPECT_EQ(cell(*w, 0, 3), QStringLiteral("2026/12/07 08:00"));
    EXPECT_TRUE(cell(*w, 0, 1).contains(QStringLiteral("08:00"))) << cell(*w, 0, 1).toStdString();
    EXPECT_EQ(cell(*w, 1, 0), QStringLiteral("关机"));
    EXPECT_EQ(cell(*w, 2, 2), QStringLiteral("/usr/bin/true"));
    EXPECT_EQ(cell(*w, 2, 3), QStringLiteral("2026/12/07 08:20"));
    // Nothing is cut: every text fits its column (the first beside its check box).
    const QFontMetrics metrics = w->ListView_missed->fontMetrics();
    for (int r = 0; r < w->ListView_missed->rowCount(); ++r) {
        for (int c = 0; c < TFormMissed::kColumnCount; ++c) {
            // 30 pixels are allowed in column 0 for the check box and 10 elsewhere for cell
            // margins, so a column sized to the bare text width fails.
            const int needed = metrics.horizontalAdvance(cell(*w, r, c)) + (c == 0 ? 30 : 10);
            EXPECT_LE(needed, w->ListView_missed->columnWidth(c)) << cell(*w, r, c).toStdString();
        }
    }
    w->close();
}

TEST_F(MissedTasksWindow, AMissedLunarYearlyTaskWaitsForNextYearsDay) {
    std::vector<std::unique_ptr<_RecordStruct>> lunar;
    lunar.push_back(task(TaskText, "08:00:00", "拜月"));
    lunar[0]->repeatKind = RepeatOnDate;
    setFieldText(lunar[0]->dateText, QStringLiteral("2026/09/25"));
    // The lunar rule, month 8 day 15 and not leap, is stored in reserved2. dateText holds the
    // Gregorian day that was missed.
    LunarRepeat{8, 15, false}.encode(lunar[0]->reserved2);
    const QDate day(2026, 9, 25);
    TFormMissed* w = ShowMissedTasks(nullptr, lunar, QDateTime(day, QTime(7, 0), zone),
                                     QDateTime(day, QTime(9, 0), zone),
                                     [this](const _RecordStruct& t) { ran.push_back(t.taskType); });
    ASSERT_TRUE(w);
    ASSERT_EQ(w->ListView_missed->rowCount(), 1);
    EXPECT_EQ(cell(*w, 0, 1), QStringLiteral("每年农历八月十五 08:00:00"));
    EXPECT_EQ(cell(*w, 0, 3), QStringLiteral("2026/09/25 08:00"));
    // The date has already moved when the window is shown, before any button is pressed, so
    // ignoring the reminder cannot leave it on the missed day.
    EXPECT_EQ(taskDate(*lunar[0]), QDate(2027, 9, 15)) << "moved on whether run or not";
    // Calling the slot directly, with no check state touched, runs the single row. This shows that
    // rows start checked.
    w->Button_runNowClick();
    EXPECT_EQ(ran, std::vector<int>{TaskText});
}

TEST_F(MissedTasksWindow, RunNowRunsTheChosenRowsButNeverAShutdown) {
    TFormMissed* w = show();
    ASSERT_TRUE(w);
    // The shutdown row offers no check box at all.
    EXPECT_FALSE(w->ListView_missed->item(1, 0)->flags() & Qt::ItemIsUserCheckable);
    // Setting the state in code bypasses the missing flag, so the run path itself must leave the
    // shutdown task out.
    w->ListView_missed->item(1, 0)->setCheckState(Qt::Checked); // even forced on
    // Row 0 is left as the window set it and still runs, so only the text task reaches the
    // callback.
    w->ListView_missed->item(2, 0)->setCheckState(Qt::Unchecked);
    w->Button_runNow->click();
    EXPECT_EQ(ran, std::vector<int>({TaskText}));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(MissedTasksWindow, IgnoreRunsNothing) {
    TFormMissed* w = show();
    ASSERT_TRUE(w);
    w->Button_ignore->click();
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(w->isVisible());
}

TEST_F(MissedTasksWindow, NoWindowWhenNothingWasMissed) {
    // Starting at 08:30 puts the 08:00, 08:10 and 08:20 tasks before the window and 12:00 after
    // it. Nothing is due, so the result is null, and any call to the callback fails the test.
    EXPECT_EQ(ShowMissedTasks(nullptr, tasks, at(8, 30), at(9, 0),
                              [](const _RecordStruct&) { ADD_FAILURE(); }),
              nullptr);
}
