// Where new windows open: never exactly on another window of their kind or on the main window.

#include "app/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {
const QRect kScreen(0, 0, 1280, 1024);
const QSize kReminder(494 + 12, 160 + 36);
const QSize kStopwatch(338 + 12, 107 + 36);
} // namespace

// Index 0 must land exactly on the given centre. Each later index must stay wholly inside the
// screen, differ from the one before, and either step lower and to the right or start over at the
// centre.
TEST(WindowPlacement, RemindersCascadeAndStayOnScreen) {
    const QPoint centre(387, 414);
    QRect previous(cascadedPlace(centre, 0, kReminder, kScreen), kReminder);
    EXPECT_EQ(previous.topLeft(), centre);
    for (int i = 1; i < 40; ++i) {
        SCOPED_TRACE(i);
        const QRect next(cascadedPlace(centre, i, kReminder, kScreen), kReminder);
        EXPECT_TRUE(kScreen.contains(next));
        EXPECT_NE(next.topLeft(), previous.topLeft());
        // A step that does not go lower passes only if it restarts at the centre. A cascade that
        // ran off the bottom or right edge would fail here rather than wrap back.
        if (next.y() > previous.y())
            EXPECT_GT(next.x(), previous.x()) << "lower and to the right";
        else
            EXPECT_EQ(next.topLeft(), centre) << "starts over before leaving the screen";
        previous = next;
    }
}

TEST(WindowPlacement, StopwatchesBesideTheMainWindow) {
    const struct {
        const char* what;
        QRect main;
        // Indices 0 to windows-1 are placed in turn. Each must stay on screen, miss the main
        // window and miss every earlier one. Wide main windows leave room for only 3.
        int windows; // how many open without covering each other
    } cases[] = {
        {"main window on the left", QRect(20, 60, 160, 500), 12},
        {"main window at the right edge", QRect(1110, 100, 170, 700), 12},
        {"main window in the middle", QRect(560, 0, 160, 1024), 12},
        {"wide main window in the middle", QRect(330, 400, 620, 210), 3},
        {"wide main window at the bottom", QRect(0, 800, 1280, 224), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<QRect> opened;
        for (int i = 0; i < c.windows; ++i) {
            const QRect w(placeBeside(c.main, i, kStopwatch, kScreen), kStopwatch);
            EXPECT_TRUE(kScreen.contains(w)) << i;
            EXPECT_FALSE(w.intersects(c.main)) << i;
            for (const QRect& other : opened)
                EXPECT_FALSE(w.intersects(other)) << i;
            opened.push_back(w);
        }
    }
    // Nowhere to go: still on the screen.
    const QRect everywhere(0, 0, 1280, 1024);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(
            kScreen.contains(QRect(placeBeside(everywhere, i, kStopwatch, kScreen), kStopwatch)));
    const QRect main(20, 60, 160, 500);
    // For the left-hand main window, the first stopwatch's top edge matches the main window's top.
    EXPECT_EQ(placeBeside(main, 0, kStopwatch, kScreen).y(), main.top()) << "level with it";
}
