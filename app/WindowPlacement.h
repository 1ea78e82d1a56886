#pragma once
// Where new windows open, so that none lands exactly on another or on the main window.

#include <QPoint>
#include <QRect>
#include <QSize>

// What a window manager adds around a window's client area, at most, for title and border.
inline constexpr QSize kFrameAllowance(12, 36);

// The index-th (from 0) of several windows of one kind, the first at first: each one a step
// lower and to the right, starting over before a window would leave the screen.
QPoint cascadedPlace(const QPoint& first, int index, const QSize& frame, const QRect& screen);

// A window of size frame beside anchor (the main window): to its right when there is room,
// else to its left, several stacking downward, then in a further column; beside a main window
// too wide for that, below or above it.
QPoint placeBeside(const QRect& anchor, int index, const QSize& frame, const QRect& screen);
