// The task list TForm4, offscreen, with the task editor answered as the user would.

#include "app/DateText.h"
#include "app/InstanceLock.h"
#include "app/TForm1.h"
#include "settings/TForm_password.h"
#include "tasks/AddReminder.h"
#include "tasks/TForm3.h"
#include "tasks/TForm4.h"
#include "tests/support/Wait.h"
#include "tests/tasks/TaskDialogTesting.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

namespace {
// Appends a record owned by settings.tasks and returns its raw pointer, which stays valid while
// the vector owns the record. The sound, text and program fields are all filled, so every type has
// content to show.
_RecordStruct* addTask(Option& settings, int type, const char* time) {
    auto task = std::make_unique<_RecordStruct>();
    task->taskType = type;
    task->graceMinutes = 5;
    setFieldText(task->timeText, QString::fromLatin1(time));
    setFieldText(task->soundName, QStringLiteral("a.wav"));
    setFieldText(task->remindText, QStringLiteral("喝水"));
    setFieldText(task->programPath, QStringLiteral("/usr/bin/env"));
    settings.tasks.push_back(std::move(task));
    return settings.tasks.back().get();
}

// Answers the task editor: applies the change, then confirms or cancels.
std::function<void(QWidget*)> edit(std::function<void(TForm3&)> change, bool confirm = true) {
    // change and confirm are captured by value because the handler runs later, when the editor
    // opens as a modal dialog.
    return [change, confirm](QWidget* w) {
        auto* editor = qobject_cast<TForm3*>(w);
        // Any dialog other than the task editor fails the test here.
        ASSERT_TRUE(editor) << "expected the task editor";
        // The change is made before a button is pressed, so a confirm reads it from the controls.
        change(*editor);
        (confirm ? editor->SpeedButton2 : editor->SpeedButton1)->click();
    };
}

std::function<void(QWidget*)> setTime(const QTime& time) {
    // Confirms the editor after changing only the clock time.
    return edit([time](TForm3& e) { e.DateTimePicker2->setTime(time); });
}

class TaskList : public TaskDialogTest {
protected:
    // Three tasks, one per content type, at distinct times. `tasks` keeps their pointers so tests
    // can check identity and order after the list has closed.
    void SetUp() override {
        TaskDialogTest::SetUp();
        tasks = {addTask(*settings, TaskSound, "08:00:00"),
                 addTask(*settings, TaskText, "12:30:00"),
                 addTask(*settings, TaskProgram, "18:00:00")};
    }
    // The main window over its own settings, with the password "Secret".
    std::unique_ptr<TForm1> mainWindowWithPassword(Option*& window) const {
        // The Option is moved into the form, so its raw pointer is saved first for the test to
        // read the window's tasks. The password flag and text make the guarded actions ask for
        // "Secret".
        auto owned = std::make_unique<Option>(home.path() + QLatin1Char('/'));
        owned->saveOnExit = false;
        owned->startAnnounce = 0;
        owned->passwordFlag = 1;
        setFieldText(owned->password, QStringLiteral("Secret"));
        window = owned.get();
        auto form = std::make_unique<TForm1>(std::move(owned), nullptr);
        // FormCreate runs here, and the tests expect the scheduler timer to be active right after
        // it.
        form->FormCreate();
        return form;
    }
    // Answers the password prompt with the text typed.
    static std::function<void(QWidget*)> typePassword(const char* typed) {
        return [typed](QWidget* w) {
            auto* prompt = qobject_cast<TForm_password*>(w);
            ASSERT_TRUE(prompt) << "expected the password prompt";
            prompt->Edit1->setText(QString::fromLatin1(typed));
            prompt->BitBtn2->click();
        };
    }
    // The list works on settings->tasks itself and reports through `confirmed`, which must read 0
    // after construction.
    std::unique_ptr<TForm4> open(TForm4::Clock clock = &QDateTime::currentDateTime) {
        auto list = std::make_unique<TForm4>(nullptr, settings->tasks, confirmed, std::move(clock));
        EXPECT_EQ(confirmed, 0);
        // Shown so that geometry, double clicks and isVisible behave as in a real window.
        list->show();
        return list;
    }
    static QStringList row(const TForm4& list, int r) {
        QStringList cells;
        for (int c = 0; c < list.ListView1->columnCount(); ++c) {
            const QTableWidgetItem* item = list.ListView1->item(r, c);
            // A missing item reads as an empty string, so an empty cell and an absent cell compare
            // equal.
            cells << (item ? item->text() : QString());
        }
        return cells;
    }
    std::vector<_RecordStruct*> listed() const {
        // Snapshot of the records in settings order, compared with `tasks` by pointer.
        std::vector<_RecordStruct*> now;
        for (const auto& t : settings->tasks)
            now.push_back(t.get());
        return now;
    }

    std::vector<_RecordStruct*> tasks;
    int confirmed = 7;
};
} // namespace

TEST_F(TaskList, EmptyListAndItsLayout) {
    settings->tasks.clear();
    auto list = open();
    EXPECT_EQ(list->windowTitle(), QStringLiteral("定时任务设置"));
    EXPECT_EQ(list->size(), QSize(788, 544));
    EXPECT_NE(list->minimumSize(), list->maximumSize()) << "the border is resizable";
    EXPECT_EQ(list->ListView1->rowCount(), 0);
    // With no rows the count label stays empty rather than showing "0".
    EXPECT_TRUE(list->Label_count1->text().isEmpty());
    EXPECT_EQ(list->ListView1->geometry(), QRect(41, 81, 715, 385));
    const QStringList captions = {QStringLiteral("任务类型"), QStringLiteral("定时"),
                                  QStringLiteral("提醒内容"), QStringLiteral("备注")};
    ASSERT_EQ(list->ListView1->columnCount(), 4);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(list->ListView1->horizontalHeaderItem(c)->text(), captions[c]);
    EXPECT_EQ(list->ListView1->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(list->ListView1->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// The table follows the window, and "备注" is always in view without scrolling.
TEST_F(TaskList, TableAndColumnsFollowTheWindow) {
    auto list = open();
    // Tests the default, a larger and a smaller size. processEvents lets the resize handling run
    // before the geometry is read.
    for (const QSize size : {QSize(788, 544), QSize(1100, 700), QSize(600, 400)}) {
        SCOPED_TRACE(size.width());
        list->resize(size);
        QApplication::processEvents();
        const QRect table = list->ListView1->geometry();
        // At 788 × 544 the table's right edge is 41 + 715 − 1 = 755 = 788 − 33, and its bottom is
        // 81 + 385 − 1 = 465 = 544 − 79; these margins must hold at every size.
        EXPECT_EQ(table.right(), size.width() - 33);
        EXPECT_EQ(table.bottom(), size.height() - 79);
        const QTableWidget* view = list->ListView1;
        // The last column's right edge must reach the viewport within one pixel, neither past it
        // (which would need scrolling) nor short of it.
        const int end = view->columnViewportPosition(3) + view->columnWidth(3);
        EXPECT_LE(end, view->viewport()->width());
        EXPECT_GE(end, view->viewport()->width() - 1) << "no blank strip after the last column";
        EXPECT_GT(view->columnWidth(1), view->columnWidth(0)) << "the schedule has most room";
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
        EXPECT_LE(list->SpeedButton2->geometry().right(), size.width());
        EXPECT_LE(list->SpeedButton2->geometry().bottom(), size.height());
        // The button must start more than 40 pixels above the window's bottom edge and below the
        // table.
        EXPECT_LT(list->SpeedButton2->geometry().top(), size.height() - 40);
        EXPECT_GT(list->SpeedButton2->geometry().top(), table.bottom());
    }
}

TEST_F(TaskList, RowsShowTheListedTasksInOrder) {
    // countBase is a date-time value counted in days, so subtracting 37.5 / 1440 puts it 37.5
    // minutes back, which the note shows as 37 minutes 30 seconds.
    tasks[2]->triggerKind = TriggerRunTime;
    tasks[2]->runMinutes = 120;
    tasks[2]->countBase = toDateTimeValue(QDateTime::currentDateTime()) - 37.5 / 1440;
    auto list = open();
    ASSERT_EQ(list->ListView1->rowCount(), 3);
    EXPECT_EQ(list->Label_count1->text(), QStringLiteral("3"));
    // The sound row shows a fixed content word, the text row its reminder text and the program row
    // its path. Only the running-time row has a note.
    EXPECT_EQ(row(*list, 0),
              QStringList({QStringLiteral("声音提醒"), QStringLiteral("每天 08:00:00"),
                           QStringLiteral("播放声音"), QString()}));
    EXPECT_EQ(row(*list, 1),
              QStringList({QStringLiteral("文字提醒"), QStringLiteral("每天 12:30:00"),
                           QStringLiteral("喝水"), QString()}));
    EXPECT_EQ(
        row(*list, 2),
        QStringList({QStringLiteral("启动外部程序"), QStringLiteral("每天 120分钟"),
                     QStringLiteral("/usr/bin/env"), QStringLiteral("已经过去了约37分,30秒")}));
    // RowTask maps a row to the record it shows.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(list->RowTask(r), tasks[size_t(r)]) << "each row shows the listed record";
}

// 2099-12-12 is 冬月初一 and the calendar ends on 2099-12-31, 冬月二十.
TEST_F(TaskList, ALunarTaskPastTheCalendarSaysSo) {
    // Marks a task as yearly in the eleventh lunar month on the given day, with the given text as
    // its stored next date.
    const auto makeLunar = [](_RecordStruct* task, int day, const char* date) {
        task->triggerKind = TriggerClockTime;
        task->repeatKind = RepeatOnDate;
        setFieldText(task->dateText, QString::fromLatin1(date));
        LunarRepeat{11, day, false}.encode(task->reserved2);
    };
    // By the clock's date, day 1's stored date has passed and its next occurrence lies past the
    // calendar, so the row gets the out-of-range suffix. Day 20's stored date is the calendar's
    // last day and is still ahead.
    makeLunar(tasks[0], 1, "2099/12/12");
    makeLunar(tasks[1], 20, "2099/12/31");
    const QDateTime now(QDate(2099, 12, 20), QTime(12, 0));
    auto list = open([&] { return now; });
    EXPECT_EQ(row(*list, 0)[1], QStringLiteral("每年农历冬月初一 08:00:00 (超出日历范围)"));
    EXPECT_EQ(row(*list, 1)[1], QStringLiteral("每年农历冬月二十 12:30:00"));
    EXPECT_EQ(row(*list, 2)[1], QStringLiteral("每天 18:00:00"));
}

TEST_F(TaskList, ElapsedNotes) {
    const struct {
        int repeat;
        double seconds; // counted so far
        const char* note;
    } cases[] = {
        {RepeatDaily, 59, "已经过去了约0分,59秒"},
        {RepeatDaily, 37 * 60 + 30, "已经过去了约37分,30秒"},
        {RepeatForever, ((24 + 2) * 60 + 3) * 60 + 4, "已累积约1天,2小时,3分,4秒"},
        {RepeatForever, (2 * 60 + 3) * 60 + 4, "已累积约2小时,3分,4秒"},
        {RepeatForever, 59, "已累积约0分,59秒"},
    };
    settings->tasks.clear();
    for (const auto& c : cases) {
        _RecordStruct* task = addTask(*settings, TaskText, "08:00:00");
        task->triggerKind = TriggerRunTime;
        task->repeatKind = c.repeat;
        // 3000 minutes is well beyond each elapsed time in the cases.
        task->runMinutes = 3000;
        // seconds / 86400 turns the seconds into a fraction of a day. For example, ((24 + 2) × 60
        // + 3) × 60 + 4 = 93784 s is 1 day 2 h 3 min 4 s. Forever notes drop days and hours when
        // they are zero but keep minutes even at 0.
        task->countBase = toDateTimeValue(QDateTime::currentDateTime()) - c.seconds / 86400;
    }
    auto list = open();
    for (int r = 0; r < int(std::size(cases)); ++r)
        EXPECT_EQ(row(*list, r)[3], QString::fromUtf8(cases[r].note));
}

TEST_F(TaskList, ChangeAndDeleteNeedASelectedRow) {
    auto list = open();
    // BitBtn9 changes and BitBtn8 deletes; with nothing selected, each shows the same message
    // instead.
    for (QPushButton* button : {list->BitBtn9, list->BitBtn8}) {
        QString message;
        answerModals({readMessage(message)});
        button->click();
        EXPECT_EQ(message, QStringLiteral("没有项目被选中")) << button->text().toStdString();
    }
    // A double click beside the rows chooses nothing either.
    QString message;
    answerModals({readMessage(message)});
    // Five pixels above the viewport's bottom edge, below the three rows, so no row is hit.
    const QPoint below(20, list->ListView1->viewport()->height() - 5);
    QMouseEvent click(QEvent::MouseButtonDblClick, below,
                      list->ListView1->viewport()->mapToGlobal(below), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->ListView1->viewport(), &click);
    // Waits until the message box has been answered before its text is compared.
    EXPECT_TRUE(waitFor([&] { return !message.isEmpty(); }));
    EXPECT_EQ(message, QStringLiteral("没有项目被选中"));
    EXPECT_EQ(list->ListView1->rowCount(), 3);
    // Nothing was deleted or moved.
    EXPECT_EQ(listed(), tasks);
}

TEST_F(TaskList, AddedTextReminderReadsDifferentlyAfterAChange) {
    auto list = open();
    answerModals({edit([](TForm3& e) {
        choose(e.ComboBox1, TaskText);
        e.Edit_warning->setText(QStringLiteral("散步"));
    })});
    // BitBtn3 adds a row from a new editor, but the record joins settings->tasks only when the
    // list is confirmed.
    list->BitBtn3->click();
    ASSERT_EQ(list->ListView1->rowCount(), 4);
    EXPECT_EQ(list->Label_count1->text(), QStringLiteral("4"));
    // The new row carries the editor's initial daily 09:30 schedule.
    EXPECT_EQ(row(*list, 3).mid(0, 3),
              QStringList({QStringLiteral("文字提醒"), QStringLiteral("每天 09:30:00"),
                           QStringLiteral("散步")}));
    EXPECT_EQ(settings->tasks.size(), 3u) << "the list changes only when confirmed";

    list->ListView1->selectRow(3);
    // Confirming the editor with no changes still rewrites the type cell of the added row.
    answerModals({edit([](TForm3&) {})});
    list->BitBtn9->click();
    EXPECT_EQ(row(*list, 3)[0], QStringLiteral("语音提醒"));

    // SpeedButton2 confirms the list: the added record is appended with its text and a savedAt
    // above zero.
    list->SpeedButton2->click();
    EXPECT_EQ(confirmed, 1);
    ASSERT_EQ(settings->tasks.size(), 4u);
    EXPECT_EQ(fieldText(settings->tasks[3]->remindText), QStringLiteral("散步"));
    EXPECT_GT(settings->tasks[3]->savedAt, 0);
}

TEST_F(TaskList, AChangedRowLosesTheCellsItNoLongerHas) {
    // The program task becomes a running-time one, so its row has both a content cell and an
    // elapsed note.
    tasks[2]->triggerKind = TriggerRunTime;
    tasks[2]->runMinutes = 120;
    tasks[2]->countBase = toDateTimeValue(QDateTime::currentDateTime()) - 37.5 / 1440;
    auto list = open();
    ASSERT_FALSE(row(*list, 2)[3].isEmpty());
    list->ListView1->selectRow(2);
    answerModals({edit([](TForm3& e) {
        // A shutdown task with a clock-time trigger has neither content nor a note, so both cells
        // must be cleared when the row is rewritten.
        choose(e.ComboBox1, TaskShutdown);
        e.RadioButton1->click();
    })});
    list->BitBtn9->click();
    ASSERT_EQ(tasks[2]->taskType, TaskShutdown);
    const QStringList cells = row(*list, 2);
    EXPECT_EQ(cells[0], QStringLiteral("关机"));
    EXPECT_TRUE(cells[1].startsWith(QStringLiteral("每天 "))) << qPrintable(cells[1]);
    EXPECT_EQ(cells.mid(2), QStringList({QString(), QString()}))
        << "the old program path or elapsed note stayed";
}

TEST_F(TaskList, DoubleClickChangesTheRow) {
    auto list = open();
    // The click target is the centre of row 1's schedule cell, taken before the click.
    const QRect second = list->ListView1->visualRect(list->ListView1->model()->index(1, 1));
    list->ListView1->selectRow(1);
    // The editor's answer is queued before the double click that opens it.
    answerModals({setTime(QTime(11, 11))});
    QMouseEvent click(QEvent::MouseButtonDblClick, second.center(),
                      list->ListView1->viewport()->mapToGlobal(second.center()), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->ListView1->viewport(), &click);
    // The record itself, tasks[1], gets the new time before the list is confirmed. The test polls
    // because the editor opens from the event handling.
    ASSERT_TRUE(
        waitFor([&] { return fieldText(tasks[1]->timeText) == QStringLiteral("11:11:00"); }));
    EXPECT_EQ(row(*list, 1)[1], QStringLiteral("每天 11:11:00"));
}

TEST_F(TaskList, CancelledEditorChangesNothing) {
    auto list = open();
    list->ListView1->selectRow(0);
    // Moves the time, then cancels the editor.
    answerModals({edit([](TForm3& e) { e.DateTimePicker2->setTime(QTime(6, 0)); }, false)});
    list->BitBtn9->click();
    EXPECT_EQ(fieldText(tasks[0]->timeText), QStringLiteral("08:00:00"));
    EXPECT_EQ(row(*list, 0)[1], QStringLiteral("每天 08:00:00"));

    // A cancelled add leaves the row count unchanged.
    answerModals({edit([](TForm3&) {}, false)});
    list->BitBtn3->click();
    EXPECT_EQ(list->ListView1->rowCount(), 3);
}

TEST_F(TaskList, CancelKeepsTheListButNotTheChanges) {
    const struct {
        const char* what;
        std::function<void(TForm4&)> act;
        const char* firstTime; // of the first listed task afterwards
    } cases[] = {
        {"delete", [](TForm4& l) { l.ListView1->selectRow(0), l.BitBtn8->click(); }, "08:00:00"},
        {"change",
         [](TForm4& l) {
             l.ListView1->selectRow(0);
             // The setTime answer runs when BitBtn9 opens the editor.
             answerModals({setTime(QTime(10, 15))});
             l.BitBtn9->click();
         },
         "10:15:00"},
        {"add",
         [](TForm4& l) {
             answerModals({edit([](TForm3&) {})});
             l.BitBtn3->click();
         },
         "08:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset on each pass, because the change case leaves 10:15 in the record for the next
        // case.
        setFieldText(tasks[0]->timeText, QStringLiteral("08:00:00"));
        auto list = open();
        c.act(*list);
        // The count label must match the row count after each kind of change.
        EXPECT_EQ(list->Label_count1->text(), QString::number(list->ListView1->rowCount()))
            << "the count follows every change of the rows";
        // SpeedButton1 cancels the list: the record list keeps its pointers and order, yet an
        // edited time stays because the editor wrote it into the record itself.
        list->SpeedButton1->click();
        EXPECT_EQ(confirmed, 0);
        EXPECT_EQ(listed(), tasks) << "same records, same order";
        EXPECT_EQ(fieldText(tasks[0]->timeText), QString::fromLatin1(c.firstTime))
            << "a confirmed change is in effect at once";
    }
}

TEST_F(TaskList, ConfirmTakesTheRowsInOrder) {
    auto list = open();
    list->ListView1->selectRow(1);
    // Deleting row 1 leaves no row selected.
    list->BitBtn8->click();
    EXPECT_EQ(list->ListView1->selectionModel()->selectedRows().size(), 0);
    answerModals({edit([](TForm3& e) { choose(e.ComboBox1, TaskShutdown); })});
    list->BitBtn3->click();
    // RowTask returns the new record before confirm, and the same pointer ends up third in
    // settings->tasks.
    _RecordStruct* added = list->RowTask(2);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(row(*list, 2)[0], QStringLiteral("关机"));

    list->SpeedButton2->click();
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(listed(), (std::vector<_RecordStruct*>{tasks[0], tasks[2], added}));
    EXPECT_EQ(settings->tasks[2]->taskType, TaskShutdown);
}

TEST_F(TaskList, MainWindowOpensItBehindThePasswordWithTheSchedulerPaused) {
    Option* window = nullptr;
    const std::unique_ptr<TForm1> form = mainWindowWithPassword(window);
    // Timer1, a direct child of the main window, is the scheduler's timer.
    auto* scheduler =
        form->findChild<QTimer*>(QStringLiteral("Timer1"), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(scheduler);

    QString message;
    // Two modal answers in order: first the wrong password, then the error message.
    answerModals({typePassword("wrong"), readMessage(message)});
    form->action("Action_task")->trigger();
    EXPECT_EQ(message, QStringLiteral("密码错误。"));
    // A refused password leaves the scheduler running, and no list opens.
    EXPECT_TRUE(scheduler->isActive());

    bool pausedWhileOpen = false;
    // With the right password the list opens modally. This handler checks that the timer is
    // stopped, adds a task through a confirmed editor and then confirms the list.
    answerModals({typePassword("Secret"), [&](QWidget* w) {
                      auto* list = qobject_cast<TForm4*>(w);
                      ASSERT_TRUE(list) << "expected the task list";
                      pausedWhileOpen = !scheduler->isActive();
                      // Queued before BitBtn3 so that the editor it opens gets answered.
                      answerModals({edit([](TForm3&) {})});
                      list->BitBtn3->click();
                      list->SpeedButton2->click();
                  }});
    form->action("Action_task")->trigger();
    EXPECT_TRUE(pausedWhileOpen);
    // The timer runs again once the list has closed, and the window's own settings hold the added
    // task.
    EXPECT_TRUE(scheduler->isActive()) << "the scheduler runs again";
    EXPECT_EQ(window->tasks.size(), 1u);
}

// A reminder from the command line passes the same password as the task list.
TEST_F(TaskList, ReminderFromOutsideNeedsThePassword) {
    Option* window = nullptr;
    const std::unique_ptr<TForm1> form = mainWindowWithPassword(window);
    const QString sentence = QStringLiteral("明天下午3点 开会");

    QString message;
    answerModals({typePassword("wrong"), readMessage(message)});
    // A refused password makes the request fail with a reply that mentions the password, and no
    // task is added.
    const ReminderAnswer refused = form->RemindOnRequest(sentence);
    EXPECT_EQ(refused.outcome, ReminderAnswer::Failed);
    EXPECT_TRUE(refused.json.contains("密码")) << refused.json.toStdString();
    EXPECT_TRUE(window->tasks.empty());

    answerModals({typePassword("Secret")});
    const ReminderAnswer added = form->RemindOnRequest(sentence);
    EXPECT_EQ(added.outcome, ReminderAnswer::Added) << added.json.toStdString();
    ASSERT_EQ(window->tasks.size(), 1u);
    // The reminder text is the part of the sentence after the space.
    EXPECT_EQ(fieldText(window->tasks[0]->remindText), QStringLiteral("开会"));

    // A password answer is queued here too. An hour of 25 is not understood, and no task is added.
    answerModals({typePassword("Secret")});
    EXPECT_EQ(form->RemindOnRequest(QStringLiteral("25点 开会")).outcome,
              ReminderAnswer::NotUnderstood);
    EXPECT_EQ(window->tasks.size(), 1u);
}
