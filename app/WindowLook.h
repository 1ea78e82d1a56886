#pragma once

#include <QIcon>
#include <QSize>

class QAbstractButton;
class QLabel;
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
// One of the program's pictures in icons/ ("button_menu", "small_add" ...), at 1x and at 2x, so
// Qt draws it sharp at the screen's scale.
QIcon artIcon(const char* name);
// The program's alarm clock at every size it is drawn in, from the tray's 16 to 256 pixels.
QIcon programIcon();
// The alarm clock in a picture label of size × size logical pixels, at its screen's scale.
void showProgramPicture(QLabel* label, int size);
