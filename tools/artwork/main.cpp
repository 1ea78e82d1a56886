// Draws the program's pictures into one folder: the ten clock faces and the date box at 1x (BMP,
// as the program has always had them) and at 2x (PNG, "@2x"), and icons/.

#include "tools/artwork/Art.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <cstdio>

namespace {
bool save(const QImage& image, const QString& path, const char* format) {
    QImageWriter writer(path, format);
    if (writer.write(image))
        return true;
    std::fprintf(stderr, "tikko_artwork: cannot write %s: %s\n", qPrintable(path),
                 qPrintable(writer.errorString()));
    return false;
}
} // namespace

int main(int argc, char** argv) {
    // Runs during the build, where there may be no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tikko_artwork OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("icons"))) {
        std::fprintf(stderr, "tikko_artwork: cannot create %s\n", argv[1]);
        return 1;
    }
    bool ok = true;
    for (int face = 0; face < kArtFaceCount; ++face) {
        const QString name = QStringLiteral("Bitmap_Clock%1").arg(face + 1);
        ok &= save(drawFace(face), out.filePath(name + QStringLiteral(".bmp")), "bmp");
        ok &= save(drawFace(face, 2), out.filePath(name + QStringLiteral("@2x.png")), "png");
    }
    ok &= save(drawDateBox(), out.filePath(QStringLiteral("Bitmap_date.bmp")), "bmp");
    ok &= save(drawDateBox(2), out.filePath(QStringLiteral("Bitmap_date@2x.png")), "png");
    for (const Icon& icon : drawIcons())
        ok &= save(icon.image, out.filePath(QStringLiteral("icons/%1.png").arg(icon.name)), "png");
    return ok ? 0 : 1;
}
