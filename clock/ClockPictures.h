#pragma once
// The face and date box pictures from the program's resources, decoded once per process and
// screen scale.

#include <QImage>

// Face 0..9 for a screen of this device pixel ratio: Format_ARGB32_Premultiplied, transparent
// outside the dial, 120 × 120 logical pixels; a null image for any other number.
QImage facePicture(int face, qreal ratio = 1);
// The empty 18 × 14 date box for a screen of this device pixel ratio, Format_RGB32.
QImage dateBoxPicture(qreal ratio = 1);
// The magenta of a face picture becomes fully transparent; every other pixel is opaque already.
// target is reused when it has the size and format.
void toTransparent(const QImage& source, QImage& target);
