#pragma once

#include <QSize>

class QAbstractButton;
class QWidget;

// The look every window of the program shares: light grey background and the Tahoma
// 11 pixel font.
void applyWindowLook(QWidget& window);
// Places the window in the middle of the screen's free area.
void centreOnScreen(QWidget& window);
// Both, for a window of a fixed client size.
void applyDialogStyle(QWidget& window, QSize clientSize);
// Gives a command button ("确定保存", "取消选择", "添加", "修改", "删除"...) the program's small
// picture for its command, and a flat button a frame while the mouse is over it.
void giveCommandPicture(QAbstractButton* button);
