/*
 * Tests the stopwatch and countdown windows by clicking their buttons and reading the time drawn
 * on each window's frame. Most tests give the frame a ManualClock, so time moves only when a test
 * calls advance. The countdown's settings dialog runs modally inside the "设置" click, so
 * whenDialogOpens must schedule its action before that click. CountingCountdown counts the
 * countdown-finished events, and CapturedSound points TIKKO_AUDIO at a scratch directory so a test
 * can check which sounds were played. Windows delete themselves when closed, so tests track them
 * with QPointer and call flushDeletions before checking that they are gone.
 */
#include "stopwatch/StopWatchWindows.h"
#include "stopwatch/TForm_watchClock.h"
#include "stopwatch/TFormwatchClock_countdown.h"
#include "stopwatch/TFormwatchClock_countdownSET.h"
#include "tests/stopwatch/DisplayReader.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {
QString shown(const StopWatchWindow& w) {
    // Reads the text back from the frame's canvas, so a test checks what was drawn rather than an
    // internal counter.
    return display::read(w.FrameStopWatch1->Canvas());
}

::testing::AssertionResult shows(const StopWatchWindow& w, const char* text) {
    // The frame updates on its own ticker after the clock moves, so a single read straight after
    // advance could still see the old text; this polls through waitFor with a limit of 10000 and
    // reports the last text it saw.
    if (waitFor([&] { return shown(w) == QLatin1String(text); }, 10000))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "shows " << shown(w).toStdString() << ", not " << text;
}

// Once the window's setting dialog is open (inside the modal run of "设置"), acts on it.
void whenDialogOpens(QWidget* window, std::function<void(TFormwatchClock_countdownSET*)> act) {
    // The zero-delay timer runs inside the modal loop that the click starts. If the dialog is not
    // yet visible, the timer arms itself again, so it keeps retrying until the dialog shows.
    // Because the window is the timer's context, the retries stop if the window is destroyed.
    QTimer::singleShot(0, window, [window, act] {
        auto* dialog = window->findChild<TFormwatchClock_countdownSET*>();
        if (dialog && dialog->isVisible())
            act(dialog);
        else
            whenDialogOpens(window, act);
    });
}

// "设置" with the dialog filled in and confirmed, or cancelled when confirm is false.
void setCountdown(TFormwatchClock_countdown& w, int days, QTime time, bool confirm = true) {
    // The lambda runs later, inside the click below, so it copies its arguments. It has to be
    // scheduled before the click, because the click does not return until the dialog closes.
    whenDialogOpens(&w, [=](TFormwatchClock_countdownSET* d) {
        d->CSpinEdit2->setValue(days);
        d->DateTimePicker2->setTime(time);
        (confirm ? d->SpeedButton2 : d->SpeedButton1)->click();
    });
    w.SpeedButton1->click();
}

// Counts the countdown-finished events that reach the window.
class CountingCountdown : public TFormwatchClock_countdown {
public:
    explicit CountingCountdown(int& finished) : finished_(finished) {}

protected:
    // Counts the event and then forwards it, so the window still handles it as usual.
    bool event(QEvent* e) override {
        if (e->type() == kCountdownFinishedEvent)
            ++finished_;
        return TFormwatchClock_countdown::event(e);
    }

private:
    int& finished_;
};

// WA_DeleteOnClose only posts a deferred delete, so this runs those deletions now, which lets
// QPointer checks see null without an event loop.
void flushDeletions() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

// Both windows share the same size, flags and palette. The table holds what differs: the frame
// position, the y of the button row, the caption of SpeedButton1, and whether start is enabled.
// The countdown begins with a zero duration, so its start button is disabled.
TEST(StopWatchWindows, AreLaidOut) {
    TForm_watchClock stopwatch;
    TFormwatchClock_countdown countdown;
    const struct {
        StopWatchWindow* window;
        const char* caption;
        QPoint frame;
        int buttonY;
        const char* button1;
        bool startEnabled;
    } cases[] = {
        {&stopwatch, "秒表", {11, 7}, 70, "复位", true},
        {&countdown, "倒计时秒表", {11, 23}, 77, "设置", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        StopWatchWindow& w = *c.window;
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(w.size(), QSize(338, 107));
        // Equal minimum and maximum sizes make the window fixed-size.
        EXPECT_EQ(w.minimumSize(), w.maximumSize());
        EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(w.testAttribute(Qt::WA_DeleteOnClose));
        EXPECT_EQ(w.palette().color(QPalette::Window), QColor(240, 240, 240));
        EXPECT_EQ(w.FrameStopWatch1->objectName(), QStringLiteral("FrameStopWatch1"));
        EXPECT_EQ(w.FrameStopWatch1->pos(), c.frame);
        EXPECT_EQ(w.SpeedButton4->objectName(), QStringLiteral("SpeedButton4"));
        EXPECT_EQ(w.SpeedButton4->geometry(), QRect(57, c.buttonY, 105, 22));
        EXPECT_EQ(w.SpeedButton4->text(), QStringLiteral("开始"));
        EXPECT_EQ(w.SpeedButton4->isEnabled(), c.startEnabled);
        EXPECT_EQ(w.SpeedButton1->objectName(), QStringLiteral("SpeedButton1"));
        EXPECT_EQ(w.SpeedButton1->geometry(), QRect(172, c.buttonY, 105, 22));
        EXPECT_EQ(w.SpeedButton1->text(), QString::fromUtf8(c.button1));
        EXPECT_EQ(shown(w), QStringLiteral("00.00:00:00.00"));
    }
}

TEST(StopWatchWindows, SettingDialogIsLaidOutAndClearsTheFlag) {
    TFormwatchClock_countdown owner;
    // The flag starts at 1 to show that the constructor clears it to 0; confirming sets it back to
    // 1.
    int accepted = 1;
    auto* d = new TFormwatchClock_countdownSET(accepted, &owner);
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("设置倒计时"));
    EXPECT_EQ(d->size(), QSize(437, 210));
    EXPECT_TRUE(d->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(d->CSpinEdit2->geometry(), QRect(113, 54, 51, 22));
    EXPECT_EQ(d->CSpinEdit2->minimum(), 0);
    EXPECT_EQ(d->CSpinEdit2->maximum(), 99);
    EXPECT_EQ(d->CSpinEdit2->value(), 0);
    EXPECT_EQ(d->Label6->text(), QStringLiteral("天"));
    EXPECT_EQ(d->Label6->pos(), QPoint(170, 57));
    EXPECT_EQ(d->DateTimePicker2->geometry(), QRect(199, 54, 130, 21));
    EXPECT_EQ(d->DateTimePicker2->displayFormat(), QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(d->DateTimePicker2->time(), QTime(23, 29, 0));
    EXPECT_EQ(d->DateTimePicker2->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(d->SpeedButton2->text(), QStringLiteral("确定"));
    EXPECT_EQ(d->SpeedButton2->geometry(), QRect(234, 132, 80, 40));
    EXPECT_EQ(d->SpeedButton1->text(), QStringLiteral("取消"));
    EXPECT_EQ(d->SpeedButton1->geometry(), QRect(113, 132, 80, 40));
    EXPECT_TRUE(d->SpeedButton2->isFlat());
    EXPECT_FALSE(d->SpeedButton2->icon().isNull());

    // Confirming closes the dialog, WA_DeleteOnClose deletes it, and the QPointer then goes null.
    QPointer<TFormwatchClock_countdownSET> alive(d);
    d->show();
    d->SpeedButton2->click();
    EXPECT_EQ(accepted, 1);
    flushDeletions();
    EXPECT_TRUE(alive.isNull());
}

// Trace: start, advance 1500 and the display shows 01.50. Stop, then advance 5000 while stopped,
// which does not count. Resume and advance 20, and the display shows 01.52, so the format ends in
// seconds and hundredths.
TEST(StopWatchWindows, StopwatchStartsStopsContinuesAndResets) {
    ManualClock clock;
    TForm_watchClock w;
    // With the manual clock's source, the frame sees time pass only through advance.
    w.FrameStopWatch1->SetClock(clock.source());
    w.show();

    w.SpeedButton4->click();
    EXPECT_EQ(w.SpeedButton4->text(), QStringLiteral("停止"));
    EXPECT_TRUE(w.SpeedButton4->isEnabled());
    clock.advance(1'500);
    EXPECT_TRUE(shows(w, "00.00:00:01.50"));
    w.SpeedButton4->click();
    EXPECT_EQ(w.SpeedButton4->text(), QStringLiteral("开始"));
    clock.advance(5'000);
    w.SpeedButton4->click();
    clock.advance(20);
    EXPECT_TRUE(shows(w, "00.00:00:01.52"));

    // Reset while running: stopped, "开始", zero.
    w.SpeedButton1->click();
    EXPECT_FALSE(w.FrameStopWatch1->Running());
    EXPECT_EQ(w.SpeedButton4->text(), QStringLiteral("开始"));
    EXPECT_TRUE(w.SpeedButton1->isEnabled());
    EXPECT_EQ(shown(w), QStringLiteral("00.00:00:00.00"));
    // After the reset, time passing and pending events must leave zero on the display, which shows
    // that the ticker no longer updates it.
    clock.advance(1'000);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(w), QStringLiteral("00.00:00:00.00"));
}

// Cases: a zero duration leaves start disabled, and any positive duration enables it. Days go up
// to the spin box maximum of 99. The setting is displayed even when start stays disabled, and
// SpeedButton1 stays enabled throughout.
TEST(StopWatchWindows, CountdownNeedsADurationToStart) {
    TFormwatchClock_countdown w;
    const struct {
        int days;
        QTime time;
        bool startEnabled;
        const char* text;
    } cases[] = {
        {0, QTime(0, 0, 0), false, "00.00:00:00.00"},
        {0, QTime(0, 0, 1), true, "00.00:00:01.00"},
        {3, QTime(0, 0, 0), true, "03.00:00:00.00"},
        {99, QTime(23, 59, 59), true, "99.23:59:59.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        setCountdown(w, c.days, c.time);
        EXPECT_EQ(w.SpeedButton4->isEnabled(), c.startEnabled);
        EXPECT_EQ(shown(w), QLatin1String(c.text));
        EXPECT_TRUE(w.SpeedButton1->isEnabled());
    }
    // Cancel keeps the previous setting.
    setCountdown(w, 1, QTime(1, 1, 1), false);
    EXPECT_EQ(shown(w), QStringLiteral("99.23:59:59.00"));
    EXPECT_TRUE(w.findChildren<TFormwatchClock_countdownSET*>().isEmpty());
}

// The captured sounds of this process, while alive.
class CapturedSound {
public:
    // With capture:DIR, the sounds are written as files into the scratch directory. The destructor
    // sets "none" and does not restore any earlier value.
    CapturedSound() { qputenv("TIKKO_AUDIO", "capture:" + dir_.path().toLocal8Bit()); }
    ~CapturedSound() { qputenv("TIKKO_AUDIO", "none"); }
    bool contains(const QByteArray& sound) const {
        // Compares each captured file's whole contents, header included, with the expected bytes.
        for (const QString& name : QDir(dir_.path()).entryList({QStringLiteral("*.wav")})) {
            QFile f(dir_.file(name));
            if (f.open(QIODevice::ReadOnly) && f.readAll() == sound)
                return true;
        }
        return false;
    }

private:
    ScratchDir dir_;
};

QByteArray resource(const QString& path) {
    QFile f(path);
    // A missing resource gives an empty array, which the tests below reject with an assertion.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Trace of a 10-second countdown: after 4000 the display shows 6.00; after a further 6000 the
// finished event arrives. The display is then zero, the frame is stopped and start is disabled,
// because no time is left to count. The final count of 1 shows the event arrived only once.
TEST(StopWatchWindows, CountdownRunsOutToZeroAndDisablesStart) {
    CapturedSound sound;
    const QByteArray bell2 = resource(QStringLiteral(":/wave/BELL2"));
    ASSERT_FALSE(bell2.isEmpty());
    ManualClock clock;
    int finished = 0;
    CountingCountdown w(finished);
    w.FrameStopWatch1->SetClock(clock.source());
    w.show();
    setCountdown(w, 0, QTime(0, 0, 10));
    w.SpeedButton4->click();
    EXPECT_EQ(w.SpeedButton4->text(), QStringLiteral("停止"));
    clock.advance(4'000);
    EXPECT_TRUE(shows(w, "00.00:00:06.00"));
    clock.advance(6'000);
    ASSERT_TRUE(waitFor([&] { return finished > 0; }));
    EXPECT_EQ(shown(w), QStringLiteral("00.00:00:00.00"));
    EXPECT_FALSE(w.FrameStopWatch1->Running());
    EXPECT_EQ(w.SpeedButton4->text(), QStringLiteral("开始"));
    EXPECT_FALSE(w.SpeedButton4->isEnabled());
    // The time of day is spoken after bell 2.
    EXPECT_TRUE(waitFor([&] { return sound.contains(bell2); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 1);
}

// No ManualClock is set, so a real one-second countdown runs, with a limit of 10000.
TEST(StopWatchWindows, AHiddenCountdownStillEndsAndSpeaks) {
    CapturedSound sound;
    const QByteArray bell2 = resource(QStringLiteral(":/wave/BELL2"));
    int finished = 0;
    CountingCountdown w(finished);
    w.show();
    setCountdown(w, 0, QTime(0, 0, 1));
    int paints = 0;
    // Adds 1 for each Paint event and returns false, so every event still reaches the paint box.
    struct Counter : QObject {
        int& n;
        explicit Counter(int& count) : n(count) {}
        bool eventFilter(QObject*, QEvent* e) override {
            n += e->type() == QEvent::Paint;
            return false;
        }
    } counter(paints);
    w.SpeedButton4->click();
    w.hide();
    // The filter is installed after hide, so paints from the earlier show are not counted. The
    // display is still read as zero afterwards, because the canvas is updated even when nothing is
    // painted.
    w.FrameStopWatch1->PaintBox1->installEventFilter(&counter);
    ASSERT_TRUE(waitFor([&] { return finished > 0; }, 10000));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(paints, 0);
    EXPECT_EQ(shown(w), QStringLiteral("00.00:00:00.00"));
    EXPECT_FALSE(w.SpeedButton4->isEnabled());
    EXPECT_TRUE(waitFor([&] { return sound.contains(bell2); }));
}

// Trace of a one-minute countdown: after 2500 the display shows 57.50. Opening the dialog pauses
// the countdown, and cancelling leaves it paused with start enabled, so a further 10000 changes
// nothing. After restarting, 7500 brings it to 50.00 (57.50 − 7.50).
TEST(StopWatchWindows, SettingPausesARunningCountdown) {
    ManualClock clock;
    TFormwatchClock_countdown w;
    w.FrameStopWatch1->SetClock(clock.source());
    w.show();
    setCountdown(w, 0, QTime(0, 1, 0));
    w.SpeedButton4->click();
    clock.advance(2'500);
    EXPECT_TRUE(shows(w, "00.00:00:57.50"));

    bool pausedWhileOpen = false;
    // The pause can only be seen while the dialog is open, so it is checked from inside it.
    whenDialogOpens(&w, [&](TFormwatchClock_countdownSET* d) {
        pausedWhileOpen = !w.FrameStopWatch1->Running();
        d->SpeedButton1->click();
    });
    w.SpeedButton1->click();
    EXPECT_TRUE(pausedWhileOpen);
    EXPECT_EQ(w.SpeedButton4->text(), QStringLiteral("开始"));
    EXPECT_TRUE(w.SpeedButton4->isEnabled());
    clock.advance(10'000);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(w), QStringLiteral("00.00:00:57.50"));

    w.SpeedButton4->click();
    clock.advance(7'500);
    EXPECT_TRUE(shows(w, "00.00:00:50.00"));
}

TEST(StopWatchWindows, ClosingARunningWindowEndsItsTickerSilently) {
    ManualClock clock;
    int finished = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // In each of 20 rounds a one-second countdown is closed while running. Closing must stop
        // the frame, deliver no finished event even after time passes, and lead to deletion. The
        // count stays 0 across all rounds.
        QPointer<CountingCountdown> w = new CountingCountdown(finished);
        w->FrameStopWatch1->SetClock(clock.source());
        w->show();
        setCountdown(*w, 0, QTime(0, 0, 1));
        w->SpeedButton4->click();
        // Half the rounds reach zero just as the window closes.
        if (round % 2)
            clock.advance(1'000);
        w->close();
        // The window still exists here, because its deletion waits for flushDeletions.
        EXPECT_FALSE(w->FrameStopWatch1->Running());
        clock.advance(1'000);
        QCoreApplication::processEvents();
        flushDeletions();
        EXPECT_TRUE(w.isNull());
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 0);
}

// Each window has its own ManualClock. 61000 shows as 00.00:01:01.00, and stopping a leaves it at
// 3.00 while b goes on to 1:02.
TEST(StopWatchWindows, SeveralWindowsTickIndependently) {
    ManualClock first;
    ManualClock second;
    TForm_watchClock a;
    TForm_watchClock b;
    a.FrameStopWatch1->SetClock(first.source());
    b.FrameStopWatch1->SetClock(second.source());
    a.show();
    b.show();
    a.SpeedButton4->click();
    b.SpeedButton4->click();
    first.advance(3'000);
    second.advance(61'000);
    EXPECT_TRUE(shows(a, "00.00:00:03.00"));
    EXPECT_TRUE(shows(b, "00.00:01:01.00"));
    a.SpeedButton4->click();
    second.advance(1'000);
    EXPECT_TRUE(shows(b, "00.00:01:02.00"));
    EXPECT_EQ(shown(a), QStringLiteral("00.00:00:03.00"));
}

// Called without an argument, each open function creates a new visible window with no parent.
// Closing deletes it, even when it is running as s1 is.
TEST(StopWatchWindows, OpenFunctionsShowNewOwnerlessWindowsFreedOnClose) {
    QPointer<TForm_watchClock> s1 = OpenStopwatchWindow();
    QPointer<TForm_watchClock> s2 = OpenStopwatchWindow();
    QPointer<TFormwatchClock_countdown> c = OpenCountdownWindow();
    ASSERT_TRUE(s1 && s2 && c);
    EXPECT_NE(s1.data(), s2.data());
    for (QWidget* w : {static_cast<QWidget*>(s1.data()), static_cast<QWidget*>(s2.data()),
                       static_cast<QWidget*>(c.data())}) {
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->parentWidget(), nullptr);
    }
    s1->SpeedButton4->click();
    s1->close();
    s2->close();
    c->close();
    flushDeletions();
    EXPECT_TRUE(s1.isNull());
    EXPECT_TRUE(s2.isNull());
    EXPECT_TRUE(c.isNull());
}

TEST(StopWatchWindows, RunningWindowsCloseWhenTheEventLoopEnds) {
    QPointer<TForm_watchClock> w = OpenStopwatchWindow();
    w->SpeedButton4->click();
    ASSERT_TRUE(w->FrameStopWatch1->Running());
    // Quit is posted before exec, so the loop starts and ends at once; the check then relies on
    // exec itself rather than on flushDeletions.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    // Closed, and so freed with its ticker, before the loop handed back.
    EXPECT_TRUE(w.isNull());
}

// Each window opened with the main window as argument must fit beside the main window at 40,60
// (170×560) without overlapping it or any window opened before it.
TEST(StopWatchWindows, OpenBesideTheMainWindowAndNotOnEachOther) {
    QWidget main;
    main.setGeometry(40, 60, 170, 560);
    main.show();
    std::vector<QPointer<StopWatchWindow>> opened = {
        OpenStopwatchWindow(&main), OpenCountdownWindow(&main), OpenStopwatchWindow(&main)};
    for (size_t i = 0; i < opened.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(opened[i]);
        EXPECT_FALSE(opened[i]->frameGeometry().intersects(main.frameGeometry()));
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(opened[i]->frameGeometry().intersects(opened[j]->frameGeometry()));
    }
    // Closing and flushing keeps these windows from carrying over into later tests.
    for (auto& w : opened)
        w->close();
    flushDeletions();
}
