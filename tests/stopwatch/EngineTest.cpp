// The display with its ticker threads, on a clock the test moves: values are exact, and the
// tests wait only for the display to show them.

#include "stopwatch/TFrameStopWatch.h"
#include "tests/stopwatch/DisplayReader.h"
#include "tests/support/Wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPaintEvent>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {
constexpr qint64 kHour = 3'600'000;
constexpr qint64 kDay = 24 * kHour;

// Stands in for the window that embeds the frame: counts countdown-finished events and, like
// the countdown window, stops the frame on each.
class Owner : public QWidget {
public:
    int finished = 0;
    TFrameStopWatch* frame = nullptr;

protected:
    bool event(QEvent* e) override {
        if (e->type() != kCountdownFinishedEvent)
            return QWidget::event(e);
        ++finished;
        frame->Stop();
        return true;
    }
};

// Waits serving only the tickers' paint calls, so that a countdown's zero stays queued.
template <typename Predicate>
bool waitKeepingZeroQueued(Predicate&& condition) {
    QDeadlineTimer deadline(10000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QThread::msleep(1);
    }
    return true;
}

class Engine : public ::testing::Test {
protected:
    Engine() {
        frame = new TFrameStopWatch(&owner, clock.source());
        owner.frame = frame;
    }
    ~Engine() override { frame->Stop(); }

    ::testing::AssertionResult shows(const char* text) {
        const QString want = QString::fromLatin1(text);
        if (waitFor([&] { return display::read(frame->Canvas()) == want; }, 10000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "shows " << display::read(frame->Canvas()).toStdString() << ", not " << text;
    }
    // Until the running countdown's body has noticed zero.
    bool finishes() {
        return waitFor([&] { return owner.finished > 0; }, 10000);
    }

    ManualClock clock;
    Owner owner;
    TFrameStopWatch* frame;
};
} // namespace

TEST_F(Engine, StopwatchStopsAndContinuesFromWhereItStopped) {
    frame->Start(false);
    EXPECT_TRUE(frame->Running());
    EXPECT_TRUE(shows("00.00:00:00.00"));
    clock.advance(1'500);
    EXPECT_TRUE(shows("00.00:00:01.50"));
    // A repaint meanwhile shows the running value, not the one stored at the last Stop.
    const QImage repainted = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(display::read(repainted), QStringLiteral("00.00:00:01.50"));
    frame->Stop();
    EXPECT_FALSE(frame->Running());
    EXPECT_EQ(frame->Time().ToText(), QStringLiteral("00.00:00:01.50"));

    clock.advance(60'000); // time while stopped does not count
    frame->Start(false);
    EXPECT_TRUE(shows("00.00:00:01.50"));
    clock.advance(250);
    EXPECT_TRUE(shows("00.00:00:01.75"));
}

// Collects the regions of the paint events a widget gets.
class PaintedRegion : public QObject {
public:
    explicit PaintedRegion(QWidget* widget) { widget->installEventFilter(this); }
    QRegion Take() {
        QCoreApplication::processEvents();
        return std::exchange(region_, QRegion());
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            region_ += static_cast<QPaintEvent*>(e)->region();
        return false;
    }

private:
    QRegion region_;
};

TEST_F(Engine, ARunningStopwatchRepaintsOnlyTheDigitsThatChanged) {
    owner.show();
    PaintedRegion painted(frame->PaintBox1);
    const StopWatchOBJ cells;
    const auto digit = [&](int pairX, int which) {
        return QRegion(StopWatchOBJ::DigitRect(pairX + which * cells.pitch));
    };
    frame->Start(false);
    ASSERT_TRUE(shows("00.00:00:00.00"));
    painted.Take();

    clock.advance(10);
    ASSERT_TRUE(shows("00.00:00:00.01"));
    EXPECT_EQ(painted.Take(), digit(cells.HundredthsX(), 1));
    clock.advance(90);
    ASSERT_TRUE(shows("00.00:00:00.10"));
    EXPECT_EQ(painted.Take(), digit(cells.HundredthsX(), 0) + digit(cells.HundredthsX(), 1));
    clock.advance(900);
    ASSERT_TRUE(shows("00.00:00:01.00"));
    EXPECT_EQ(painted.Take(), digit(cells.SecondsX(), 1) + digit(cells.HundredthsX(), 0));
    clock.advance(59'000);
    ASSERT_TRUE(shows("00.00:01:00.00"));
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
    const qint64 start = clock.now();
    for (const auto& s : steps) {
        clock.set(start + s.elapsed);
        EXPECT_TRUE(shows(s.text));
    }
}

TEST_F(Engine, CountdownNotifiesOnceAtZeroAndShowsZero) {
    frame->SetTime(0, 0, 0, 5, 0);
    frame->Start(true);
    EXPECT_TRUE(shows("00.00:00:05.00"));
    clock.advance(1'234);
    EXPECT_TRUE(shows("00.00:00:03.76"));
    clock.advance(3'766);
    ASSERT_TRUE(finishes());
    EXPECT_TRUE(shows("00.00:00:00.00"));
    EXPECT_FALSE(frame->Running());
    EXPECT_EQ(frame->Time(), StopWatchTime());

    clock.advance(10'000);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(owner.finished, 1);
}

TEST_F(Engine, CountdownStoppedAt320ResumesFromThere) {
    frame->SetTime(0, 0, 0, 5, 0);
    frame->Start(true);
    clock.advance(1'800);
    EXPECT_TRUE(shows("00.00:00:03.20"));
    frame->Stop();
    EXPECT_EQ(frame->Time().ToText(), QStringLiteral("00.00:00:03.20"));

    clock.advance(kHour);
    frame->Start(true);
    EXPECT_TRUE(shows("00.00:00:03.20"));
    clock.advance(200);
    EXPECT_TRUE(shows("00.00:00:03.00"));
    EXPECT_EQ(owner.finished, 0);
}

TEST_F(Engine, NinetyNineDayCountdown) {
    frame->SetTime(99, 23, 59, 59, 0);
    frame->Start(true);
    const qint64 start = clock.now();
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
    for (const auto& s : steps) {
        clock.set(start + s.elapsed);
        EXPECT_TRUE(shows(s.text));
    }
    EXPECT_EQ(owner.finished, 0);
    clock.set(start + total);
    ASSERT_TRUE(finishes());
    EXPECT_TRUE(shows("00.00:00:00.00"));
}

TEST_F(Engine, DestroyingARunningFrameEndsItsTickerSilently) {
    // Whether zero is reached before or after the frame goes, nothing arrives afterwards.
    for (int round = 0; round < 50; ++round) {
        auto* doomed = new TFrameStopWatch(&owner, clock.source());
        doomed->SetTime(0, 0, 0, 1, 0);
        doomed->Start(true);
        if (round % 2) {
            clock.advance(2'000);
            ASSERT_TRUE(waitKeepingZeroQueued([&] { return doomed->Ticker()->isFinished(); }));
        }
        delete doomed;
        clock.advance(2'000);
    }
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(owner.finished, 0);
}

TEST_F(Engine, AZeroFromAReplacedRunIsDropped) {
    frame->SetTime(0, 0, 0, 1, 0);
    frame->Start(true);
    clock.advance(1'000);
    // Its zero is queued but not yet delivered when the run is replaced.
    ASSERT_TRUE(waitKeepingZeroQueued([&] { return frame->Ticker()->isFinished(); }));
    frame->Stop();
    frame->SetTime(0, 0, 0, 9, 0);
    frame->Start(true);
    EXPECT_TRUE(shows("00.00:00:09.00"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(owner.finished, 0);
    EXPECT_TRUE(frame->Running());
}

TEST_F(Engine, AThousandStartsAndStopsNeitherHangNorLoseTime) {
    for (bool countDown : {false, true}) {
        SCOPED_TRACE(countDown);
        frame->SetTime(0, 0, 0, 1, 50);
        for (int i = 0; i < 1000; ++i) {
            frame->Start(countDown);
            frame->Stop();
        }
        // The clock stood still, so not a hundredth may have gone, even when Stop came first.
        EXPECT_EQ(frame->Time().ToText(), QStringLiteral("00.00:00:01.50"));
    }
}

TEST(EngineOnTheSteadyClock, AThousandStartsAndStopsOnlyEverAddTime) {
    TFrameStopWatch frame;
    qint64 last = 0;
    for (int i = 0; i < 1000; ++i) {
        frame.Start(false);
        // Sometimes let passes queue up unserved while Stop comes.
        if (i % 3 == 0)
            QCoreApplication::processEvents();
        frame.Stop();
        const qint64 now = frame.Time().ToMilliseconds();
        ASSERT_GE(now, last) << "round " << i;
        last = now;
    }
    EXPECT_EQ(display::read(frame.Canvas()).left(6), QStringLiteral("00.00:"));
}
