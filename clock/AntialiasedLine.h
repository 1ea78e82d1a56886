#pragma once
// Xiaolin Wu's line in 16-bit fixed point, blending toward the background by brightness: the
// primitive of every clock hand.

#include <QImage>
#include <QRgb>

// Fastest on Format_RGB32 and Format_ARGB32_Premultiplied. On an image with alpha a fully
// transparent pixel stands for the transparent colour (magenta): it is read as magenta, and a
// pixel that ends up magenta is written transparent again. Points outside the image are
// skipped.
void DrawAntialiasedLine(QImage& image, int x0, int y0, int x1, int y1, QRgb colour);
