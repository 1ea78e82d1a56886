// The task list and the task editor in the real program on a private X display, driven with
// xdotool, with the clock set by faketime and every sound captured.

#include "app/DateText.h"
#include "app/Records.h"
#include "tasks/TaskEditing.h"
#include "tests/core/ConfigBytes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"
#include "tests/support/XSession.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <cstring>
#include <gtest/gtest.h>

namespace {
const QDate kDay(2026, 12, 11);
constexpr qint64 kConfigWithoutTasks = 382;
constexpr qint64 kTaskOffset = 374; // the first task record in a file without extra clocks
constexpr size_t kBell2Size = 19646;

QString str(const char* s) {
    return QString::fromUtf8(s);
}

class TaskDialogs : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(x.ok()) << "Xvfb did not start"; }
    void TearDown() override {
        if (program && program->state() == QProcess::Running) {
            program->kill();
            waitForExit(*program);
        }
    }

    void startAt(const char* time) {
        program = x.startProgramAt(kDay.toString(QStringLiteral("yyyy-MM-dd ")) + str(time));
        ASSERT_TRUE(program->waitForStarted());
        mainWindow = x.waitForWindow(str("Tikko定时提醒"), program->processId());
        ASSERT_FALSE(mainWindow.isEmpty()) << "the main window did not show";
    }
    // Clicks at a place in the window's client area.
    void click(const QString& window, int px, int py, int times = 1) {
        x.click(window, QPoint(px, py), times);
    }
    QString waitForDialog(const char* title) {
        return x.waitForWindow(str(title), program->processId());
    }
    // The task list, opened with the main window's task button.
    QString openTaskList() {
        const int width = x.windowSize(mainWindow).width();
        click(mainWindow, width - 44 + 21, 44 + 20);
        return waitForDialog("定时任务设置");
    }
    QByteArray quitAndReadConfig() {
        program->terminate(); // SIGTERM ends the program as the quit command does
        EXPECT_TRUE(waitForExit(*program)) << "the program did not end";
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program->exitCode(), 0);
        QFile f(x.homeDir() + str("/config.bin"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool bellHeard() const {
        for (const QString& name : QDir(x.captureDir()).entryList({str("*.wav")}, QDir::Files)) {
            if (QFileInfo(x.captureDir() + QLatin1Char('/') + name).size() == qint64(kBell2Size))
                return true;
        }
        return false;
    }

    XSession x;
    std::unique_ptr<QProcess> program;
    QString mainWindow;
};

// The task record at the offset, read as the record layout says.
_RecordStruct taskAt(const QByteArray& config, qint64 offset) {
    _RecordStruct t;
    if (config.size() >= offset + qint64(kTaskRecordSize))
        std::memcpy(static_cast<void*>(&t), config.constData() + offset, kTaskRecordSize);
    return t;
}
} // namespace

TEST_F(TaskDialogs, TextReminderAddedThroughTheDialogsFires) {
    startAt("09:28:10");
    const QString list = openTaskList();
    ASSERT_FALSE(list.isEmpty()) << "the task list did not open";
    click(list, 544 + 34, 42 + 18); // 添加
    const QString editor = waitForDialog("任务设定");
    ASSERT_FALSE(editor.isEmpty()) << "the task editor did not open";

    // Task type "文字提醒": the list opens on a click, Down and Return pick the second entry.
    click(editor, 127 + 60, 31 + 10);
    x.pressKeys(editor, {str("Down"), str("Return")});
    click(editor, 127 + 100, 67 + 10);
    x.typeText(editor, str("drink tea"));
    click(editor, 433 + 8, 96 + 8); // 语音朗读
    // The set time, 09:30 at first, becomes the next minute: 09:29.
    click(editor, 48 + 79 + 8, 132 + 55 + 10);
    x.pressKeys(editor, {str("Tab"), str("Down")});
    click(editor, 424 + 53, 395 + 20); // 确定保存
    ASSERT_TRUE(waitFor([&] { return x.visibleWindows(str("任务设定"), 0).isEmpty(); }))
        << "the editor did not close";
    click(list, 650 + 53, 482 + 20); // 确定保存 of the list
    ASSERT_TRUE(waitFor([&] { return x.visibleWindows(str("定时任务设置"), 0).isEmpty(); }))
        << "the task list did not close";

    const QString reminder = x.waitForWindow(str("提醒"), program->processId(), 120000);
    EXPECT_FALSE(reminder.isEmpty()) << "the reminder did not fire";
    EXPECT_TRUE(waitFor([&] { return bellHeard(); })) << "the spoken reminder's bell";

    const QByteArray config = quitAndReadConfig();
    ASSERT_EQ(config.size(), kConfigWithoutTasks + qint64(kTaskRecordSize));
    int32_t count = 0;
    std::memcpy(&count, config.constData() + kTaskOffset - 4, 4);
    EXPECT_EQ(count, 1);
    const _RecordStruct t = taskAt(config, kTaskOffset);
    EXPECT_EQ(fromDateTimeValue(t.savedAt).date(), kDay);
    EXPECT_EQ(t.taskType, TaskText);
    EXPECT_EQ(t.speak, 1);
    EXPECT_EQ(fieldText(t.remindText), str("drink tea"));
    EXPECT_EQ(fieldText(t.soundName), soundFileNames(x.homeDir() + str("/media")).value(0))
        << "the sound list's first entry";
    EXPECT_TRUE(fieldText(t.programPath).isEmpty());
    EXPECT_EQ(t.runMode, 0);
    EXPECT_EQ(t.triggerKind, TriggerClockTime);
    EXPECT_EQ(t.repeatKind, RepeatDaily);
    EXPECT_EQ(fieldText(t.dateText), formatShortDate(kDay));
    EXPECT_EQ(t.graceMinutes, 5);
    EXPECT_EQ(fieldText(t.timeText), str("09:29:00"));
    EXPECT_EQ(t.runMinutes, 0);
    EXPECT_EQ(fieldText(t.lastDate), formatShortDate(kDay));
    EXPECT_EQ(t.reserved1, 0);
    EXPECT_GE(t.runTime, 0);
    EXPECT_LT(t.runTime, 1.0 / 24) << "running time since the confirmation, in days";
    EXPECT_EQ(t.fired, 1);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(t.reserved2), 12), QByteArray(12, '\0'));
}

TEST_F(TaskDialogs, QuitWhileTheListIsOpenKeepsOnlyConfirmedChanges) {
    // One clock-time task at 08:00; the user changes it to 09:00, adds another and quits
    // before confirming the list.
    ConfigBytes b;
    b.passwordHeader(0, QString()).clock(8, 0, str("亚洲,中国,Guangzhou 广州"), 5);
    b.i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).bossKey(str("Esc"));
    b.i32(0).i32(0).i32(1);
    ConfigBytes::Task task;
    task.lastDate = formatShortDate(kDay);
    b.task(task);
    b.i32(0).i32(0);
    QFile f(x.homeDir() + str("/config.bin"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b.data);
    f.close();

    startAt("09:28:10");
    const QString list = openTaskList();
    ASSERT_FALSE(list.isEmpty()) << "the task list did not open";
    click(list, 41 + 100, 81 + 40, 2); // double click on the first row
    const QString editor = waitForDialog("任务设定");
    ASSERT_FALSE(editor.isEmpty()) << "a double click did not open the editor";
    click(editor, 48 + 79 + 8, 132 + 55 + 10);
    x.pressKeys(editor, {str("Up")});
    click(editor, 424 + 53, 395 + 20);
    ASSERT_TRUE(waitFor([&] { return x.visibleWindows(str("任务设定"), 0).isEmpty(); }));

    click(list, 544 + 34, 42 + 18);
    const QString added = waitForDialog("任务设定");
    ASSERT_FALSE(added.isEmpty());
    click(added, 424 + 53, 395 + 20);
    ASSERT_TRUE(waitFor([&] { return x.visibleWindows(str("任务设定"), 0).isEmpty(); }));

    const QByteArray config = quitAndReadConfig();
    ASSERT_EQ(config.size(), kConfigWithoutTasks + qint64(kTaskRecordSize))
        << "the added task was never confirmed";
    const _RecordStruct t = taskAt(config, kTaskOffset);
    EXPECT_EQ(fieldText(t.timeText), str("09:00:00")) << "a confirmed change is kept";
    EXPECT_EQ(fieldText(t.remindText), str("喝水"));
    EXPECT_EQ(t.fired, 0);
}
