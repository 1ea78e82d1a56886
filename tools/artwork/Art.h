#pragma once
// Drawing of the program's pictures: clock faces, the date box and the icons.

#include <QImage>
#include <QString>
#include <vector>

inline constexpr int kArtFaceSize = 120;
inline constexpr int kArtFaceCount = 10;

// 120 × 120, Format_RGB888, magenta (255, 0, 255) outside the dial.
QImage drawFace(int face);
// 18 × 14, Format_RGB888.
QImage drawDateBox();

struct Icon {
    QString name; // file name without ".png"
    QImage image;
};
std::vector<Icon> drawIcons();
