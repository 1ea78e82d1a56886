// The task editor TForm3, offscreen.

#include "app/Accessibility.h"
#include "app/DateText.h"
#include "clock/ClockMath.h"
#include "speech/TalkThread.h"
#include "tasks/ScheduleText.h"
#include "tasks/Scheduler.h"
#include "tasks/TCSpinEdit.h"
#include "tasks/TForm3.h"
#include "tasks/TaskEditing.h"
#include "tests/support/Wait.h"
#include "tests/tasks/TaskDialogTesting.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QToolButton>

namespace {
// Byte size that the speech test compares each played sound against: a sound of exactly this many
// bytes counts as the bell, and any other size counts as spoken text.
constexpr size_t kBell2Size = 19646;

// Fixture that drives TForm3 without showing it. The editor gets `confirmed` by reference and
// reports through it whether the user confirmed (1) or not (0).
class Editor : public TaskDialogTest {
protected:
    // Builds an editor in the given mode. The clock defaults to the real current time; tests that
    // need a fixed "now" pass a lambda that returns their own QDateTime.
    std::unique_ptr<TForm3> open(const _RecordStruct& task, int mode = TForm3::ChangeTask,
                                 TForm3::Clock clock = &QDateTime::currentDateTime) {
        auto editor = std::make_unique<TForm3>(nullptr, task, mode, confirmed, std::move(clock));
        // The flag starts at 7, so reading 0 right after construction shows that the constructor
        // itself reset it, before any button was pressed.
        EXPECT_EQ(confirmed, 0);
        return editor;
    }
    // Confirms and returns what the caller would copy.
    _RecordStruct confirm(TForm3& editor) {
        // SpeedButton2 is the confirming button: the editor must set the flag to 1 and hide
        // itself. TaskCopy is read only after that, so it holds what the editor took from its
        // controls.
        editor.SpeedButton2->click();
        EXPECT_EQ(confirmed, 1);
        EXPECT_FALSE(editor.isVisible());
        return editor.TaskCopy();
    }
    // Uses isHidden rather than isVisible because most editors here are never shown. isVisible is
    // false for every child of an unshown window, while isHidden reports only an explicit hide.
    static bool shown(const QWidget* w) { return !w->isHidden(); }

    // 7 is neither answer the editor gives, so any 0 or 1 seen later was written by the editor.
    int confirmed = 7; // the editor clears it
};

// Builds a clock-time record with 12 grace minutes rather than the editor's initial 5, so a test
// can tell a loaded value from the editor's own default.
_RecordStruct clockTask(int type, int repeat, int weekday, const char* time) {
    _RecordStruct t;
    t.taskType = type;
    t.repeatKind = repeat;
    t.weekday = weekday;
    t.graceMinutes = 12;
    setFieldText(t.timeText, QString::fromLatin1(time));
    return t;
}
} // namespace

// A new record is confirmed without touching any control. Every stored field must therefore come
// from the editor's initial choices, and fired, set to 1 here, must come back as 0.
TEST_F(Editor, NewTaskConfirmedUnchanged) {
    _RecordStruct fresh;
    fresh.fired = 1;
    auto editor = open(fresh, TForm3::NewTask);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("任务设定"));
    EXPECT_EQ(editor->size(), QSize(581, 451));
    // The fixture's media folder holds three sounds with a.wav first, and the list has one entry
    // per sound.
    EXPECT_EQ(editor->ComboBox_warningsoundliast->count(), 3);
    EXPECT_EQ(editor->Label_waring->text(), QStringLiteral("提醒声音"));
    EXPECT_TRUE(editor->RadioButton1->isChecked());
    EXPECT_TRUE(editor->GroupBox1->isEnabled());
    EXPECT_FALSE(editor->GroupBox2->isEnabled());
    // Run minutes are not used with a clock-time trigger, so their box starts disabled.
    EXPECT_FALSE(editor->CSpinEdit1->isEnabled());
    EXPECT_EQ(editor->DateTimePicker2->time(), QTime(9, 30));
    EXPECT_EQ(editor->DateTimePicker2->displayFormat(), QStringLiteral("HH:mm"));
    EXPECT_EQ(editor->CSpinEdit1->value(), 120);
    // 1439 is 24 × 60 − 1, the highest minute count allowed for a daily running-time task.
    EXPECT_EQ(editor->CSpinEdit1->maxValue(), 1439);
    EXPECT_TRUE(editor->Label_ts->text().isEmpty());
    EXPECT_EQ(editor->Label_help1->text(), clockTimeHelp());
    EXPECT_EQ(editor->Label_help2->text(), runTimeDayHelp());
    // The weekday and date controls of both groups appear only for the repeat kinds that use them;
    // a daily repeat needs none of them.
    const QWidget* hiddenOnes[] = {editor->Label4, editor->ComboBox3, editor->DateTimePicker3,
                                   editor->Label1, editor->ComboBox5, editor->DateTimePicker4};
    for (const QWidget* hidden : hiddenOnes)
        EXPECT_FALSE(shown(hidden)) << hidden->objectName().toStdString();
    EXPECT_EQ(editor->Edit_warning->maxLength(), 20);
    EXPECT_EQ(editor->param_ShellExecute->maxLength(), 50);
    EXPECT_TRUE(editor->Edit_exce->isReadOnly());

    // Taken just before the click, so savedAt, which is stamped during confirm, cannot be earlier
    // than this value.
    const QDateTime before = QDateTime::currentDateTime();
    const _RecordStruct t = confirm(*editor);
    EXPECT_EQ(t.taskType, TaskSound);
    EXPECT_EQ(fieldText(t.soundName), QStringLiteral("a.wav")) << "the first listed sound";
    EXPECT_EQ(t.triggerKind, TriggerClockTime);
    EXPECT_EQ(t.repeatKind, RepeatDaily);
    EXPECT_EQ(fieldText(t.timeText), QStringLiteral("09:30:00"));
    EXPECT_EQ(t.graceMinutes, 5);
    EXPECT_EQ(t.fired, 0);
    EXPECT_EQ(fieldText(t.lastDate), formatShortDate(before.date()));
    EXPECT_GE(t.savedAt, toDateTimeValue(before));
}

TEST_F(Editor, ControlsInTheirPlaces) {
    auto editor = open(_RecordStruct{}, TForm3::NewTask);
    const struct {
        const char* name;
        QRect place;
    } cases[] = {
        {"ComboBox1", QRect(127, 31, 146, 21)},
        {"BitBtn__capImagePlaySound_Brow_move", QRect(433, 65, 68, 25)},
        {"GroupBox1", QRect(48, 132, 481, 112)},
        {"GroupBox2", QRect(48, 256, 481, 112)},
        {"CSpinEdit2", QRect(321, 54, 51, 21)},
        {"CSpinEdit1", QRect(79, 56, 146, 21)},
        {"SpeedButton1", QRect(305, 395, 106, 40)},
        {"SpeedButton2", QRect(424, 395, 106, 40)},
    };
    // Geometry is relative to each control's parent, so CSpinEdit2's rectangle lies inside
    // GroupBox1, not the form. Controls are looked up by objectName, so renaming one breaks this
    // test.
    for (const auto& c : cases) {
        const auto* w = editor->findChild<QWidget*>(QLatin1String(c.name));
        // ASSERT ends the test on a missing name, before the null pointer is used.
        ASSERT_TRUE(w) << c.name;
        EXPECT_EQ(w->geometry(), c.place) << c.name;
    }
    EXPECT_EQ(editor->CSpinEdit2->parentWidget(), editor->GroupBox1)
        << "grace minutes belong to the clock-time group";
    // GroupBox2 starts disabled, and a disabled group disables its children. A radio button inside
    // it could therefore never be clicked to turn that group on.
    EXPECT_EQ(editor->RadioButton2->parentWidget(), editor.get())
        << "a radio button stays usable while its group is disabled";
}

TEST_F(Editor, TaskTypeShowsItsControls) {
    auto editor = open(_RecordStruct{}, TForm3::NewTask);
    const auto* e = editor.get();
    // Every control that belongs to one task type or another. Each case below lists the controls
    // that must be shown, and all the rest must be hidden.
    const QWidget* all[] = {e->Label_waring,
                            e->ComboBox_warningsoundliast,
                            e->BitBtn__capImagePlaySound_Brow_move,
                            e->BitBtn_warning_play,
                            e->Edit_warning,
                            e->CheckBox_soundword,
                            e->Label_soundword,
                            e->Edit_exce,
                            e->BitBtn_selectExce,
                            e->BitBtn_exce,
                            e->Label19_capImageShellExecute_move,
                            e->RunMode_capImageShellExecute_move,
                            e->Label_param_ShellExecute,
                            e->param_ShellExecute};
    // TaskSound comes last, so the switch away from TaskProgram must hide the program controls
    // again and bring back the sound ones. A null caption means the label is not compared.
    const struct {
        int type;
        const char* caption;
        std::vector<const QWidget*> shownOnes;
    } cases[] = {
        {TaskText,
         "提醒内容",
         {e->Label_waring, e->Edit_warning, e->BitBtn_warning_play, e->CheckBox_soundword,
          e->Label_soundword}},
        {TaskShutdown, nullptr, {}},
        {TaskProgram,
         "外部程序",
         {e->Label_waring, e->Edit_exce, e->BitBtn_selectExce, e->BitBtn_exce,
          e->Label19_capImageShellExecute_move, e->RunMode_capImageShellExecute_move,
          e->Label_param_ShellExecute, e->param_ShellExecute}},
        {TaskSound,
         "提醒声音",
         {e->Label_waring, e->ComboBox_warningsoundliast, e->BitBtn__capImagePlaySound_Brow_move,
          e->BitBtn_warning_play}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The types are switched in sequence on one editor, so each switch must also hide whatever
        // the previous type showed.
        choose(editor->ComboBox1, c.type);
        for (const QWidget* w : all) {
            const bool want =
                std::find(c.shownOnes.begin(), c.shownOnes.end(), w) != c.shownOnes.end();
            EXPECT_EQ(shown(w), want) << w->objectName().toStdString();
        }
        // Shutdown shows no label, so its caption is not compared.
        if (c.caption) {
            EXPECT_EQ(editor->Label_waring->text(), QString::fromUtf8(c.caption));
        }
    }
}

TEST_F(Editor, WeeklyWednesdayOpensWithItsWeekday) {
    // Weekday 3 opens the weekday combo on that day. The date picker stays hidden because only
    // dated repeats use it.
    auto editor = open(clockTask(TaskSound, RepeatWeekly, 3, "07:45:00"));
    EXPECT_EQ(editor->ComboBox2->currentText(), QStringLiteral("每周"));
    EXPECT_TRUE(shown(editor->ComboBox3));
    EXPECT_EQ(editor->ComboBox3->currentText(), QStringLiteral("星期三"));
    EXPECT_TRUE(shown(editor->Label4));
    EXPECT_EQ(editor->Label4->text(), QStringLiteral("指定星期"));
    EXPECT_FALSE(shown(editor->DateTimePicker3));
    EXPECT_FALSE(editor->GroupBox2->isEnabled());
    EXPECT_EQ(editor->DateTimePicker2->time(), QTime(7, 45));
    // The value 12 proves the record was loaded, since the editor's own default is 5.
    EXPECT_EQ(editor->CSpinEdit2->value(), 12);

    // The round trip must hand back the weekday, time and grace minutes exactly as loaded.
    const _RecordStruct t = confirm(*editor);
    EXPECT_EQ(t.repeatKind, RepeatWeekly);
    EXPECT_EQ(t.weekday, 3);
    EXPECT_EQ(fieldText(t.timeText), QStringLiteral("07:45:00"));
    EXPECT_EQ(t.graceMinutes, 12);
}

TEST_F(Editor, SpokenTextReminderStaysSpoken) {
    // speak = 1 must check the speech box on load and survive confirm as 1, together with the
    // reminder text.
    _RecordStruct task = clockTask(TaskText, RepeatDaily, 0, "10:00:00");
    task.speak = 1;
    setFieldText(task.remindText, QStringLiteral("喝水"));
    auto editor = open(task);
    EXPECT_TRUE(shown(editor->Edit_warning));
    EXPECT_TRUE(editor->CheckBox_soundword->isChecked());
    const _RecordStruct t = confirm(*editor);
    EXPECT_EQ(t.taskType, TaskText);
    EXPECT_EQ(t.speak, 1);
    EXPECT_EQ(fieldText(t.remindText), QStringLiteral("喝水"));
}

TEST_F(Editor, StoredSoundIsChosen) {
    const struct {
        const char* stored;
        int index;
        const char* kept;
    } cases[] = {{"c.wav", 2, "c.wav"}, {"C.WAV", 2, "c.wav"}, {"gone.wav", 0, "a.wav"}};
    // Sound names match the list regardless of letter case, and the stored name takes the list's
    // spelling: "C.WAV" selects index 2 and is saved as "c.wav". A name not in the list falls back
    // to the first entry, a.wav.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        _RecordStruct task = clockTask(TaskSound, RepeatDaily, 0, "10:00:00");
        setFieldText(task.soundName, QString::fromLatin1(c.stored));
        auto editor = open(task);
        EXPECT_EQ(editor->ComboBox_warningsoundliast->currentIndex(), c.index);
        EXPECT_EQ(fieldText(confirm(*editor).soundName), QString::fromLatin1(c.kept));
    }
}

TEST_F(Editor, RunMinutesInWordsAndTheirLimit) {
    auto editor = open(_RecordStruct{}, TForm3::NewTask);
    // Clicking the running-time radio button swaps which group is enabled. Grace minutes live in
    // GroupBox1, so they are disabled along with it.
    editor->RadioButton2->click();
    EXPECT_TRUE(editor->GroupBox2->isEnabled());
    EXPECT_FALSE(editor->GroupBox1->isEnabled());
    EXPECT_FALSE(editor->CSpinEdit2->isEnabled()) << "grace minutes only with a clock time";

    choose(editor->ComboBox4, RepeatForever);
    // Repeat forever raises the run-minutes limit, and the help text changes with it.
    EXPECT_EQ(editor->CSpinEdit1->maxValue(), 5256000);
    EXPECT_EQ(editor->Label_help2->text(), runTimeForeverHelp());
    editor->CSpinEdit1->setValue(1500);
    // 1500 minutes = 1440 + 60, which is one day and one hour. The zero-minute part is left out,
    // but the space after the hour stays.
    EXPECT_EQ(editor->Label_ts->text(), QStringLiteral("1天 1小时 "));

    choose(editor->ComboBox4, RepeatDaily);
    EXPECT_EQ(editor->CSpinEdit1->maxValue(), 1439);
    // Back on daily, the 1500 is brought down to the new limit 1439, which reads 23 hours 59
    // minutes. Stepping up from the limit leaves the value where it is.
    EXPECT_EQ(editor->CSpinEdit1->value(), 1439) << "a lower limit pulls the value down in view";
    EXPECT_EQ(editor->Label_ts->text(), QStringLiteral("23小时 59分钟"));
    EXPECT_EQ(editor->Label_help2->text(), runTimeDayHelp());
    editor->CSpinEdit1->stepUp();
    EXPECT_EQ(editor->CSpinEdit1->value(), 1439);
}

// Typed by the user into the box, then the limit falls: what the box shows is what is stored.
TEST_F(Editor, StoredRunMinutesAreTheOnesShown) {
    auto editor = open(_RecordStruct{}, TForm3::NewTask);
    editor->RadioButton2->click();
    choose(editor->ComboBox4, RepeatForever);
    // The digits go in as key presses over the selected text, so the value reaches the box as
    // typed input rather than through setValue.
    editor->CSpinEdit1->selectAll();
    for (QChar digit : QStringLiteral("1500")) {
        // Qt::Key_0 plus the digit's value gives that digit's key code; for example, '5' gives
        // Key_5.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_0 + digit.digitValue(), Qt::NoModifier, digit);
        QApplication::sendEvent(editor->CSpinEdit1, &key);
    }
    // Stops here if the typing did not reach the box, since the rest of the test compares against
    // its text.
    ASSERT_EQ(editor->CSpinEdit1->text(), QStringLiteral("1500"));
    choose(editor->ComboBox4, RepeatDaily);
    // Read after the limit has fallen to the daily 1439. This local name hides the fixture's
    // shown() for the rest of the test.
    const QString shown = editor->CSpinEdit1->text();
    const _RecordStruct stored = confirm(*editor);
    // What the box shows and what is stored must agree, and both are 1439.
    EXPECT_EQ(QString::number(stored.runMinutes), shown);
    EXPECT_EQ(stored.runMinutes, 1439) << "a daily task runs at most a day";
}

TEST_F(Editor, LoadedRunMinutesFillTheirWords) {
    _RecordStruct task;
    // A run-time trigger with repeat forever and 1500 minutes. The box keeps 1500 only if the
    // forever limit is in place when the value is loaded; under the daily limit it would be capped
    // at 1439.
    task.triggerKind = TriggerRunTime;
    task.repeatKind = RepeatForever;
    task.runMinutes = 1500;
    task.graceMinutes = 5;
    auto editor = open(task);
    EXPECT_TRUE(editor->RadioButton2->isChecked());
    EXPECT_EQ(editor->CSpinEdit1->value(), 1500);
    EXPECT_EQ(editor->Label_ts->text(), QStringLiteral("1天 1小时 "));
    EXPECT_EQ(editor->Label_help2->text(), runTimeForeverHelp());

    task.repeatKind = RepeatDaily;
    task.runMinutes = 120;
    // A daily record with 120 minutes gets no words, while 1500 above did. 120 is also the value
    // the box starts with in a new editor.
    EXPECT_TRUE(open(task)->Label_ts->text().isEmpty()) << "120 is the initial value";
}

TEST_F(Editor, ConfirmedRunningTimeTask) {
    _RecordStruct task;
    task.fired = 1;
    // runTime 0.5 and fired 1 must both be reset to 0 on confirm, whatever the loaded record held.
    task.runTime = 0.5;
    auto editor = open(task, TForm3::NewTask);
    editor->RadioButton2->click();
    editor->CSpinEdit1->setValue(90);
    // before and after bracket the confirm: countBase must lie between them, and the stored date
    // must match after's date.
    const QDateTime before = QDateTime::currentDateTime();
    const _RecordStruct t = confirm(*editor);
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_EQ(t.triggerKind, TriggerRunTime);
    EXPECT_EQ(t.runMinutes, 90);
    EXPECT_EQ(fieldText(t.dateText), after.toString(QStringLiteral("yyyy/MM/dd")));
    const QString time = fieldText(t.timeText);
    // The minute can turn between the two readings, so either reading's "hh:mm:00" is accepted;
    // the seconds are stored as 00.
    EXPECT_TRUE(time == before.toString(QStringLiteral("hh:mm:00")) ||
                time == after.toString(QStringLiteral("hh:mm:00")))
        << time.toStdString();
    EXPECT_EQ(t.runTime, 0);
    EXPECT_EQ(t.fired, 0);
    EXPECT_GE(t.countBase, toDateTimeValue(before));
    EXPECT_LE(t.countBase, toDateTimeValue(after));
}

TEST_F(Editor, RunningTimeTaskKeepsItsPickedDate) {
    // The date picker's default comes from the injected clock, not the real one, and the test
    // compares it with this fixed date.
    const QDateTime now(QDate(2026, 12, 13), QTime(23, 59, 59));
    auto editor = open(_RecordStruct{}, TForm3::NewTask, [&] { return now; });
    editor->RadioButton2->click();
    choose(editor->ComboBox4, RepeatOnDate);
    EXPECT_TRUE(shown(editor->DateTimePicker4));
    EXPECT_EQ(editor->DateTimePicker4->date(), now.date());
    EXPECT_EQ(editor->Label1->text(), QStringLiteral("指定日期"));
    // A date other than the default is picked, so the round trip can pass only if the picked date
    // is stored.
    editor->DateTimePicker4->setDate(QDate(2027, 1, 5));
    const _RecordStruct t = confirm(*editor);
    EXPECT_EQ(fieldText(t.dateText), QStringLiteral("2027/01/05"));

    // Reopening the stored record shows the picker with that date and confirms it back unchanged.
    auto again = open(t);
    EXPECT_EQ(again->DateTimePicker4->date(), QDate(2027, 1, 5));
    EXPECT_TRUE(shown(again->DateTimePicker4));
    EXPECT_EQ(fieldText(confirm(*again).dateText), QStringLiteral("2027/01/05"));
}

TEST_F(Editor, ClockTimeOnADate) {
    auto editor = open(_RecordStruct{}, TForm3::NewTask);
    // A dated repeat swaps the weekday combo for DateTimePicker3 under the same label, which now
    // carries a date caption.
    choose(editor->ComboBox2, RepeatOnDate);
    EXPECT_TRUE(shown(editor->DateTimePicker3));
    EXPECT_FALSE(shown(editor->ComboBox3));
    EXPECT_EQ(editor->Label4->text(), QStringLiteral("指定日期"));
    editor->DateTimePicker3->setDate(QDate(2027, 2, 3));
    const _RecordStruct t = confirm(*editor);
    // taskDate reads the stored date back so it can be compared.
    EXPECT_EQ(taskDate(t), QDate(2027, 2, 3));

    auto daily = open(t);
    // Switching a dated task to daily hides both the picker and its label.
    choose(daily->ComboBox2, RepeatDaily);
    EXPECT_FALSE(shown(daily->DateTimePicker3));
    EXPECT_FALSE(shown(daily->Label4));
}

TEST_F(Editor, EveryYearOnALunarDate) {
    // 中秋 2026, ten past eight; the next 中秋 is 2027-09-15 (the published calendar).
    QDateTime now(QDate(2026, 9, 25), QTime(8, 10));
    // The clock is fixed at 08:10. A new task takes its initial lunar month and day from the
    // clock's date.
    auto editor = open(_RecordStruct{}, TForm3::NewTask, [&] { return now; });
    // kLunarYearly is an index into ComboBox2 alongside the repeat kinds, and the lunar combos
    // appear only when it is chosen.
    EXPECT_EQ(editor->ComboBox2->itemText(TForm3::kLunarYearly), QStringLiteral("每年农历"));
    EXPECT_FALSE(shown(editor->ComboBox_lunarMonth));
    choose(editor->ComboBox2, TForm3::kLunarYearly);
    EXPECT_TRUE(shown(editor->ComboBox_lunarMonth));
    EXPECT_TRUE(shown(editor->ComboBox_lunarDay));
    EXPECT_FALSE(shown(editor->DateTimePicker3));
    EXPECT_FALSE(shown(editor->ComboBox3));
    EXPECT_EQ(editor->Label4->text(), QStringLiteral("农历日期"));
    // There are thirty day names; the last one is for day 30.
    EXPECT_EQ(editor->ComboBox_lunarDay->count(), 30);
    EXPECT_EQ(editor->ComboBox_lunarDay->itemText(29), QStringLiteral("三十"));
    EXPECT_EQ(editor->ComboBox_lunarMonth->currentText(), QStringLiteral("八月")) << "today's";
    EXPECT_EQ(editor->ComboBox_lunarDay->currentText(), QStringLiteral("十五"));
    // Both expected help lines name the date of the next reminder: the first names today's date,
    // the second next year's.
    const QString today = QStringLiteral("？下次提醒：") + DateDescription(QDate(2026, 9, 25));
    const QString nextYear = QStringLiteral("？下次提醒：") + DateDescription(QDate(2027, 9, 15));
    EXPECT_EQ(editor->Label_help1->text(), today) << "09:30 is still to come";
    // The help line follows the set time and the grace minutes: today's window is over at
    // 08:05, and open again until 08:15.
    editor->DateTimePicker2->setTime(QTime(8, 0));
    EXPECT_EQ(editor->Label_help1->text(), nextYear);
    editor->CSpinEdit2->setValue(15);
    EXPECT_EQ(editor->Label_help1->text(), today);
    editor->CSpinEdit2->setValue(5);
    EXPECT_EQ(editor->Label_help1->text(), nextYear);

    now = now.addSecs(3600); // the confirmed task is dated by the same clock
    const _RecordStruct t = confirm(*editor);
    EXPECT_EQ(t.triggerKind, TriggerClockTime);
    EXPECT_EQ(t.repeatKind, RepeatOnDate);
    // Confirm stores RepeatOnDate with the lunar month, day and leap flag in the record. The date
    // is next year's because 09:10, the clock at confirm, is past the window that closed at 08:05.
    EXPECT_EQ(LunarRepeat::of(t), (LunarRepeat{8, 15, false}));
    EXPECT_EQ(taskDate(t), QDate(2027, 9, 15));
    EXPECT_EQ(t.savedAt, toDateTimeValue(now));
    // scheduleText builds the schedule words from the stored lunar fields and the time.
    EXPECT_EQ(scheduleText(t), QStringLiteral("每年农历八月十五 08:00:00"));

    // Reopened at the same clock, the editor rebuilds the lunar choice from the record, not from
    // today's date.
    auto again = open(t, TForm3::ChangeTask, [&] { return now; });
    EXPECT_EQ(again->ComboBox2->currentIndex(), TForm3::kLunarYearly);
    EXPECT_EQ(again->ComboBox_lunarMonth->currentText(), QStringLiteral("八月"));
    EXPECT_EQ(again->ComboBox_lunarDay->currentText(), QStringLiteral("十五"));
    EXPECT_EQ(again->Label_help1->text(), nextYear);
    EXPECT_TRUE(shown(again->ComboBox_lunarMonth));
    choose(again->ComboBox2, RepeatDaily);
    EXPECT_FALSE(shown(again->ComboBox_lunarMonth));
    // A daily repeat brings back the plain clock-time help.
    EXPECT_EQ(again->Label_help1->text(), clockTimeHelp());
    const _RecordStruct daily = confirm(*again);
    EXPECT_EQ(daily.repeatKind, RepeatDaily);
    // Leaving the lunar repeat must clear the lunar data in reserved2; otherwise a daily record
    // would still decode as a lunar one.
    EXPECT_FALSE(LunarRepeat::decode(daily.reserved2).has_value());
}

// Late in 2099 (2099-12-20 is 冬月初九, as the published calendar has it) a lunar day that
// falls in 2100 has no date to be kept on: the editor says so and stays open.
TEST_F(Editor, ALunarDayPastTheCalendarIsRefused) {
    // Each case picks a lunar day and a set time at this fixed noon. An invalid want means the
    // next occurrence falls past the calendar's end and must be refused.
    const QDateTime now(QDate(2099, 12, 20), QTime(12, 0));
    const struct {
        const char* name;
        const char* month;
        int day;
        QTime set;
        QDate want; // invalid: refused
    } cases[] = {
        {"腊月 of 2099 falls in 2100", "腊月", 1, QTime(8, 0), QDate()},
        {"yesterday's, next in 2100", "冬月", 8, QTime(8, 0), QDate()},
        {"today's, window over", "冬月", 9, QTime(8, 0), QDate()},
        {"today's, still to come", "冬月", 9, QTime(13, 0), QDate(2099, 12, 20)},
        {"the calendar's last day", "冬月", 20, QTime(8, 0), QDate(2099, 12, 31)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset on each pass, because a confirmed case leaves the flag at 1.
        confirmed = 7;
        auto editor = open(_RecordStruct{}, TForm3::NewTask, [&] { return now; });
        // Shown so that isVisible can tell afterwards whether the refused confirm kept the editor
        // open.
        editor->show();
        choose(editor->ComboBox2, TForm3::kLunarYearly);
        editor->ComboBox_lunarMonth->setCurrentIndex(
            editor->ComboBox_lunarMonth->findText(QString::fromUtf8(c.month)));
        // Day names start at index 0, so day N is at index N − 1.
        editor->ComboBox_lunarDay->setCurrentIndex(c.day - 1);
        editor->DateTimePicker2->setTime(c.set);
        // For "still to come", a 13:00 time is still ahead of noon, so today is the next date. For
        // "the calendar's last day", day twenty of this month is the last date the calendar holds.
        if (c.want.isValid()) {
            EXPECT_EQ(taskDate(confirm(*editor)), c.want);
            continue;
        }
        // The refusal already shows in the help line, before confirm is clicked.
        EXPECT_EQ(editor->Label_help1->text(), QStringLiteral("？农历日期超出了日历的范围。"));
        QString message;
        // The answer is queued before the click, because the message box opens modally inside it;
        // readMessage keeps the box's text.
        answerModals({readMessage(message)});
        editor->SpeedButton2->click();
        EXPECT_EQ(message, QStringLiteral("农历日期超出了日历的范围。"));
        EXPECT_EQ(confirmed, 0);
        EXPECT_TRUE(editor->isVisible()) << "the editor stays open to be changed";

        // The running-time trigger does not use the lunar day.
        editor->RadioButton2->click();
        // Running time does not use the lunar choice, so the same editor can now confirm.
        EXPECT_EQ(confirm(*editor).triggerKind, TriggerRunTime);
    }
}

TEST_F(Editor, ALeapMonthTaskOpensOnItsLeapMonth) {
    _RecordStruct task = clockTask(TaskText, RepeatOnDate, 0, "21:30:00");
    task.triggerKind = TriggerClockTime;
    setFieldText(task.dateText, QStringLiteral("2025/08/23"));
    // A true leap flag must select the leap-month entry rather than the plain sixth month, and
    // confirm must keep it.
    LunarRepeat{6, 30, true}.encode(task.reserved2);
    auto editor = open(task);
    EXPECT_EQ(editor->ComboBox_lunarMonth->currentText(), QStringLiteral("闰六月"));
    EXPECT_EQ(editor->ComboBox_lunarDay->currentText(), QStringLiteral("三十"));
    EXPECT_EQ(LunarRepeat::of(confirm(*editor)), (LunarRepeat{6, 30, true}));
}

TEST_F(Editor, DamagedRecordKeepsTheInitialChoices) {
    // Type 9, repeat 7, weekday 12, trigger 4 and run mode 5 are all outside the choices, and the
    // time text does not parse. The editor keeps its initial choice for each of them.
    _RecordStruct task = clockTask(9, 7, 12, "xx:yy:zz");
    task.runMode = 5;
    task.triggerKind = 4;
    auto editor = open(task);
    EXPECT_EQ(editor->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(editor->ComboBox2->currentIndex(), 0);
    EXPECT_EQ(editor->RunMode_capImageShellExecute_move->currentIndex(), 0);
    EXPECT_TRUE(editor->RadioButton1->isChecked());
    const _RecordStruct t = confirm(*editor);
    EXPECT_EQ(t.taskType, TaskSound);
    EXPECT_EQ(t.triggerKind, TriggerClockTime);
    // The unparsable time is replaced by the initial 09:30.
    EXPECT_EQ(fieldText(t.timeText), QStringLiteral("09:30:00"));
}

TEST_F(Editor, CancelLeavesTheTaskAlone) {
    auto editor = open(clockTask(TaskSound, RepeatWeekly, 3, "07:45:00"));
    // Shown so that isVisible and close() act on a real window.
    editor->show();
    choose(editor->ComboBox1, TaskShutdown);
    // SpeedButton1 cancels: the flag is 0, the editor is hidden, and TaskCopy still holds the
    // loaded type rather than the shutdown chosen just before.
    editor->SpeedButton1->click();
    EXPECT_EQ(confirmed, 0);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->TaskCopy().taskType, TaskSound);

    auto closed = open(clockTask(TaskSound, RepeatWeekly, 3, "07:45:00"));
    closed->show();
    // Closing the window without pressing a button also reports "not confirmed".
    closed->close();
    EXPECT_EQ(confirmed, 0);
}

TEST_F(Editor, BrowsingForASound) {
    ScratchDir outside;
    // The wave file sits outside the media folder, so taking it means copying it in.
    writeWave(outside.file(QStringLiteral("Bell.wav")));
    auto editor = open(_RecordStruct{}, TForm3::NewTask);

    // chosenFile is the answer the file dialog gives, and fileRequests records each dialog request
    // with its start folder and filter.
    chosenFile = outside.file(QStringLiteral("Bell.wav"));
    editor->BitBtn__capImagePlaySound_Brow_move->click();
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_EQ(fileRequests[0].folder, media());
    EXPECT_TRUE(fileRequests[0].filter.contains(QStringLiteral("*.wav")));
    // The copy keeps the file's name inside the media folder and becomes a fourth entry, selected
    // at once.
    EXPECT_TRUE(QFile::exists(media() + QStringLiteral("Bell.wav"))) << "copied";
    EXPECT_EQ(editor->ComboBox_warningsoundliast->count(), 4);
    EXPECT_EQ(editor->ComboBox_warningsoundliast->currentIndex(), 3) << "appended and chosen";

    // The same file again: the entry is there already.
    editor->ComboBox_warningsoundliast->setCurrentIndex(0);
    // Choosing the same file again must select its existing entry instead of adding another one.
    editor->BitBtn__capImagePlaySound_Brow_move->click();
    EXPECT_EQ(editor->ComboBox_warningsoundliast->count(), 4);
    EXPECT_EQ(editor->ComboBox_warningsoundliast->currentText(), QStringLiteral("Bell.wav"));

    // A file of the media folder that the list does not hold: nothing changes, nothing copied.
    QFile(media() + QStringLiteral("empty.wav")).open(QIODevice::WriteOnly);
    chosenFile = media() + QStringLiteral("empty.wav");
    editor->BitBtn__capImagePlaySound_Brow_move->click();
    EXPECT_EQ(editor->ComboBox_warningsoundliast->count(), 4);
    EXPECT_EQ(editor->ComboBox_warningsoundliast->currentText(), QStringLiteral("Bell.wav"));

    // One of the media folder's own sounds is chosen.
    chosenFile = media() + QStringLiteral("b.wav");
    editor->BitBtn__capImagePlaySound_Brow_move->click();
    EXPECT_EQ(editor->ComboBox_warningsoundliast->currentText(), QStringLiteral("b.wav"));

    // An empty answer stands for a cancelled dialog and must leave the selection as it was.
    chosenFile.clear(); // cancelled
    editor->BitBtn__capImagePlaySound_Brow_move->click();
    EXPECT_EQ(editor->ComboBox_warningsoundliast->currentText(), QStringLiteral("b.wav"));
    EXPECT_EQ(fieldText(confirm(*editor).soundName), QStringLiteral("b.wav"));
}

TEST_F(Editor, SoundThatCannotBeTakenIsRefused) {
    ScratchDir outside;
    // A folder named like a sound file cannot be copied as a file.
    QDir(outside.path()).mkdir(QStringLiteral("folder.wav")); // cannot be read as a file
    // 47 letters plus ".wav" make a 51-character file name, which the editor refuses as too long.
    const QString tooLong = QString(47, QLatin1Char('n')) + QStringLiteral(".wav");
    writeWave(outside.file(tooLong));
    const struct {
        QString file;
        const char* message;
    } cases[] = {
        {outside.file(QStringLiteral("folder.wav")), "文件拷贝失败。"},
        {outside.file(QStringLiteral("gone.wav")), "文件拷贝失败。"},
        {outside.file(tooLong), "文件名太长。"},
    };
    auto editor = open(_RecordStruct{}, TForm3::NewTask);
    // Index 1 is set first, so a refusal that reset the selection to 0 would be noticed.
    editor->ComboBox_warningsoundliast->setCurrentIndex(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        chosenFile = c.file;
        QString message;
        // One message is expected per attempt, and its first line names the kind of failure.
        answerModals({readMessage(message)});
        editor->BitBtn__capImagePlaySound_Brow_move->click();
        // A failed copy also names the file it could not make and the reason.
        EXPECT_EQ(message.section(QLatin1Char('\n'), 0, 0), QString::fromUtf8(c.message));
        // The detail lines, with the target path inside the media folder and the reason, are
        // checked only when the message has them.
        if (message.contains(QLatin1Char('\n'))) {
            EXPECT_TRUE(message.contains(QDir(media()).filePath(QFileInfo(c.file).fileName())));
            EXPECT_TRUE(message.contains(QStringLiteral("原因："))) << message.toStdString();
        }
        EXPECT_EQ(editor->ComboBox_warningsoundliast->count(), 3);
        EXPECT_EQ(editor->ComboBox_warningsoundliast->currentIndex(), 1);
    }
    // The media folder still holds only its three sounds after all three refusals.
    EXPECT_EQ(QDir(media()).entryList(QDir::Files).size(), 3) << "nothing copied";
}

TEST_F(Editor, BrowsingForAProgram) {
    auto editor = open(_RecordStruct{}, TForm3::NewTask);
    choose(editor->ComboBox1, TaskProgram);
    // The dialog answers with a program on the system, and the first request must open in
    // /usr/bin.
    chosenFile = QStringLiteral("/usr/bin/env");
    editor->BitBtn_selectExce->click();
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_EQ(fileRequests[0].folder, QStringLiteral("/usr/bin"));
    EXPECT_EQ(editor->Edit_exce->text(), QStringLiteral("/usr/bin/env"));

    chosenFile.clear();
    editor->BitBtn_selectExce->click();
    EXPECT_EQ(editor->Edit_exce->text(), QStringLiteral("/usr/bin/env")) << "cancelled";

    // A 5 + 260 character path is refused as too long, and the earlier path stays in the box.
    chosenFile = QStringLiteral("/tmp/") + QString(260, QLatin1Char('p'));
    QString message;
    answerModals({readMessage(message)});
    editor->BitBtn_selectExce->click();
    EXPECT_EQ(message, QStringLiteral("程序路径太长。"));
    EXPECT_EQ(editor->Edit_exce->text(), QStringLiteral("/usr/bin/env"));

    editor->param_ShellExecute->setText(QStringLiteral("-i"));
    // Run mode 2 is chosen in the combo, and confirm stores that index as runMode.
    choose(editor->RunMode_capImageShellExecute_move, 2);
    const _RecordStruct t = confirm(*editor);
    EXPECT_EQ(fieldText(t.programPath), QStringLiteral("/usr/bin/env"));
    EXPECT_EQ(fieldText(t.programArgs), QStringLiteral("-i"));
    EXPECT_EQ(t.runMode, 2);
}

TEST_F(Editor, TestButtonStartsTheProgram) {
    ScratchDir dir;
    const QString script = dir.file(QStringLiteral("record-args"));
    const QString marker = dir.file(QStringLiteral("args"));
    // The script writes each argument it gets on its own line into the marker file, so the test
    // can see how the parameter text was split.
    ASSERT_TRUE(writeArgumentRecorder(script, marker));

    auto editor = open(_RecordStruct{}, TForm3::NewTask);
    choose(editor->ComboBox1, TaskProgram);
    editor->Edit_exce->setText(dir.file(QStringLiteral("missing")));
    // No message box answer is queued for this click on a path with no file.
    editor->BitBtn_exce->click(); // nothing to start

    editor->Edit_exce->setText(script);
    // The double quotes keep "two three" as one argument, so the script gets two arguments.
    editor->param_ShellExecute->setText(QStringLiteral("one \"two three\""));
    editor->BitBtn_exce->click();
    // The program runs on its own, so the test polls until the marker file appears.
    ASSERT_TRUE(waitFor([&] { return QFile::exists(marker); })) << "the program did not start";
    QFile args(marker);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(args.readAll(), QByteArray("one\ntwo three\n"));
}

TEST_F(Editor, TestButtonPlaysTheChosenSound) {
    auto editor = open(_RecordStruct{}, TForm3::NewTask);
    // Index 2 is c.wav, and the test button must play it asynchronously from its full media path.
    editor->ComboBox_warningsoundliast->setCurrentIndex(2);
    editor->BitBtn_warning_play->click();
    const auto played = sounds();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].kind, "async");
    EXPECT_EQ(QString::fromStdString(played[0].source), media() + QStringLiteral("c.wav"));
}

TEST_F(Editor, SpeechTestSkipsBlankText) {
    // The speech engine is opened from the program's folder and closed again at the end of the
    // test.
    OpenSpeechEngine(programBinDir() + QLatin1Char('/'));
    auto editor = open(_RecordStruct{}, TForm3::NewTask);
    choose(editor->ComboBox1, TaskText);
    editor->CheckBox_soundword->setChecked(false); // the test speaks whatever the box says
    editor->Edit_warning->setText(QStringLiteral("   "));
    // Two requests in a row: first spaces only, then text with spaces around it.
    editor->BitBtn_warning_play->click();
    editor->Edit_warning->setText(QStringLiteral(" 喝水 "));
    editor->BitBtn_warning_play->click();

    // Requests are spoken in turn: a bell for the blanks would come first.
    ASSERT_TRUE(waitFor([&] { return sounds().size() >= 3; })) << sounds().size();
    const auto played = sounds();
    // The first sound must have the bell's size and neither of the next two may have it; a second
    // bell would show that the blank request was spoken too.
    EXPECT_EQ(played[0].bytes.size(), kBell2Size) << "bell2 before the text";
    EXPECT_NE(played[1].bytes.size(), kBell2Size) << "only one request was spoken";
    EXPECT_NE(played[2].bytes.size(), kBell2Size);
    CloseSpeechEngine();
}

TEST_F(Editor, ScreenReadersGetANameForEveryFieldAndPictureButton) {
    auto editor = open(_RecordStruct{}, TForm3::NewTask);
    // The accessible names come from this call; the form is built first so that its controls
    // exist.
    nameControlsForScreenReaders(*editor);
    const struct {
        QWidget* control;
        const char* name;
    } cases[] = {
        {editor->ComboBox1, "任务类型"},
        {editor->BitBtn_warning_play, "试听"},
        {editor->BitBtn_exce, "试运行"},
        {editor->CheckBox_soundword, "语音朗读"},
        {editor->RunMode_capImageShellExecute_move, "运行方式"},
        {editor->param_ShellExecute, "程序参数"},
        {editor->ComboBox2, "周期"},
        {editor->DateTimePicker2, "设定时间"},
        {editor->CSpinEdit2, "如果超过"},
        {editor->CSpinEdit1, "设定时长"},
        {editor->ComboBox4, "周期"},
    };
    // The two repeat combos, one in each trigger group, are expected to share one name.
    for (const auto& c : cases)
        EXPECT_EQ(c.control->accessibleName(), QString::fromUtf8(c.name))
            << c.control->objectName().toStdString();
}
