/*
 * Checks the embedded clock artwork. Each face must be a 24-bit BMP of 120×120 with exact magenta
 * outside the dial, no near-magenta fringe, and clearly different pixels from every other face.
 * The two dark faces must be dark in the middle, and the date box and icons must have their
 * expected sizes. Every listed picture needs an @2x twin of double size with a device pixel ratio
 * of 2.
 */
#include "clock/ClockMath.h"

#include <QFile>
#include <QImage>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Reads the bit depth from a BMP header: after the "BM" signature, a little-endian 16-bit count at
// byte offset 28. It returns -1 when the resource cannot be opened or is not a BMP.
int bitsPerPixel(const QString& resource) {
    QFile f(resource);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray header = f.read(30);
    if (header.size() < 30 || !header.startsWith("BM"))
        return -1;
    return qFromLittleEndian<quint16>(header.constData() + 28);
}

const QRgb kMagenta = qRgb(255, 0, 255);

TEST(Artwork, TenDistinctFacesMagentaOutsideTheDial) {
    std::vector<QImage> faces;
    for (int face = 0; face < kFaceCount; ++face) {
        const QString name = faceResourceName(face);
        EXPECT_EQ(bitsPerPixel(name), 24) << face;
        // Converted so that pixel() returns comparable 32-bit values whatever format the file
        // decodes to.
        const QImage img = QImage(name).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(img.size(), QSize(120, 120)) << face;
        for (QPoint corner : {QPoint(0, 0), QPoint(119, 0), QPoint(0, 119), QPoint(119, 119)})
            EXPECT_EQ(img.pixel(corner), kMagenta) << face;
        for (QPoint inside : {QPoint(60, 60), QPoint(60, 5), QPoint(5, 60), QPoint(60, 115)})
            EXPECT_NE(img.pixel(inside), kMagenta) << face;
        // No pink fringe: nothing but the exact colour comes near magenta.
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x) {
                const QRgb c = img.pixel(x, y);
                // Red and blue above 200 with green below 120 counts as pinkish; in that range
                // only exact magenta is allowed.
                const bool pinkish =
                    c != kMagenta && qRed(c) > 200 && qGreen(c) < 120 && qBlue(c) > 200;
                EXPECT_FALSE(pinkish) << face << " at " << x << "," << y;
            }
        // Each face is compared with every earlier one; more than 2000 of its 14400 pixels must
        // differ, so no face is a near copy.
        for (std::size_t other = 0; other < faces.size(); ++other) {
            int differing = 0;
            for (int y = 0; y < 120; ++y)
                for (int x = 0; x < 120; ++x)
                    differing += img.pixel(x, y) != faces[other].pixel(x, y);
            EXPECT_GT(differing, 2000) << face << " and " << other;
        }
        faces.push_back(img);
    }
}

TEST(Artwork, DarkFaceSuitsWhiteHands) {
    // Rec. 601 luma.
    auto luma = [](QRgb c) { return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c); };
    for (int face : {6, 9}) {
        const QImage img(faceResourceName(face));
        double sum = 0;
        int n = 0;
        // The mean is taken over the central 60×60 square of 3600 pixels; below 90 of 255 counts
        // as dark.
        for (int y = 30; y < 90; ++y)
            for (int x = 30; x < 90; ++x, ++n)
                sum += luma(img.pixel(x, y));
        EXPECT_LT(sum / n, 90) << face;
    }
}

TEST(Artwork, DateBoxAndIcons) {
    // The date box is a 24-bit BMP of 18×14.
    EXPECT_EQ(bitsPerPixel(QStringLiteral(":/Bitmap_date")), 24);
    EXPECT_EQ(QImage(QStringLiteral(":/Bitmap_date")).size(), QSize(18, 14));
    // Menu icons are 24×16, and the four buttons below are 32×32.
    const char* const menu[] = {"talktime",  "mainform",  "task",  "settings", "stopwatch",
                                "countdown", "worldtime", "top",   "trans",    "qq",
                                "wangwang",  "web",       "about", "quit"};
    for (const char* name : menu)
        EXPECT_EQ(QImage(QStringLiteral(":/icons/%1.png").arg(QLatin1String(name))).size(),
                  QSize(24, 16))
            << name;
    for (const char* name : {"button_menu", "button_task", "button_world", "button_settings"})
        EXPECT_EQ(QImage(QStringLiteral(":/icons/%1.png").arg(QLatin1String(name))).size(),
                  QSize(32, 32))
            << name;
    EXPECT_EQ(QImage(QStringLiteral(":/icons/app.png")).size(), QSize(256, 256));
    EXPECT_EQ(QImage(QStringLiteral(":/icons/app_48.png")).size(), QSize(48, 48));
}

// HiDPI screens get every picture at 2x: "@2x" beside the 1x name, twice the size.
TEST(Artwork, EveryPictureAlsoAtTwiceTheSize) {
    QStringList names;
    for (int face = 0; face < kFaceCount; ++face)
        names << faceResourceName(face);
    names << QStringLiteral(":/Bitmap_date");
    for (const char* icon : {"small_confirm", "small_cancel", "small_add", "small_change",
                             "small_delete", "talktime", "quit", "button_menu", "button_world"})
        names << QStringLiteral(":/icons/%1.png").arg(QLatin1String(icon));
    for (const QString& name : names) {
        const QImage once(name);
        // Names ending in ".png" take "@2x" before the extension; extensionless resource names get
        // it appended, as in ":/Bitmap_date@2x".
        const QString twiceName = name.endsWith(QStringLiteral(".png"))
                                      ? name.chopped(4) + QStringLiteral("@2x.png")
                                      : name + QStringLiteral("@2x");
        const QImage twice(twiceName);
        EXPECT_EQ(twice.size(), once.size() * 2) << twiceName.toStdString();
        EXPECT_EQ(twice.devicePixelRatio(), 2) << twiceName.toStdString();
    }
    for (int face = 0; face < kFaceCount; ++face) {
        const QImage twice = QImage(faceResourceName(face) + QStringLiteral("@2x"))
                                 .convertToFormat(QImage::Format_RGB32);
        // At double size the corners lie at 239, and (120, 10) is the 2x counterpart of (60, 5)
        // inside the dial.
        for (QPoint corner : {QPoint(0, 0), QPoint(239, 0), QPoint(0, 239), QPoint(239, 239)})
            EXPECT_EQ(twice.pixel(corner), kMagenta) << face;
        EXPECT_NE(twice.pixel(120, 10), kMagenta) << face;
    }
}

} // namespace
