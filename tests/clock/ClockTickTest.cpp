// The shared second tick of all clock faces, and what each tick asks the screen to repaint.

#include "clock/ClockTick.h"
#include "clock/TFrameClock.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPaintEvent>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

ClockRecord clockRecord(int face) {
    ClockRecord r;
    r.zoneHours = 8;
    r.face = face;
    return r;
}

// A window with n started faces side by side, as the main window lays them out.
std::unique_ptr<QWidget> windowWithClocks(int n) {
    auto window = std::make_unique<QWidget>();
    window->resize(n * 140, 178);
    for (int i = 0; i < n; ++i) {
        auto* frame = new TFrameClock(window.get());
        frame->move(i * 140, 0);
        frame->SetupClock(clockRecord(i));
        frame->StartClock();
    }
    window->show();
    return window;
}

int timersOf(const QObject& object) {
    return int(QAbstractEventDispatcher::instance()
                   ->registeredTimers(const_cast<QObject*>(&object))
                   .size());
}

// Every timer the window and its children hold.
int timersWithin(const QWidget& window) {
    int n = timersOf(window);
    for (const QObject* child : window.findChildren<QObject*>())
        n += timersOf(*child);
    return n;
}

// Records the region of each paint event a widget gets.
class PaintRegions : public QObject {
public:
    explicit PaintRegions(QWidget* widget) { widget->installEventFilter(this); }
    QRegion TakeAll() {
        QCoreApplication::processEvents();
        QRegion r = painted_;
        painted_ = QRegion();
        return r;
    }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            painted_ += static_cast<QPaintEvent*>(e)->region();
            ++paints;
        }
        return false;
    }

private:
    QRegion painted_;
};

TEST(ClockTick, TenFacesWakeTheProgramThroughOneTimer) {
    const auto window = windowWithClocks(10);
    const auto frames = window->findChildren<TFrameClock*>();
    ASSERT_EQ(frames.size(), 10);
    QTimer* shared = ClockTick::Shared().Timer();
    for (const TFrameClock* frame : frames)
        EXPECT_EQ(frame->Timer1, shared);
    EXPECT_EQ(timersWithin(*window), 0) << "no face keeps a timer of its own";
    EXPECT_EQ(timersOf(*shared), 1);
    EXPECT_TRUE(shared->isActive());
    EXPECT_LE(shared->remainingTime(), 1003);
    EXPECT_EQ(ClockTick::Shared().ShowingCount(), 10);

    // One tick redraws every face.
    std::vector<std::unique_ptr<PaintRegions>> spies;
    for (TFrameClock* frame : frames)
        spies.push_back(std::make_unique<PaintRegions>(frame->PaintBox1));
    QCoreApplication::processEvents();
    for (auto& spy : spies)
        spy->paints = 0;
    ClockTick::Shared().Tick();
    QCoreApplication::processEvents();
    for (auto& spy : spies)
        EXPECT_EQ(spy->paints, 1);
    EXPECT_TRUE(shared->isActive());
    EXPECT_EQ(timersOf(*shared), 1);
}

TEST(ClockTick, HiddenOrMinimisedWindowsGetNoTick) {
    const auto main = windowWithClocks(3);
    const auto preview = windowWithClocks(1);
    ClockTick& tick = ClockTick::Shared();
    QTimer* shared = tick.Timer();
    ASSERT_EQ(tick.ShowingCount(), 4);

    main->hide();
    EXPECT_EQ(tick.ShowingCount(), 1);
    EXPECT_TRUE(shared->isActive());
    preview->hide();
    EXPECT_EQ(tick.ShowingCount(), 0);
    EXPECT_FALSE(shared->isActive()) << "nothing on screen: no wake-up at all";
    EXPECT_EQ(timersOf(*shared), 0);

    // Shown again, a face is redrawn at once rather than at the next second.
    PaintRegions spy(main->findChild<TFrameClock*>()->PaintBox1);
    main->show();
    EXPECT_GT(spy.TakeAll().boundingRect().width(), 0);
    EXPECT_EQ(tick.ShowingCount(), 3);
    EXPECT_TRUE(shared->isActive());

    main->showMinimized();
    EXPECT_EQ(tick.ShowingCount(), 0);
    EXPECT_FALSE(shared->isActive());
    main->showNormal();
    EXPECT_EQ(tick.ShowingCount(), 3);
    EXPECT_TRUE(shared->isActive());

    // Faces that go away take their share of the tick with them.
    main.get()->findChildren<TFrameClock*>().first()->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tick.ShowingCount(), 2);
}

TEST(ClockTick, WaitsUntilJustAfterTheNextWallClockSecond) {
    EXPECT_EQ(ClockTick::MsUntilNextTick(0), 1003);
    EXPECT_EQ(ClockTick::MsUntilNextTick(998), 5);
    EXPECT_EQ(ClockTick::MsUntilNextTick(999), 4);
}

QDateTime at(int minute, int second) {
    return QDateTime(QDate(2025, 1, 6), QTime(10, minute, second));
}

// Which pixels of the face differ between two pictures of it.
QRegion changed(const QImage& a, const QImage& b) {
    QRegion r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                r += QRect(x, y, 1, 1);
    return r;
}

// The box around a second hand from its tip to its base, with a pixel to spare each side.
QRect handBox(int second, int length) {
    const HandDirection dir = HandAngle(second);
    return QRect(HandPoint(kFaceSize, kFaceSize, dir, length),
                 HandPoint(kFaceSize, kFaceSize, dir, kHandBase))
        .normalized()
        .adjusted(-2, -2, 2, 2);
}

TEST(ClockTick, ATickRepaintsOnlyWhereTheSecondHandWasAndIs) {
    for (int face : {5, 6}) {
        SCOPED_TRACE(face);
        QWidget window;
        auto* frame = new TFrameClock(&window);
        frame->SetupClock(clockRecord(face));
        window.show();
        PaintRegions spy(frame->PaintBox1);
        frame->Redraw(at(10, 0));
        spy.TakeAll();
        const int length = frame->Hands().secondLength;

        for (int s = 1; s < 60; ++s) {
            SCOPED_TRACE(s);
            const QImage before = frame->WorkingImage().copy();
            frame->Redraw(at(10, s));
            const QRegion asked = spy.TakeAll();
            // Nothing that changed is left unpainted ...
            EXPECT_TRUE(changed(before, frame->WorkingImage()).subtracted(asked).isEmpty());
            // ... and nothing but the hand's old and new place is painted.
            EXPECT_TRUE(
                asked.subtracted(QRegion(handBox(s - 1, length)) + handBox(s, length)).isEmpty());
        }
        // Drawn a second at a time, the face is what a fresh draw gives.
        TFrameClock fresh;
        fresh.SetupClock(clockRecord(face));
        fresh.Redraw(at(10, 59));
        EXPECT_EQ(frame->WorkingImage(), fresh.WorkingImage());

        // The minute turns: the whole face.
        frame->Redraw(at(11, 0));
        EXPECT_EQ(spy.TakeAll(), QRegion(frame->PaintBox1->rect()));
        // A new set-up draws the whole face too.
        frame->Redraw(at(11, 1));
        spy.TakeAll();
        frame->SetupClock(clockRecord(face + 1));
        frame->Redraw(at(11, 2));
        EXPECT_EQ(spy.TakeAll(), QRegion(frame->PaintBox1->rect()));
    }
}

} // namespace
