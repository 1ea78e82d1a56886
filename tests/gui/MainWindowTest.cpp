/*
 * Builds the main window over fresh settings in a scratch directory and checks its layout, popup
 * menu, chime timer, close and quit handling, and the top and transparency toggles. makeWindow
 * fills an Option with extra clocks, hands it to TForm1 and runs FormCreate. The tests then read
 * frames, buttons, actions and timers back from the form. While the window lives, its settings are
 * reached through option(); quitting writes config.bin into the scratch directory and leaves
 * option() null.
 */
#include "app/Desktop.h"
#include "app/InstanceLock.h"
#include "app/Option.h"
#include "app/TForm1.h"
#include "clock/TFrameClock.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Each test gets its own ScratchDir, so a config.bin written by one test is never read by the
// next.
class MainWindow : public ::testing::Test {
protected:
    // A main window over settings with the given extra clocks.
    std::unique_ptr<TForm1> makeWindow(int extraClocks, int chimeMode = 2,
                                       const std::function<void(Option&)>& adjust = {}) {
        // Clearing it first lets a test see only what this window writes, such as the file that
        // must not exist after a plain close.
        QFile::remove(configPath()); // left by the window before
        auto settings = std::make_unique<Option>(dir.path() + QLatin1Char('/'));
        for (int i = 0; i < extraClocks; ++i) {
            auto clock = std::make_unique<ClockRecord>(defaultLocalClock());
            // Zone hours 0, 1, 2… let each frame be matched to its record by position.
            clock->zoneHours = i;
            settings->extraClocks.push_back(std::move(clock));
        }
        settings->chimeMode = chimeMode;
        settings->startAnnounce = 0;
        if (adjust)
            adjust(*settings);
        // The form takes ownership of the settings; tests that need them afterwards go through
        // option().
        auto form = std::make_unique<TForm1>(std::move(settings), nullptr);
        form->FormCreate();
        return form;
    }
    QString configPath() const { return dir.file(QStringLiteral("config.bin")); }

    ScratchDir dir;
};
} // namespace

TEST_F(MainWindow, WidthAndFramesFollowTheExtraClocks) {
    const struct {
        int clocks;
        int width;
    } cases[] = {{0, 200}, {1, 340}, {3, 620}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clocks);
        auto form = makeWindow(c.clocks);
        EXPECT_EQ(form->width(), c.width);
        EXPECT_EQ(form->height(), 183);
        EXPECT_EQ(form->localClockFrame()->objectName(), QStringLiteral("FrameClock_local"));
        EXPECT_EQ(form->localClockFrame()->pos(), QPoint(0, 0));
        // ASSERT rather than EXPECT, so the indexing below never runs past a short list.
        ASSERT_EQ(form->extraClockFrames().size(), size_t(c.clocks));
        for (int i = 0; i < c.clocks; ++i) {
            const TFrameClock* frame = form->extraClockFrames()[size_t(i)];
            EXPECT_EQ(frame->objectName(), QStringLiteral("pClockFrame%1").arg(i));
            // Extra frames sit right of the local clock, 140 px apart: clock 0 at x=140, clock 2
            // at x=420.
            EXPECT_EQ(frame->pos(), QPoint(140 * (i + 1), 0));
            EXPECT_EQ(frame->FrameClockRecord().zoneHours, i);
        }
        // The button column hugs the right edge.
        for (auto* b : form->findChildren<QToolButton*>())
            EXPECT_EQ(b->x(), c.width - 44) << b->objectName().toStdString();
    }
}

TEST_F(MainWindow, ExtraClocksAreRebuiltWithTheSameNames) {
    auto form = makeWindow(3);
    // The record is dropped from the settings before the frames are freed and laid out again, so
    // the rebuild sees two clocks: 200 + 2*140 = 480.
    option()->extraClocks.pop_back();
    form->FreeExtraClocks();
    form->LayoutExtraClocks();
    EXPECT_EQ(form->width(), 480);
    ASSERT_EQ(form->extraClockFrames().size(), 2u);
    EXPECT_EQ(form->extraClockFrames()[1]->objectName(), QStringLiteral("pClockFrame1"));
    // The local frame plus two extras; any more would mean freed frames were still children of the
    // form.
    EXPECT_EQ(form->findChildren<TFrameClock*>().size(), 3) << "old frames are gone";
}

TEST_F(MainWindow, PopupMenuInOrder) {
    auto form = makeWindow(0);
    QStringList entries;
    // Separators are recorded as "-" so the whole menu compares as one list.
    for (const QAction* a : form->popupMenu()->actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
    const QStringList want =
        QString::fromUtf8("报时|-|显示/隐藏主界面|定时任务|新建提醒…|设置|-|秒表|倒计时秒表|"
                          "世界主要城市时间|-|最顶层显示|透明显示|-|QQ交流|旺旺交流|"
                          "访问官网|关于|-|退出程序")
            .split(QLatin1Char('|'));
    EXPECT_EQ(entries, want);
    // Only these two entries are checked as checkable.
    EXPECT_TRUE(form->action("Action_top")->isCheckable());
    EXPECT_TRUE(form->action("Action_trans")->isCheckable());
}

TEST_F(MainWindow, ButtonsWithTipsAndPlaces) {
    auto form = makeWindow(0);
    const struct {
        const char* name;
        const char* tip;
        int y;
    } buttons[] = {{"SpeedButton4", "主菜单", 0},
                   {"SpeedButton2", "定时任务", 44},
                   {"SpeedButton3", "世界各地时间", 89},
                   {"SpeedButton1", "设置", 134}};
    for (const auto& b : buttons) {
        auto* button = form->findChild<QToolButton*>(QLatin1String(b.name));
        ASSERT_TRUE(button) << b.name;
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.tip));
        // Zero clocks give width 200, so x = 200 - 44 = 156, the same column the width test
        // expects; rows are 44 or 45 px apart.
        EXPECT_EQ(button->geometry(), QRect(156, b.y, 43, 41));
        EXPECT_FALSE(button->icon().isNull()) << b.name << " has no picture";
    }
}

TEST_F(MainWindow, ChimeTimerRunsOnlyWithAChimeMode) {
    // Mode 0 leaves the timer stopped; modes 1 and 2 start it.
    EXPECT_FALSE(makeWindow(0, 0)->chimeTimer()->isActive());
    EXPECT_TRUE(makeWindow(0, 1)->chimeTimer()->isActive());
    // Once a minute, due just after the minute turns.
    const auto form = makeWindow(0, 2);
    const int due = form->chimeTimer()->remainingTime();
    const int intoMinute = QTime::currentTime().msecsSinceStartOfDay() % 60000;
    EXPECT_TRUE(form->chimeTimer()->isSingleShot());
    // Now plus the time left, taken modulo a minute, lands about 20 ms past the minute: 12 500 ms
    // in with 47 520 ms left gives 60 020 % 60000 = 20, within the 100 ms tolerance.
    EXPECT_NEAR((intoMinute + due) % 60000, 20, 100);
}

TEST_F(MainWindow, CloseHidesAndQuitWritesTheSettings) {
    auto form = makeWindow(1);
    form->show();
    form->close();
    // Without a tray icon to bring it back, the window is only minimised.
    ASSERT_FALSE(form->desktop().hasTrayIcon());
    EXPECT_TRUE(form->isMinimized());
    EXPECT_FALSE(form->finalCloseDone()) << "a plain close does not end the program";
    // A plain close writes no settings.
    EXPECT_FALSE(QFile::exists(configPath()));

    form->action("Action_quit")->trigger();
    EXPECT_TRUE(form->finalCloseDone());
    // After quitting, the global settings are gone.
    EXPECT_EQ(option(), nullptr);
    QFile f(configPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.size(), 382 + 220);
    // Ending again (say, as the window is destroyed) does nothing twice.
    form.reset();
    // Destroying the form runs the ending path again; the file's size must not change.
    EXPECT_EQ(f.size(), 382 + 220);
}

TEST_F(MainWindow, TopAndTransparentTogglesReachTheSettings) {
    auto form = makeWindow(0);
    form->action("Action_top")->trigger();
    // One trigger turns topmost on.
    EXPECT_EQ(option()->topmost, 1);
    form->action("Action_trans")->trigger();
    form->action("Action_trans")->trigger();
    // Two triggers switch transparency on and back off.
    EXPECT_EQ(option()->transparency, 0);
}

TEST_F(MainWindow, StoredTopAndTransparencyApplyAtStartAndSurviveEachOther) {
    // Applied before the window is built, so FormCreate starts with both stored values already
    // set.
    auto form = makeWindow(0, 0, [](Option& o) {
        o.topmost = 1;
        o.transparency = 1;
    });
    const auto onTop = [&] { return form->windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
    // Opacity of a transparent window: 80/255, about 0.31.
    constexpr double kSeeThrough = 80 / 255.0;
    EXPECT_TRUE(onTop());
    EXPECT_DOUBLE_EQ(form->windowOpacity(), kSeeThrough);
    EXPECT_TRUE(form->action("Action_top")->isChecked());
    EXPECT_TRUE(form->action("Action_trans")->isChecked());

    // Each toggle has to leave the other setting as it was, in both directions.
    form->action("Action_top")->trigger();
    EXPECT_FALSE(onTop());
    EXPECT_DOUBLE_EQ(form->windowOpacity(), kSeeThrough) << "leaving the top made it opaque";
    form->action("Action_trans")->trigger();
    EXPECT_DOUBLE_EQ(form->windowOpacity(), 1.0);
    EXPECT_FALSE(onTop());
    form->action("Action_top")->trigger();
    form->action("Action_trans")->trigger();
    EXPECT_TRUE(onTop()) << "becoming transparent took the window off the top";
    EXPECT_DOUBLE_EQ(form->windowOpacity(), kSeeThrough);
}
