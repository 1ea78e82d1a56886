/*
 * Chooses positions for secondary windows near a main window. placeBeside fills columns to the
 * right of the anchor, top to bottom, then columns to its left, then a row below or above it, and
 * cascades from the screen's left edge when nothing fits. cascadedPlace steps diagonally by 24
 * pixels and wraps around before a frame would leave the screen.
 */
#include "app/WindowPlacement.h"

#include <algorithm>

namespace {
constexpr int kCascadeStep = 24;
constexpr int kGap = 8;

int clampInto(int value, int low, int high) {
    return std::max(low, std::min(value, high));
}
} // namespace

QPoint cascadedPlace(const QPoint& first, int index, const QSize& frame, const QRect& screen) {
    // The count of whole 24-pixel steps before the frame's right edge passes the screen's: with a
    // 1920-wide screen, a 400-wide frame and x = 100, this gives 1420 / 24 = 59.
    const int across = (screen.right() + 1 - frame.width() - first.x()) / kCascadeStep;
    const int down = (screen.bottom() + 1 - frame.height() - first.y()) / kCascadeStep;
    // At least one step; index 23 with 20 steps wraps to step 3, that is first + (72, 72).
    const int steps = std::max(1, std::min(across, down) + 1);
    const int step = std::max(0, index) % steps;
    return first + QPoint(step, step) * kCascadeStep;
}

QPoint placeBeside(const QRect& anchor, int index, const QSize& frame, const QRect& screen) {
    const int rowStep = frame.height() + kGap;
    // The top is kept within the screen so a whole frame fits below it.
    const int top = clampInto(anchor.top(), screen.top(), screen.bottom() + 1 - frame.height());
    const int rows = std::max(1, (screen.bottom() + 1 - top + kGap) / rowStep);
    // Windows fill one column top to bottom before the next column starts; a negative index counts
    // as 0.
    const int row = std::max(0, index) % rows, column = std::max(0, index) / rows;
    const int y = top + row * rowStep;
    const int columnStep = frame.width() + kGap;

    const int right = anchor.right() + 1 + kGap + column * columnStep;
    // This column fits to the right of the anchor.
    if (right + frame.width() <= screen.right() + 1)
        return {right, y};
    // Columns that do not fit on the right go to the left, nearest first.
    const int rightColumns =
        std::max(0, (screen.right() + 1 - anchor.right() - 1 - kGap) / columnStep);
    // Columns past those that fit on the right are counted again from the anchor's left side,
    // nearest first.
    const int left = anchor.left() - kGap - frame.width() - (column - rightColumns) * columnStep;
    if (left >= screen.left())
        return {left, y};
    // A wide main window: below it, else above it, side by side.
    const int perRow = std::max(1, (screen.width() + kGap) / columnStep);
    const int below = anchor.bottom() + 1 + kGap, above = anchor.top() - kGap - frame.height();
    const int rowStart = std::max(
        screen.left(), std::min(anchor.left(), screen.right() + 1 + kGap - perRow * columnStep));
    const int x = rowStart + std::max(0, index) % perRow * columnStep;
    if (below + frame.height() <= screen.bottom() + 1)
        return {x, below};
    if (above >= screen.top())
        return {x, above};
    // No room anywhere around it: cascading from the screen's left edge.
    return cascadedPlace(QPoint(screen.left(), top), index, frame, screen);
}
