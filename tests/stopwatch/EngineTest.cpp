// The display with its ticker threads, on a clock the test moves: values are exact, and the
// tests wait only for the display to show them.

#include "stopwatch/StopWatchPace.h"
#include "stopwatch/TFrameStopWatch.h"
#include "tests/stopwatch/DisplayReader.h"
#include "tests/support/Wait.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {
// Milliseconds per hour. A day is 86,400,000 ms, so the 30-day step below (2,592,001,230 ms) lies
// past 2^31 and needs the 64-bit qint64.
constexpr qint64 kHour = 3'600'000;
constexpr qint64 kDay = 24 * kHour;

// Stands in for the window that embeds the frame: counts countdown-finished events and, like
// the countdown window, stops the frame on each.
class Owner : public QWidget {
public:
    // Counts every kCountdownFinishedEvent delivered to this widget. Tests compare it to prove
    // that a countdown notified exactly once, or not at all.
    int finished = 0;
    // Must be set before any countdown finishes, because event dereferences it.
    TFrameStopWatch* frame = nullptr;

protected:
    // Only the countdown-finished event is handled here, and it is accepted by returning true.
    // Every other event goes on to QWidget::event, so showing, hiding and painting still work.
    bool event(QEvent* e) override {
        if (e->type() != kCountdownFinishedEvent)
            return QWidget::event(e);
        ++finished;
        // Because of this Stop, Running() is false after a finish. A stale finish from an earlier
        // run would therefore also stop the current run, which AZeroFromAReplacedRunIsDropped
        // checks.
        frame->Stop();
        return true;
    }
};

class Engine : public ::testing::Test {
protected:
    Engine() {
        // The frame gets the owner as parent and reads time only through the manual clock. So each
        // expected value follows exactly from the advances a test makes.
        frame = new TFrameStopWatch(&owner, clock.source());
        owner.frame = frame;
        owner.show(); // a display repaints only while on screen
    }
    // Stops any run a test left going, before the owner and the clock members are destroyed. The
    // frame itself is not deleted here.
    ~Engine() override { frame->Stop(); }

    ::testing::AssertionResult shows(const char* text) {
        // Waits through waitFor, with a limit of 10000, until the canvas reads exactly this text.
        // As an AssertionResult, a failure carries the last reading, so EXPECT_TRUE(shows(...))
        // reports what the display showed instead.
        const QString want = QString::fromLatin1(text);
        if (waitFor([&] { return display::read(frame->Canvas()) == want; }, 10000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "shows " << display::read(frame->Canvas()).toStdString() << ", not " << text;
    }
    // Until the running countdown's body has noticed zero.
    bool finishes() {
        // Succeeds once the owner has received at least one finish event, within the same 10000
        // limit as shows.
        return waitFor([&] { return owner.finished > 0; }, 10000);
    }

    // Declared first. The frame's clock source shares this clock's atomic counter, so the test can
    // move it with set and advance while the frame reads it from other threads.
    ManualClock clock;
    Owner owner;
    // Created in the constructor body, once clock and owner exist.
    TFrameStopWatch* frame;
};
} // namespace

TEST_F(Engine, StopwatchStopsAndContinuesFromWhereItStopped) {
    // Counts up from the frame's initial zero. The manual clock has not moved, so the first
    // reading is exactly 0.
    frame->Start(false);
    EXPECT_TRUE(frame->Running());
    EXPECT_TRUE(shows("00.00:00:00.00"));
    // 1,500 ms reads as 01.50: one second and 50 hundredths.
    clock.advance(1'500);
    EXPECT_TRUE(shows("00.00:00:01.50"));
    // A repaint meanwhile shows the running value, not the one stored at the last Stop.
    const QImage repainted = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(display::read(repainted), QStringLiteral("00.00:00:01.50"));
    frame->Stop();
    EXPECT_FALSE(frame->Running());
    // Stop stores the running value, so Time() gives the same 1.50 that the display showed.
    EXPECT_EQ(frame->Time().ToText(), QStringLiteral("00.00:00:01.50"));

    clock.advance(60'000); // time while stopped does not count
    frame->Start(false);
    EXPECT_TRUE(shows("00.00:00:01.50"));
    // After resuming, only the 250 ms since this Start add to the stored 1,500 ms, giving 1,750
    // ms, shown as 01.75.
    clock.advance(250);
    EXPECT_TRUE(shows("00.00:00:01.75"));
}

// Collects the regions of the paint events a widget gets.
class PaintedRegion : public QObject {
public:
    // The filter is installed at construction, so only paints from this point on are collected.
    explicit PaintedRegion(QWidget* widget) { widget->installEventFilter(this); }
    QRegion Take() {
        // Pending paint events are delivered first, so they land in region_ before it is read.
        QCoreApplication::processEvents();
        // Returns what was collected and leaves an empty region, so each call yields only the
        // paints since the previous call.
        return std::exchange(region_, QRegion());
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            region_ += static_cast<QPaintEvent*>(e)->region();
        // Returning false lets every event, paints included, still reach the widget.
        return false;
    }

private:
    QRegion region_;
};

TEST_F(Engine, ARunningStopwatchRepaintsOnlyTheDigitsThatChanged) {
    // Watches the paint box inside the frame, where the digits are drawn.
    PaintedRegion painted(frame->PaintBox1);
    // A default StopWatchOBJ supplies the layout: the pair positions and the pitch between a
    // pair's two digits.
    const StopWatchOBJ cells;
    // A which of 0 selects a pair's left digit, and 1 selects the right digit, one pitch further
    // on.
    const auto digit = [&](int pairX, int which) {
        return QRegion(StopWatchOBJ::DigitRect(pairX + which * cells.pitch));
    };
    frame->Start(false);
    ASSERT_TRUE(shows("00.00:00:00.00"));
    // Discards the paints of the first, full display, so the checks below see only later updates.
    painted.Take();

    clock.advance(10);
    ASSERT_TRUE(shows("00.00:00:00.01"));
    // 0 → 10 ms changes only the right hundredths digit (00 → 01).
    EXPECT_EQ(painted.Take(), digit(cells.HundredthsX(), 1));
    clock.advance(90);
    ASSERT_TRUE(shows("00.00:00:00.10"));
    // 01 → 10 changes both hundredths digits.
    EXPECT_EQ(painted.Take(), digit(cells.HundredthsX(), 0) + digit(cells.HundredthsX(), 1));
    clock.advance(900);
    ASSERT_TRUE(shows("00.00:00:01.00"));
    // 00.10 → 01.00: the right seconds digit goes 0 → 1 and the left hundredths digit goes 1 → 0,
    // while the other two digits stay 0.
    EXPECT_EQ(painted.Take(), digit(cells.SecondsX(), 1) + digit(cells.HundredthsX(), 0));
    clock.advance(59'000);
    ASSERT_TRUE(shows("00.00:01:00.00"));
    // 00:01.00 → 01:00.00 changes the right minutes digit and the right seconds digit. The left
    // seconds digit and both hundredths digits stay 0.
    EXPECT_EQ(painted.Take(), digit(cells.MinutesX(), 1) + digit(cells.SecondsX(), 1));
}

TEST_F(Engine, StopwatchCountsHoursAndDays) {
    frame->Start(false);
    const struct {
        qint64 elapsed;
        const char* text;
    } steps[] = {
        {kHour + 2 * 60'000, "00.01:02:00.00"},
        {kHour + 2 * 60'000 + 3'210, "00.01:02:03.21"},
        {25 * kHour, "01.01:00:00.00"},
        // Past 2^31 milliseconds.
        {30 * kDay + 1'230, "30.00:00:01.23"},
    };
    // Each step is set from the run's start, not added to the previous step, so the elapsed values
    // are absolute.
    const qint64 start = clock.now();
    for (const auto& s : steps) {
        // set jumps straight to the reading and skips everything in between. The display must
        // still compute the full value from the start.
        clock.set(start + s.elapsed);
        EXPECT_TRUE(shows(s.text));
    }
}

TEST_F(Engine, CountdownNotifiesOnceAtZeroAndShowsZero) {
    // Five seconds. The fields are days, hours, minutes, seconds and hundredths, in that order.
    frame->SetTime(0, 0, 0, 5, 0);
    frame->Start(true);
    EXPECT_TRUE(shows("00.00:00:05.00"));
    clock.advance(1'234);
    // 5,000 - 1,234 = 3,766 ms left, truncated to hundredths as 03.76.
    EXPECT_TRUE(shows("00.00:00:03.76"));
    // Brings the total to exactly 5,000 ms, the end of the countdown.
    clock.advance(3'766);
    ASSERT_TRUE(finishes());
    EXPECT_TRUE(shows("00.00:00:00.00"));
    EXPECT_FALSE(frame->Running());
    // The stored time is the default StopWatchTime, the same zero a fresh frame holds.
    EXPECT_EQ(frame->Time(), StopWatchTime());

    // Ten more seconds, with events pumped and posted events sent. A second finish event would
    // raise the counter above 1.
    clock.advance(10'000);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(owner.finished, 1);
}

TEST_F(Engine, CountdownStoppedAt320ResumesFromThere) {
    frame->SetTime(0, 0, 0, 5, 0);
    frame->Start(true);
    // After 1,800 ms, 5,000 - 1,800 = 3,200 ms are left.
    clock.advance(1'800);
    EXPECT_TRUE(shows("00.00:00:03.20"));
    frame->Stop();
    EXPECT_EQ(frame->Time().ToText(), QStringLiteral("00.00:00:03.20"));

    // An hour passes while stopped. A countdown that counted it would have finished.
    clock.advance(kHour);
    frame->Start(true);
    EXPECT_TRUE(shows("00.00:00:03.20"));
    clock.advance(200);
    // 200 ms after resuming, 3,200 - 200 = 3,000 ms are left.
    EXPECT_TRUE(shows("00.00:00:03.00"));
    EXPECT_EQ(owner.finished, 0);
}

TEST_F(Engine, NinetyNineDayCountdown) {
    frame->SetTime(99, 23, 59, 59, 0);
    frame->Start(true);
    const qint64 start = clock.now();
    // 99 days 23:59:59 is 8,639,999,000 ms, well past 2^31.
    const qint64 total = StopWatchTime{99, 23, 59, 59, 0}.ToMilliseconds();
    const struct {
        qint64 elapsed;
        const char* text;
    } steps[] = {
        {0, "99.23:59:59.00"},
        {kDay + 500, "98.23:59:58.50"},
        {total - 25 * kHour, "01.01:00:00.00"},
        {total - 10, "00.00:00:00.01"},
    };
    // kDay + 500 leaves 8,553,598,500 ms, shown as 98.23:59:58.50. total - 25 h leaves exactly 25
    // hours, 01.01:00:00.00. total - 10 leaves one hundredth.
    for (const auto& s : steps) {
        clock.set(start + s.elapsed);
        EXPECT_TRUE(shows(s.text));
    }
    // No finish before the end, even with ten milliseconds left.
    EXPECT_EQ(owner.finished, 0);
    clock.set(start + total);
    ASSERT_TRUE(finishes());
    EXPECT_TRUE(shows("00.00:00:00.00"));
}

TEST_F(Engine, DestroyingARunningFrameEndsItsRunSilently) {
    // Whether zero is reached before or after the frame goes, nothing arrives afterwards.
    for (int round = 0; round < 50; ++round) {
        // A separate frame each round, with owner as parent, deleted while its one-second
        // countdown runs.
        auto* doomed = new TFrameStopWatch(&owner, clock.source());
        doomed->SetTime(0, 0, 0, 1, 0);
        doomed->Start(true);
        // Odd rounds pass zero and hand the zero over before deletion. Even rounds delete while
        // time is still left and only pass the end afterwards.
        if (round % 2) {
            clock.advance(2'000);
            doomed->ShowRunningTime(); // as the pace does: the zero is queued
        }
        delete doomed;
        // Moves the clock past the end after deletion, which must not produce a finish from the
        // deleted frame.
        clock.advance(2'000);
    }
    // Delivers anything still queued. Any finish event would reach owner and raise the counter.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(owner.finished, 0);
}

TEST_F(Engine, AZeroFromAReplacedRunIsDropped) {
    frame->SetTime(0, 0, 0, 1, 0);
    frame->Start(true);
    // Exactly the first run's one second, so ShowRunningTime sees zero.
    clock.advance(1'000);
    frame->ShowRunningTime(); // its zero is queued but not yet delivered
    frame->Stop();
    // A new nine-second run replaces the one whose zero is still queued.
    frame->SetTime(0, 0, 0, 9, 0);
    frame->Start(true);
    EXPECT_TRUE(shows("00.00:00:09.00"));
    // Delivers the queued zero now, while the new run is going.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(owner.finished, 0);
    // Had the stale finish been handled, Owner::event would have stopped the frame, so Running()
    // also proves that it was dropped.
    EXPECT_TRUE(frame->Running());
}

TEST_F(Engine, StopKeepsAndShowsTheValueOfThatMomentNotOfTheLastFrame) {
    const struct {
        bool countDown;
        qint64 beforeFrame;
        qint64 afterFrame;
        const char* shownAtFrame;
        const char* stopped;
    } cases[] = {
        {false, 509, 3, "00.00:00:00.50", "00.00:00:00.51"},
        {false, 3'600'000, 1'234, "00.01:00:00.00", "00.01:00:01.23"},
        {true, 1'000, 1'234, "00.00:00:04.00", "00.00:00:02.76"},
        // Stopped at zero before the countdown's end was noticed: it ended all the same.
        {true, 4'990, 10, "00.00:00:00.01", "00.00:00:00.00"},
    };
    // Worked cases: 509 ms shows 00.50 (truncated), and the 512 ms at Stop reads 00.51. A 5 s
    // countdown shows 04.00 after 1,000 ms and keeps 02.76 after 2,234 ms. After 4,990 ms it shows
    // 00.01, and 10 ms later it reaches zero, which counts as its end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopped);
        // Reset for each case, because only the last case expects a finish.
        owner.finished = 0;
        // Also replaces the value the previous case stopped at: 5 s for the countdowns, zero for
        // counting up.
        frame->SetTime(0, 0, 0, c.countDown ? 5 : 0, 0);
        frame->Start(c.countDown);
        clock.advance(c.beforeFrame);
        ASSERT_TRUE(shows(c.shownAtFrame));
        // No frame can come between these: the event loop does not run.
        clock.advance(c.afterFrame);
        // Stop takes the clock's reading now, not the last value painted.
        frame->Stop();
        EXPECT_EQ(frame->Time().ToText(), QString::fromLatin1(c.stopped));
        EXPECT_EQ(display::read(frame->Canvas()), QString::fromLatin1(c.stopped));
        // A fresh grab of the widget must show the stopped value too, not the last frame's value.
        const QImage onScreen = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(display::read(onScreen), QString::fromLatin1(c.stopped));
        // Sends the posted events, so a countdown stopped at zero delivers its finish before the
        // count is checked.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(owner.finished, c.stopped == QLatin1String("00.00:00:00.00") ? 1 : 0);
    }
}

namespace {
// Steady milliseconds with the fraction, to measure against the display's whole milliseconds.
double preciseSteadyMs() {
    using namespace std::chrono;
    // The double duration keeps the fraction that integer milliseconds would drop.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The display's value in milliseconds.
qint64 shownMs(const QImage& canvas) {
    const QString text = display::read(canvas);
    // Reads the two characters at a field's position in "DD.HH:MM:SS.hh": 0 for days, 3 hours, 6
    // minutes, 9 seconds, 12 hundredths. QString::toInt gives 0 for text that is not a number,
    // such as a blank or '?' cell.
    const auto num = [&](int at) { return text.mid(at, 2).toInt(); };
    // Example: "00.01:02:00.37" gives StopWatchTime{0, 1, 2, 0, 37}, which is 3,720,370 ms.
    return StopWatchTime{num(0), num(3), num(6), num(9), num(12)}.ToMilliseconds();
}

// Runs an action at each paint event of a widget.
class OnPaint : public QObject {
public:
    OnPaint(QWidget* widget, std::function<void()> action) : action_(std::move(action)) {
        // Installed on the given widget. The action runs synchronously as each paint event
        // arrives, before the widget paints.
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            action_();
        // Returning false lets the paint go on to the widget.
        return false;
    }

private:
    std::function<void()> action_;
};
} // namespace

TEST(EngineOnTheSteadyClock, EveryRepaintShowsTheClockWithinAFrame) {
    QWidget owner;
    // The run's time base: the clock's first reading after Start.
    qint64 start = -1;
    auto* frame = new TFrameStopWatch(&owner, [&start] {
        const qint64 now = SteadyMilliseconds();
        // Only the first reading sets the base, so lags are measured from the instant the run's
        // time was taken.
        if (start < 0)
            start = now;
        return now;
    });
    owner.show();
    frame->SetTime(0, 0, 59, 59, 0); // minutes, hours and a day turn during the run
    frame->Start(false);
    // One frame interval of the frame's screen, never below 10 ms, per PaceIntervalMs. This is the
    // largest lag allowed.
    const double frameMs = PaceIntervalMs(frame->screen()->refreshRate());
    std::vector<double> lags;
    OnPaint probe(frame->PaintBox1, [&] {
        // Lag is the time since the run's base minus the elapsed time the display shows past
        // 59:59.00. It must lie between 0, never ahead of the clock, and one frame.
        lags.push_back(
            preciseSteadyMs() - double(start) -
            double(shownMs(frame->Canvas()) - StopWatchTime{0, 0, 59, 59, 0}.ToMilliseconds()));
    });
    // Waits for 60 repaints, with a limit of 30000.
    ASSERT_TRUE(waitFor([&] { return lags.size() >= 60; }, 30000));
    frame->Stop();
    for (double lag : lags) {
        EXPECT_GE(lag, 0.0);
        EXPECT_LE(lag, frameMs);
    }
}

TEST_F(Engine, HiddenMinimisedOrUncreatedDisplaysNeitherRepaintNorWake) {
    int paints = 0;
    OnPaint counter(frame->PaintBox1, [&] { ++paints; });
    // The pace timer is shared by all displays. A display that is not on screen must leave it
    // inactive.
    const QTimer* pace = StopWatchPace::Shared().Timer();
    frame->Start(false);
    ASSERT_TRUE(shows("00.00:00:00.00"));
    const struct {
        const char* how;
        std::function<void()> away;
        std::function<void()> back;
    } cases[] = {
        {"hidden", [&] { owner.hide(); }, [&] { owner.show(); }},
        {"minimised", [&] { owner.showMinimized(); }, [&] { owner.showNormal(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        c.away();
        // Hiding or minimising must let the pace stop before the checks below.
        ASSERT_TRUE(waitFor([&] { return !pace->isActive(); }));
        const QString before = display::read(frame->Canvas());
        paints = 0;
        // Twenty steps of 1,230 ms, 24,600 ms in all, with events pumped after each step while the
        // display is away.
        for (int i = 0; i < 20; ++i) {
            clock.advance(1'230);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents();
        }
        EXPECT_FALSE(pace->isActive());
        EXPECT_EQ(paints, 0);
        EXPECT_EQ(display::read(frame->Canvas()), before);
        // Back on screen, the running value at once.
        const QString now =
            StopWatchTime::FromMilliseconds(shownMs(frame->Canvas()) + 20 * 1'230).ToText();
        c.back();
        EXPECT_TRUE(shows(qPrintable(now)));
        // The pace must also start again once the display is back.
        EXPECT_TRUE(waitFor([&] { return pace->isActive(); }));
    }
    frame->Stop();
    // With no run left, the pace is off.
    EXPECT_FALSE(pace->isActive());

    // A display whose window was never shown.
    QWidget unshown;
    // Declared after unshown, so it is destroyed first, before its parent.
    TFrameStopWatch inside(&unshown, clock.source());
    inside.Start(false);
    // Five seconds run while the window has never been shown. The pace must stay off and the
    // canvas must not be repainted.
    clock.advance(5'000);
    QCoreApplication::processEvents();
    EXPECT_FALSE(pace->isActive());
    EXPECT_EQ(display::read(inside.Canvas()), QStringLiteral("00.00:00:00.00"));
    inside.Stop();
    // Stop still stores and paints the five seconds, even though no pass ran.
    EXPECT_EQ(display::read(inside.Canvas()), QStringLiteral("00.00:00:05.00"));
}

TEST(EngineOnTheSteadyClock, AHiddenCountdownEndsOnTime) {
    Owner owner;
    // The default clock source, so this countdown runs on real time.
    auto* frame = new TFrameStopWatch(&owner);
    owner.frame = frame;
    int paints = 0;
    OnPaint counter(frame->PaintBox1, [&] { ++paints; });
    owner.show();
    // Shown once and then hidden, so the window exists but is off screen.
    owner.hide();
    // 50 hundredths: a 500 ms countdown.
    frame->SetTime(0, 0, 0, 0, 50);
    // The due time is taken before Start, so any delay in starting counts as lateness.
    const double due = preciseSteadyMs() + 500;
    frame->Start(true);
    ASSERT_TRUE(waitFor([&] { return owner.finished > 0; }, 10000));
    const double late = preciseSteadyMs() - due;
    EXPECT_GE(late, -1.0); // a whole millisecond of rounding in the clock
    EXPECT_LT(late, 2000.0) << "a hidden countdown must not wait for its window";
    EXPECT_FALSE(owner.isVisible());
    // Hidden throughout, so the finish came without a single paint, and the canvas still ends at
    // zero.
    EXPECT_EQ(paints, 0);
    EXPECT_EQ(display::read(frame->Canvas()), QStringLiteral("00.00:00:00.00"));
    EXPECT_FALSE(StopWatchPace::Shared().Timer()->isActive());
}

TEST_F(Engine, AThousandStartsAndStopsNeitherHangNorLoseTime) {
    for (bool countDown : {false, true}) {
        SCOPED_TRACE(countDown);
        // 1.50 s: one second and 50 hundredths.
        frame->SetTime(0, 0, 0, 1, 50);
        // The manual clock never moves, so every Start-Stop pair spans 0 ms.
        for (int i = 0; i < 1000; ++i) {
            frame->Start(countDown);
            frame->Stop();
        }
        // The clock stood still, so not a hundredth may have gone, even when Stop came first.
        EXPECT_EQ(frame->Time().ToText(), QStringLiteral("00.00:00:01.50"));
    }
}

TEST(EngineOnTheSteadyClock, AThousandStartsAndStopsOnlyEverAddTime) {
    // Default-constructed: no parent and the default clock source.
    TFrameStopWatch frame;
    qint64 last = 0;
    for (int i = 0; i < 1000; ++i) {
        frame.Start(false);
        // Sometimes let passes queue up unserved while Stop comes.
        if (i % 3 == 0)
            QCoreApplication::processEvents();
        frame.Stop();
        const qint64 now = frame.Time().ToMilliseconds();
        // Counting up, each stopped value must be at least the one before, whatever was queued
        // when Stop came.
        ASSERT_GE(now, last) << "round " << i;
        last = now;
    }
    // A thousand short runs must still leave days and hours at 00.
    EXPECT_EQ(display::read(frame.Canvas()).left(6), QStringLiteral("00.00:"));
}
