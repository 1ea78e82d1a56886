#include "clock/ClockPictures.h"

#include "clock/ClockMath.h"

#include <array>

namespace {
QImage loadPicture(const QString& name) {
    QImage image(name);
    if (image.isNull())
        return image;
    return image.convertToFormat(QImage::Format_RGB32);
}
} // namespace

QImage facePicture(int face) {
    if (face < 0 || face >= kFaceCount)
        return QImage();
    // Copies share the decoded pixels until someone draws on them.
    static std::array<QImage, kFaceCount> faces;
    QImage& picture = faces[static_cast<std::size_t>(face)];
    if (picture.isNull())
        picture = loadPicture(faceResourceName(face));
    return picture;
}

QImage dateBoxPicture() {
    static const QImage box = loadPicture(QStringLiteral(":/Bitmap_date"));
    return box;
}
