#pragma once
// Puts part of a widget's picture straight onto its window's pixels, past Qt's repaint and
// flush, for a display that changes every frame: on X11 one PutImage request, which costs a
// fraction of a widget repaint. Qt's own copy of the window is then behind; the caller repaints
// the widget the Qt way before Qt shows that copy again (when the window is exposed).

class QImage;
class QRegion;
class QWidget;

// image holds the widget's pixels (Format_RGB32, the widget's size). False when this cannot be
// done here (not X11, a scaled screen, a window of another pixel format, not on screen): then
// nothing was put and the caller repaints the Qt way. What was put goes out with
// FlushPutImages, so that several windows painted at once cost one write.
bool PutOnWindow(QWidget* widget, const QImage& image, const QRegion& region);
void FlushPutImages();
