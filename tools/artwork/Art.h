#pragma once
// Drawing of the program's pictures: clock faces, the date box and the icons.

#include <QImage>
#include <QString>
#include <vector>

inline constexpr int kArtFaceSize = 120;
inline constexpr int kArtFaceCount = 10;

// Every picture is drawn for a scale: 1 for ordinary screens, 2 for "@2x" (HiDPI) screens, where
// the same drawing gets twice the pixels in each direction.

// 120 × 120 times the scale, Format_RGB888, magenta (255, 0, 255) outside the dial.
QImage drawFace(int face, int scale = 1);
// 18 × 14 times the scale, Format_RGB888.
QImage drawDateBox(int scale = 1);

struct Icon {
    QString name; // file name without ".png"; "@2x" ends the name of a picture at scale 2
    QImage image;
};
std::vector<Icon> drawIcons();
