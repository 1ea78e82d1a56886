/*
 * Opens the stopwatch and countdown windows through one template. Each call creates a new window
 * and, when the main window is visible and there is a primary screen, moves it beside the main
 * window before showing it. The spot passed to placeBeside depends on how many other stopwatch
 * windows are already showing.
 */
#include "stopwatch/StopWatchWindows.h"

#include "app/TForm1.h"
#include "app/WindowPlacement.h"
#include "stopwatch/TForm_watchClock.h"
#include "stopwatch/TFormwatchClock_countdown.h"

#include <QApplication>
#include <QScreen>

namespace {
// Beside the main window, not over its buttons, and not on another stopwatch.
template <typename Window>
Window* openBeside(const QWidget* mainWindow) {
    // With no main window given, the program's own main form is used; if that is also null, the
    // window opens wherever Qt puts it.
    if (!mainWindow)
        mainWindow = mainForm();
    auto* window = new Window();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (mainWindow && mainWindow->isVisible() && screen) {
        int open = 0;
        // Counts the visible StopWatchWindow instances other than the new one, so a second or
        // third stopwatch gets a different slot from placeBeside.
        for (const QWidget* w : QApplication::topLevelWidgets())
            open += w != window && w->isVisible() && qobject_cast<const StopWatchWindow*>(w);
        window->move(placeBeside(mainWindow->frameGeometry(), open,
                                 window->size() + kFrameAllowance, screen->availableGeometry()));
    }
    window->show();
    return window;
}
} // namespace

TForm_watchClock* OpenStopwatchWindow(const QWidget* mainWindow) {
    return openBeside<TForm_watchClock>(mainWindow);
}

TFormwatchClock_countdown* OpenCountdownWindow(const QWidget* mainWindow) {
    return openBeside<TFormwatchClock_countdown>(mainWindow);
}
