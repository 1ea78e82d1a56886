#pragma once
// The face and date box pictures from the program's resources, decoded once per process.

#include <QImage>

// Face 0..9 as Format_RGB32; a null image for any other number.
QImage facePicture(int face);
// The empty 18 × 14 date box as Format_RGB32.
QImage dateBoxPicture();
