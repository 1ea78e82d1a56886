#pragma once
// An off-screen drawing buffer: one owned picture.

#include <QImage>

class CDCBuffer {
public:
    QImage& Image() { return image_; }
    const QImage& Image() const { return image_; }

private:
    QImage image_;
};
