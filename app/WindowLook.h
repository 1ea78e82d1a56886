#pragma once

#include <QSize>

class QWidget;

// The look every window of the program shares: light grey background and the Tahoma
// 11 pixel font.
void applyWindowLook(QWidget& window);
// Places the window in the middle of the screen's free area.
void centreOnScreen(QWidget& window);
// Both, for a window of a fixed client size.
void applyDialogStyle(QWidget& window, QSize clientSize);
