// Pictures of every window for the manual, from the real program under openbox on a private
// X server. Run by tools/manual/make-screenshots.sh; not part of the test suite, though every
// window it cannot open is reported as a failure.

#include "tests/core/ConfigBytes.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"
#include "tests/support/XSession.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
// The main window's title; the message box in the settings step carries the same title, so it is
// told apart from the main window by id.
const QString kTitle = QStringLiteral("Tikko定时提醒");

// Only type, trigger, repeat, time and text vary between tasks. Speech is off, and the sound,
// weekday, grace and date are the same for every task.
ConfigBytes::Task task(int type, int trigger, int repeat, const char* time, const char* text) {
    ConfigBytes::Task t;
    t.type = type;
    t.speak = 0;
    t.trigger = trigger;
    t.repeat = repeat;
    t.time = QString::fromLatin1(time);
    t.text = QString::fromUtf8(text);
    t.sound = QStringLiteral("ding.wav");
    t.weekday = 6;
    t.grace = 5;
    t.date = QStringLiteral("2026/12/01");
    return t;
}

// SetUp runs before the test starts the program: it checks X, picks the output folder, starts
// openbox and writes the settings file. TearDown saves a failure picture and ends the program.
class Tour : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.ok()) << "Xvfb did not start";
        // TIKKO_MANUAL_SHOTS overrides the output folder; otherwise pictures go to "manual" under
        // screenshotDir().
        out =
            qEnvironmentVariable("TIKKO_MANUAL_SHOTS", screenshotDir() + QStringLiteral("/manual"));
        ASSERT_TRUE(QDir().mkpath(out));
        // openbox draws the frames and sets _NET_FRAME_EXTENTS, which frameRect reads to include
        // title bars in the pictures.
        ASSERT_TRUE(x.startWindowManager()) << "openbox did not start";
        writeConfig();
    }
    void TearDown() override {
        // The failure picture is taken before endProgram, while the windows are still on screen.
        if (HasFailure())
            x.screenshot(out + QStringLiteral("/failed.png"));
        endProgram(program);
    }

    void writeConfig() {
        ConfigBytes b;
        b.passwordHeader(0, QString()).clock(8, 0, QStringLiteral("亚洲,中国,Guangzhou 广州"), 5);
        // The 3 written here matches the three clocks that follow, just as the task count below is
        // taken from the vector's size.
        b.i32(3);
        b.clock(9, 0, QStringLiteral("亚洲,日本,Tokyo 东京"), 0);
        b.clock(7, 0, QStringLiteral("亚洲,俄罗斯,Krasnoyarsk 克拉斯诺亚尔斯克"), 6);
        b.clock(-5, 0, QStringLiteral("北美洲,美国,New York 纽约"), 9);
        b.i32(0).i32(0).i32(0).i32(0).i32(1).bossKey(QStringLiteral("Esc")).i32(0).i32(0);
        ConfigBytes::Task counting = task(1, 1, 3, "07:05:00", "站起来活动一下");
        counting.runMinutes = 3000;
        // Two tasks are due at 08:30:00 while the program starts at 08:29:52, so two reminders
        // open about eight seconds in. The counting task differs from a plain task only in
        // runMinutes 3000.
        const std::vector<ConfigBytes::Task> tasks = {
            task(1, 0, 0, "08:30:00", "下午三点开会，带上季度报告"),
            task(0, 0, 1, "08:30:00", ""),
            counting,
            task(3, 0, 2, "18:00:00", ""),
        };
        b.i32(int32_t(tasks.size()));
        for (const auto& t : tasks)
            b.task(t);
        b.i32(0).i32(0);
        // The bytes are written under the session's home folder before the test starts the
        // program.
        QFile f(x.homeDir() + QStringLiteral("/config.bin"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b.data);
    }

    // Runs an X tool with the session's environment so it reaches the private display. Only stdout
    // is returned, and it can be empty or cut short if the tool takes more than ten seconds.
    QString tool(const QString& command, const QStringList& args) const {
        QProcess p;
        p.setProcessEnvironment(x.environment());
        p.start(command, args);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // The window with its title bar and border, as openbox draws it.
    QRect frameRect(const QString& id) const {
        const QRect client = clientRect(id);
        const QString extents =
            tool(QStringLiteral("xprop"),
                 {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
        const QStringList e = extents.section('=', 1).split(',');
        if (e.size() != 4)
            return client;
        return client.marginsAdded(QMargins(e[0].trimmed().toInt(), e[2].trimmed().toInt(),
                                            e[1].trimmed().toInt(), e[3].trimmed().toInt()));
    }
    QRect clientRect(const QString& id) const {
        const QString info = tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        auto value = [&](const char* key) {
            const int at = info.indexOf(QLatin1String(key));
            // The number is read from after the key up to the line end, so "Width: 640" gives 640;
            // a key that is not found gives 0.
            return at < 0 ? 0
                          : info.mid(at + int(qstrlen(key))).section('\n', 0, 0).trimmed().toInt();
        };
        return QRect(value("Absolute upper-left X:"), value("Absolute upper-left Y:"),
                     value("Width:"), value("Height:"));
    }

    // Waits for the windows to settle, then saves the part of the screen they cover.
    void shoot(const QString& name, const QStringList& windows) {
        // waitFor keeps polling until the 1.5 s deadline passes, so every picture waits about 1.5
        // s before it is taken.
        QDeadlineTimer settle(1500);
        waitFor([&] { return settle.hasExpired(); }, 3000);
        const QString whole = out + QStringLiteral("/.screen.png");
        ASSERT_TRUE(x.screenshot(whole));
        QRect area;
        for (const QString& id : windows)
            area |= frameRect(id);
        const QImage screen(whole);
        // The union of all the frames is clipped to the screen, since copy would fill any
        // off-screen part with blank pixels.
        area &= screen.rect();
        EXPECT_TRUE(screen.copy(area).save(out + '/' + name + QStringLiteral(".png")))
            << name.toStdString();
        QFile::remove(whole);
        shots << name;
    }

    // Each attempt clicks again and waits up to 3 s for the titled window. A click that opened
    // nothing is repeated until waitFor gives up, and the result is then empty.
    QString clickFor(const QString& on, QPoint at, const QString& title) const {
        QString opened;
        waitFor([&] {
            x.click(on, at);
            opened = x.waitForWindow(title, program->processId(), 3000);
            return !opened.isEmpty();
        });
        return opened;
    }

    void closeAll(const QString& title) const {
        for (const QString& id : x.visibleWindows(title, program->processId()))
            x.closeWindow(id);
        // closeWindow only asks the window to close, so the method waits until no window with that
        // title is visible.
        waitFor([&] { return x.visibleWindows(title, program->processId()).isEmpty(); });
    }

    XSession x;
    QString out;
    QStringList shots;
    // The program is owned by the fixture, so TearDown ends it even after an ASSERT has left the
    // test body.
    std::unique_ptr<QProcess> program;
};
} // namespace

TEST_F(Tour, EveryWindow) {
    program = x.startProgramAt(QStringLiteral("2026-12-12 08:29:52"));
    const QString main = x.waitForWindow(kTitle, program->processId());
    ASSERT_FALSE(main.isEmpty());
    shoot(QStringLiteral("main"), {main});
    // The x coordinate sits 23 pixels left of the main client's right edge; it is used for the
    // clicks at heights 64, 109 and 154.
    const int buttons = clientRect(main).width() - 23;

    // Two reminders due at 08:30 cascade.
    const bool bothOpened = waitFor(
        [&] { return x.visibleWindows(QStringLiteral("提醒"), program->processId()).size() == 2; },
        60000);
    ASSERT_TRUE(bothOpened) << "the two reminders did not open";
    const QStringList reminders = x.visibleWindows(QStringLiteral("提醒"), program->processId());
    shoot(QStringLiteral("reminder"), reminders);
    // "我知道了" on the front one (the lowest) first: the one behind is mostly covered.
    waitFor([&] {
        const QStringList open = x.visibleWindows(QStringLiteral("提醒"), program->processId());
        QString front;
        for (const QString& id : open)
            if (front.isEmpty() || clientRect(id).y() > clientRect(front).y())
                front = id;
        if (!front.isEmpty())
            x.click(front, QPoint(382, 120));
        return open.isEmpty();
    });

    const QString list = clickFor(main, QPoint(buttons, 64), QStringLiteral("定时任务设置"));
    ASSERT_FALSE(list.isEmpty());
    shoot(QStringLiteral("tasks"), {list});
    // Rows start 81 pixels down and are 30 pixels apart, so 111 is the first row and 141 the
    // second.
    x.click(list, QPoint(200, 81 + 30)); // the first row
    const QString editor = clickFor(list, QPoint(650, 60), QStringLiteral("任务设定"));
    ASSERT_FALSE(editor.isEmpty());
    shoot(QStringLiteral("editor"), {editor});
    // The editor must be fully gone before the next row is clicked, or clickFor could return this
    // old editor as the new one.
    x.closeWindow(editor);
    waitFor([&] {
        return x.visibleWindows(QStringLiteral("任务设定"), program->processId()).isEmpty();
    });
    // Qt's own file dialog, in Chinese: the sound reminder's "浏览...".
    x.click(list, QPoint(200, 81 + 60)); // the second row
    const QString soundEditor = clickFor(list, QPoint(650, 60), QStringLiteral("任务设定"));
    ASSERT_FALSE(soundEditor.isEmpty());
    const QString files = clickFor(soundEditor, QPoint(467, 77), QStringLiteral("选择提醒声音"));
    // A missing file dialog is recorded as a failure and pictured, but the tour goes on, so the
    // windows after it still get their pictures.
    if (files.isEmpty())
        x.screenshot(out + QStringLiteral("/no-file-dialog.png"));
    EXPECT_FALSE(files.isEmpty()) << "no file dialog";
    if (!files.isEmpty()) {
        shoot(QStringLiteral("filedialog"), {files});
        x.closeWindow(files);
        waitFor([&] {
            return x.visibleWindows(QStringLiteral("选择提醒声音"), program->processId()).isEmpty();
        });
    }
    x.closeWindow(soundEditor);
    waitFor([&] {
        return x.visibleWindows(QStringLiteral("任务设定"), program->processId()).isEmpty();
    });
    closeAll(QStringLiteral("定时任务设置"));

    const QString stopwatch = x.openFromMenu(main, program->processId(), 6, QStringLiteral("秒表"));
    ASSERT_FALSE(stopwatch.isEmpty());
    const QString countdown =
        x.openFromMenu(main, program->processId(), 7, QStringLiteral("倒计时秒表"));
    ASSERT_FALSE(countdown.isEmpty());
    // The stopwatch and countdown are shot together with the main window in one picture, covering
    // all three frames.
    shoot(QStringLiteral("stopwatch"), {main, stopwatch, countdown});
    closeAll(QStringLiteral("秒表"));
    closeAll(QStringLiteral("倒计时秒表"));

    const QString world =
        clickFor(main, QPoint(buttons, 109), QStringLiteral("世界主要城市时间对照"));
    ASSERT_FALSE(world.isEmpty());
    shoot(QStringLiteral("world"), {world});
    closeAll(QStringLiteral("世界主要城市时间对照"));

    const QString settings = clickFor(main, QPoint(buttons, 154), QStringLiteral("设置"));
    ASSERT_FALSE(settings.isEmpty());
    shoot(QStringLiteral("settings"), {settings});
    // "修改" with no clock chosen: a message box with Qt's own button, titled as the program.
    QString box;
    // The outer loop repeats the click. The inner loop waits up to 3 s for a window with the main
    // title whose id is not the main window's; box keeps the last one found.
    waitFor([&] {
        x.click(settings, QPoint(704, 368));
        waitFor(
            [&] {
                for (const QString& id : x.visibleWindows(kTitle, program->processId()))
                    if (id != main)
                        box = id;
                return !box.isEmpty();
            },
            3000);
        return !box.isEmpty();
    });
    EXPECT_FALSE(box.isEmpty()) << "no message box";
    if (!box.isEmpty()) {
        shoot(QStringLiteral("message"), {box});
        // Return dismisses the box before the settings window is closed.
        x.pressKeys(box, {QStringLiteral("Return")});
    }
    closeAll(QStringLiteral("设置"));

    const QString about = x.openFromMenu(main, program->processId(), 14, QStringLiteral("关于"));
    ASSERT_FALSE(about.isEmpty());
    shoot(QStringLiteral("about"), {about});
    closeAll(QStringLiteral("关于"));

    // The names of all the pictures taken are printed to stdout, separated by spaces.
    std::printf("%s\n", qPrintable(shots.join(' ')));
}
