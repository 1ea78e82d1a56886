#include "clock/ClockPictures.h"

#include "clock/ClockMath.h"

#include <QHash>
#include <QPair>

namespace {

// Screens below 100 % get the 1x pictures as they are.
qreal usableRatio(qreal ratio) {
    return qMax<qreal>(ratio, 1);
}

// The 1x art on ordinary screens, the "@2x" art on any HiDPI screen; Format_RGB32.
QImage storedPicture(const QString& name, qreal ratio) {
    const bool hiDpi = ratio > 1;
    QImage image(hiDpi ? name + QStringLiteral("@2x") : name);
    if (image.isNull())
        return image;
    image = image.convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(hiDpi ? 2 : 1);
    return image;
}

// Between and above 1x and 2x the 2x art is resampled: that stays sharp where 1x pixels
// repeated would be jagged.
QImage resampled(const QImage& image, qreal ratio) {
    if (image.isNull() || image.devicePixelRatio() == ratio)
        return image;
    const QSizeF logical = image.deviceIndependentSize();
    QImage scaled = image.scaled(qRound(logical.width() * ratio), qRound(logical.height() * ratio),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

// Pictures are kept per ratio in hundredths; a desktop has one or two ratios.
int ratioKey(qreal ratio) {
    return qRound(ratio * 100);
}

} // namespace

void toTransparent(const QImage& source, QImage& target) {
    if (target.size() != source.size() || target.format() != QImage::Format_ARGB32_Premultiplied)
        target = QImage(source.size(), QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(source.devicePixelRatio());
    for (int y = 0; y < source.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < source.width(); ++x)
            to[x] = (from[x] | 0xff000000u) == kTransparentColour ? 0u : (from[x] | 0xff000000u);
    }
}

QImage facePicture(int face, qreal ratio) {
    if (face < 0 || face >= kFaceCount)
        return QImage();
    ratio = usableRatio(ratio);
    // Copies share the decoded pixels until someone draws on them.
    static QHash<QPair<int, int>, QImage> faces;
    QImage& picture = faces[qMakePair(face, ratioKey(ratio))];
    if (picture.isNull()) {
        const QImage stored = storedPicture(faceResourceName(face), ratio);
        if (stored.isNull())
            return stored;
        // Transparent before any resampling, so no magenta bleeds into the rim.
        QImage transparent;
        toTransparent(stored, transparent);
        picture = resampled(transparent, ratio);
    }
    return picture;
}

QImage dateBoxPicture(qreal ratio) {
    ratio = usableRatio(ratio);
    static QHash<int, QImage> boxes;
    QImage& box = boxes[ratioKey(ratio)];
    if (box.isNull())
        box = resampled(storedPicture(QStringLiteral(":/Bitmap_date"), ratio), ratio);
    return box;
}
