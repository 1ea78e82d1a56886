// Reminders in one sentence in the real program: --parse on its own, --remind into a running
// copy (whose clock faketime sets) and the reminder firing at its minute, and 快速添加 driven
// with xdotool under openbox.

#include "app/Option.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <csignal>

namespace {
const QString kTitle = QStringLiteral("Tikko定时提醒");
const QString kQuickAdd = QStringLiteral("新建提醒");
const QString kTaskList = QStringLiteral("定时任务设置");
constexpr int kQuickAddMenuEntry = 4; // 报时, 显示/隐藏主界面, 定时任务, 新建提醒…

QJsonObject json(const QString& line) {
    return QJsonDocument::fromJson(line.trimmed().toUtf8()).object();
}

QString str(const char* text) {
    return QString::fromUtf8(text);
}

class Sentence : public ProgramTest {
protected:
    using Outcome = XSession::Outcome;

    void TearDown() override {
        ProgramTest::TearDown();
        if (startedPid > 0) {
            ::kill(pid_t(startedPid), SIGTERM);
            waitFor([&] { return ::kill(pid_t(startedPid), 0) != 0; }, 30000);
        }
    }
    qint64 pid() const { return program->processId(); }
    // The tasks config.bin holds.
    std::vector<_RecordStruct> savedTasks() const {
        Option saved(x.homeDir() + QLatin1Char('/'));
        saved.saveOnExit = false;
        std::vector<_RecordStruct> tasks;
        for (const auto& t : saved.tasks)
            tasks.push_back(*t);
        return tasks;
    }
    // Whether the window shows something below its line: the preview has been drawn.
    bool previewDrawn(const QString& window) const {
        const QString png = scratch.file(QStringLiteral("quick.png"));
        QFile::remove(png);
        if (!x.screenshot(png, window))
            return false;
        const QImage image(png);
        int ink = 0;
        for (int y = 74; y < 104 && y < image.height(); ++y)
            for (int xx = 16; xx < 300 && xx < image.width(); ++xx)
                ink += qGray(image.pixel(xx, y)) < 128 ? 1 : 0;
        return ink > 50;
    }

    // Puts the text into the window's focused line, replacing what it held. Pasted: xdotool
    // types a Chinese character by remapping a key for a moment, which a busy program may
    // read after the key is mapped back.
    void retype(const QString& window, const QString& text) const {
        QProcess clip;
        clip.setProcessEnvironment(x.environment());
        clip.start(QStringLiteral("xclip"),
                   {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                    QStringLiteral("UTF8_STRING")});
        clip.write(text.toUtf8());
        clip.closeWriteChannel();
        clip.waitForFinished(10000); // it serves the clipboard from a child of its own
        x.pressKeys(window, {QStringLiteral("ctrl+a"), QStringLiteral("BackSpace"),
                             QStringLiteral("ctrl+v")});
    }
    // Presses Enter until the window takes the sentence and closes.
    bool enterSentence(const QString& window) const {
        return waitFor([&] {
            x.pressKeys(window, {QStringLiteral("Return")});
            return waitFor([&] { return x.visibleWindows(kQuickAdd, pid()).isEmpty(); }, 3000);
        });
    }
    // Clicks until the window opens.
    QString clickFor(const QString& window, QPoint at, const QString& title) const {
        QString opened;
        waitFor([&] {
            x.click(window, at);
            opened = x.waitForWindow(title, pid(), 3000);
            return !opened.isEmpty();
        });
        return opened;
    }

    ScratchDir scratch;
    qint64 startedPid = 0;
};
} // namespace

TEST_F(Sentence, ParseNeedsNoDisplayNorRunningCopy) {
    QProcessEnvironment env = x.environment();
    env.remove(QStringLiteral("DISPLAY"));
    const Outcome o =
        x.runProgram({QStringLiteral("--parse"), str("明天下午3点 开会"), str("25点 开会")}, env);
    EXPECT_EQ(o.exitCode, 2) << "one of them was not understood";
    const QStringList lines = o.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << o.out.toStdString() << o.err.toStdString();
    const QJsonObject first = json(lines[0]);
    EXPECT_TRUE(first.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(first.value(QStringLiteral("time")).toString(), QStringLiteral("15:00"));
    EXPECT_EQ(first.value(QStringLiteral("text")).toString(), str("开会"));
    EXPECT_EQ(first.value(QStringLiteral("date")).toString(),
              QDate::currentDate().addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_FALSE(json(lines[1]).value(QStringLiteral("ok")).toBool(true));
    EXPECT_TRUE(json(lines[1]).value(QStringLiteral("error")).toString().contains(str("25点")));

    EXPECT_EQ(x.runProgram({QStringLiteral("--parse"), str("每周一 9点 周会")}, env).exitCode, 0);
    EXPECT_FALSE(QFile::exists(x.homeDir() + QStringLiteral("/config.bin")))
        << "--parse starts nothing and writes nothing";
}

TEST_F(Sentence, RemindedTaskFiresAtItsMinute) {
    program = x.startProgramAt(QStringLiteral("2026-12-11 07:59:20"));
    ASSERT_FALSE(x.waitForWindow(kTitle, pid()).isEmpty());

    // The second start runs on the real clock: the running copy reads the sentence itself.
    const Outcome added = x.runProgram({QStringLiteral("--remind"), str("8点"), str("开会")});
    ASSERT_EQ(added.exitCode, 0) << added.out.toStdString() << added.err.toStdString();
    const QJsonObject reading = json(added.out);
    EXPECT_EQ(reading.value(QStringLiteral("date")).toString(), QStringLiteral("2026-12-11"));
    EXPECT_EQ(reading.value(QStringLiteral("time")).toString(), QStringLiteral("08:00"));
    EXPECT_EQ(reading.value(QStringLiteral("text")).toString(), str("开会"));

    const Outcome unclear = x.runProgram({QStringLiteral("--remind"), str("25点 开会")});
    EXPECT_EQ(unclear.exitCode, 2);
    EXPECT_TRUE(json(unclear.out).value(QStringLiteral("error")).toString().contains(str("25点")));

    EXPECT_TRUE(x.visibleWindows(QStringLiteral("提醒"), pid()).isEmpty()) << "not before 08:00";
    EXPECT_FALSE(x.waitForWindow(QStringLiteral("提醒"), pid(), 90000).isEmpty())
        << "the reminder did not open at 08:00";
    endProgram(program);
    EXPECT_EQ(savedTasks().size(), 1u) << "the unclear one was not added";
}

TEST_F(Sentence, RemindStartsACopyWhenNoneRuns) {
    // Nonsense starts nothing.
    const Outcome unclear = x.runProgram({QStringLiteral("--remind"), str("开会")});
    EXPECT_EQ(unclear.exitCode, 2);

    const Outcome added = x.runProgram({QStringLiteral("--remind"), str("明天下午3点 开会")});
    ASSERT_EQ(added.exitCode, 0) << added.out.toStdString() << added.err.toStdString();
    const QString window = x.waitForWindow(kTitle);
    ASSERT_FALSE(window.isEmpty()) << "no copy was started";
    startedPid = x.xdotool({QStringLiteral("getwindowpid"), window}).toLongLong();
    ASSERT_GT(startedPid, 0);
    EXPECT_EQ(x.visibleWindows(kTitle).size(), 1) << "one copy only";

    // That copy hears the next one, and both are on disk at once: a SIGKILL loses neither.
    EXPECT_EQ(x.runProgram({QStringLiteral("--remind"), str("后天 交报告")}).exitCode, 0);
    EXPECT_TRUE(waitFor([&] { return savedTasks().size() == 2u; }, 30000))
        << "the added reminders were not written while the program ran";
    ::kill(pid_t(startedPid), SIGKILL);
    ASSERT_TRUE(waitFor([&] { return ::kill(pid_t(startedPid), 0) != 0; }, 30000));
    startedPid = 0;
    const std::vector<_RecordStruct> tasks = savedTasks();
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(fieldText(tasks[0].remindText), str("开会"));
    EXPECT_EQ(fieldText(tasks[1].remindText), str("交报告"));
}

// Keys go to the active window, which only a window manager decides.
TEST_F(Sentence, QuickAddUnderAWindowManager) {
    ASSERT_TRUE(x.startWindowManager()) << "openbox did not start";
    {
        // The boss key is Esc alone unless told otherwise, and then takes Esc from every
        // window; with Ctrl it leaves Esc to the window that has the focus.
        Option settings(x.homeDir() + QLatin1Char('/'));
        settings.ctrlFlag = 1;
    }
    program = x.startProgram();
    const QString main = x.waitForWindow(kTitle, pid());
    ASSERT_FALSE(main.isEmpty());

    QString quick = x.openFromMenu(main, pid(), kQuickAddMenuEntry, kQuickAdd);
    ASSERT_FALSE(quick.isEmpty()) << "新建提醒… did not open its window";
    retype(quick, str("每周一三五 7点 跑步"));
    EXPECT_TRUE(waitFor([&] { return previewDrawn(quick); })) << "no preview under the line";
    const QString shots = screenshotDir();
    QDir().mkpath(shots);
    x.screenshot(shots + QStringLiteral("/quick-add.png"), quick);
    ASSERT_TRUE(enterSentence(quick)) << "Enter did not add and close";

    quick = x.openFromMenu(main, pid(), kQuickAddMenuEntry, kQuickAdd);
    ASSERT_FALSE(quick.isEmpty());
    retype(quick, str("明天下午3点 不要加"));
    // A key may come before the window has the focus: pressed again until it closes.
    const bool escaped = waitFor([&] {
        x.pressKeys(quick, {QStringLiteral("Escape")});
        return waitFor([&] { return x.visibleWindows(kQuickAdd, pid()).isEmpty(); }, 3000);
    });
    ASSERT_TRUE(escaped) << "Esc did not close";

    // The line at the top of the task list, then "确定保存".
    const QString list =
        clickFor(main, QPoint(x.windowSize(main).width() - 44 + 21, 44 + 20), kTaskList);
    ASSERT_FALSE(list.isEmpty());
    x.click(list, QPoint(41 + 200, 8 + 13));
    retype(list, str("8:30 站会"));
    x.pressKeys(list, {QStringLiteral("Return")});
    x.click(list, QPoint(650 + 53, 482 + 20)); // 确定保存
    ASSERT_TRUE(waitFor([&] { return x.visibleWindows(kTaskList, pid()).isEmpty(); }));

    endProgram(program);
    const std::vector<_RecordStruct> tasks = savedTasks();
    ASSERT_EQ(tasks.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tasks[size_t(i)].repeatKind, RepeatWeekly);
        EXPECT_EQ(tasks[size_t(i)].weekday, 1 + 2 * i);
        EXPECT_EQ(fieldText(tasks[size_t(i)].remindText), str("跑步"));
    }
    EXPECT_EQ(fieldText(tasks[3].remindText), str("站会"));
    EXPECT_EQ(fieldText(tasks[3].timeText).left(5).right(3), QStringLiteral(":30"));
}
