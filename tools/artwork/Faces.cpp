/*
 * Paints the clock faces and the date window as raster images at scale 1 or 2. drawFace takes a
 * FaceStyle from faceStyle and paints, in this order, the bezel and dial, the markers, the
 * numerals, the brand text and the centre cap onto a grey RGB32 image. It then forces every pixel
 * outside the dial to magenta and converts the image to RGB888. All geometry is written in
 * 120-unit picture coordinates and placed by onDial from a radius and a minute position; the
 * painter's scale maps those units to pixels. drawDateBox is independent and draws a sunken frame
 * with plain rectangles.
 */
#include "tools/artwork/Art.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
// The hands turn about pixel (60, 60), whose centre is (60.5, 60.5) in painter coordinates.
constexpr double kCx = 60.5;
constexpr double kCy = 60.5;
// The rim spans 60.5 ± 59, from 1.5 to 119.5, so the dial fits inside the 120-unit picture with a
// margin of at least half a unit.
constexpr double kDialRadius = 59.0;
// The only colour maskOutside writes; every pixel outside the dial ends up exactly this value.
const QRgb kMagenta = qRgb(255, 0, 255);
// Background under the whole picture, so antialiased rim pixels blend toward grey before the mask
// runs.
const QColor kGrey(240, 240, 240);

// Quarters and RomanQuarters draw only the 12, 3, 6 and 9 positions, and None draws no text at
// all.
enum class Numerals { None, All, Quarters, Roman, RomanQuarters };
enum class Markers { Ticks, Dots, Bars, Railway };

// The full look of one face. Every size is in 120-unit picture coordinates, so the same values
// serve both scales.
struct FaceStyle {
    QColor bezelLight, bezelDark; // bezel gradient, top-left to bottom-right
    // Radial depth of the bezel between the outer rim and the dial's edge.
    double bezelWidth;
    QColor dialCentre, dialEdge; // radial gradient of the dial
    QColor ring;                 // thin line inside the bezel
    QColor minorMark, majorMark;
    Markers markers;
    Numerals numerals;
    QColor numeralColour;
    QString numeralFont;
    // Font pixel size at scale 1; the painter's scale doubles it at scale 2.
    int numeralPixels;
    bool numeralBold;
    // Distance of each numeral's centre from the dial centre.
    double numeralRadius;
    QColor brand;     // "TIKKO" under twelve; invalid: none
    QColor capColour; // centre cap, in the hands' colour
};

// Ten faces; 6 is dark for white hands, 9 dark grey for red and cyan hands.
FaceStyle faceStyle(int face) {
    const QString sans = QStringLiteral("DejaVu Sans");
    const QString serif = QStringLiteral("DejaVu Serif");
    switch (face) {
    case 0: // classic: silver and white
        return {QColor(236, 236, 236),
                QColor(120, 120, 124),
                5,
                QColor(255, 255, 255),
                QColor(232, 232, 232),
                QColor(90, 90, 90),
                QColor(60, 60, 60),
                QColor(0, 0, 0),
                Markers::Ticks,
                Numerals::All,
                QColor(20, 20, 20),
                sans,
                10,
                true,
                38,
                QColor(150, 150, 150),
                QColor(0, 0, 0)};
    case 1: // ivory with gold and Roman numerals
        return {QColor(246, 222, 140),
                QColor(150, 110, 30),
                6,
                QColor(255, 251, 236),
                QColor(244, 232, 200),
                QColor(176, 140, 60),
                QColor(120, 90, 40),
                QColor(70, 45, 20),
                Markers::Ticks,
                Numerals::Roman,
                QColor(70, 45, 20),
                serif,
                9,
                false,
                40,
                QColor(176, 140, 60),
                QColor(0, 0, 0)};
    case 2: // sky blue with dots
        return {QColor(120, 170, 230),
                QColor(20, 60, 130),
                5,
                QColor(245, 250, 255),
                QColor(190, 220, 250),
                QColor(255, 255, 255),
                QColor(90, 130, 190),
                QColor(20, 60, 130),
                Markers::Dots,
                Numerals::Quarters,
                QColor(20, 60, 130),
                sans,
                14,
                true,
                43,
                QColor(90, 130, 190),
                QColor(0, 0, 0)};
    case 3: // mint with small numerals
        return {QColor(150, 215, 200),
                QColor(30, 120, 105),
                4,
                QColor(246, 255, 252),
                QColor(200, 238, 226),
                QColor(30, 120, 105),
                QColor(70, 150, 135),
                QColor(20, 100, 88),
                Markers::Dots,
                Numerals::All,
                QColor(20, 100, 88),
                sans,
                9,
                false,
                41,
                QColor(70, 150, 135),
                QColor(0, 0, 0)};
    case 4: // warm amber, wood-brown bezel
        return {QColor(190, 130, 70),
                QColor(80, 45, 15),
                7,
                QColor(255, 248, 225),
                QColor(255, 206, 120),
                QColor(130, 80, 30),
                QColor(120, 70, 25),
                QColor(90, 50, 15),
                Markers::Ticks,
                Numerals::Quarters,
                QColor(90, 50, 15),
                serif,
                15,
                true,
                37,
                QColor(),
                QColor(0, 0, 0)};
    case 5: // steel blue and silver: the local clock's face
        return {QColor(170, 200, 235),
                QColor(40, 80, 140),
                5,
                QColor(255, 255, 255),
                QColor(226, 234, 244),
                QColor(140, 170, 210),
                QColor(110, 140, 180),
                QColor(30, 70, 140),
                Markers::Ticks,
                Numerals::All,
                QColor(30, 70, 140),
                sans,
                10,
                true,
                38,
                QColor(110, 140, 180),
                QColor(0, 0, 0)};
    case 6: // night: deep navy with gold marks
        return {QColor(190, 190, 200),
                QColor(50, 50, 60),
                5,
                QColor(40, 58, 100),
                QColor(10, 16, 36),
                QColor(90, 110, 160),
                QColor(150, 165, 200),
                QColor(235, 200, 110),
                Markers::Ticks,
                Numerals::All,
                QColor(235, 200, 110),
                sans,
                10,
                true,
                38,
                QColor(150, 165, 200),
                QColor(255, 255, 255)};
    case 7: // rose
        return {QColor(245, 160, 185),
                QColor(170, 60, 95),
                5,
                QColor(255, 248, 250),
                QColor(255, 214, 226),
                QColor(255, 255, 255),
                QColor(210, 110, 140),
                QColor(170, 50, 90),
                Markers::Dots,
                Numerals::RomanQuarters,
                QColor(170, 50, 90),
                serif,
                12,
                true,
                44,
                QColor(210, 110, 140),
                QColor(0, 0, 0)};
    // numeralPixels and numeralRadius are zero here, but drawNumerals returns on Numerals::None
    // before reading them. The invalid brand colour also skips the brand text.
    case 8: // railway: plain white with bold bars
        return {QColor(90, 90, 90),
                QColor(20, 20, 20),
                4,
                QColor(255, 255, 255),
                QColor(246, 246, 246),
                QColor(30, 30, 30),
                QColor(20, 20, 20),
                QColor(20, 20, 20),
                Markers::Railway,
                Numerals::None,
                QColor(),
                sans,
                0,
                false,
                0,
                QColor(),
                QColor(0, 0, 0)};
    default: // 9: graphite, for red and cyan hands
        return {QColor(200, 200, 205),
                QColor(70, 70, 75),
                5,
                QColor(70, 72, 78),
                QColor(24, 25, 28),
                QColor(110, 110, 118),
                QColor(150, 150, 158),
                QColor(235, 235, 235),
                Markers::Bars,
                Numerals::Quarters,
                QColor(235, 235, 235),
                sans,
                13,
                true,
                38,
                QColor(255, 80, 80),
                QColor(0, 255, 255)};
    }
}

// Converts a minute position (0 to 60) into a point: minute 0 is straight up and values grow
// clockwise, because y grows downward. Radius 10 at minute 15 gives (70.5, 60.5).
QPointF onDial(double radius, double minute) {
    const double a = minute / 60.0 * 2 * kPi;
    return QPointF(kCx + radius * std::sin(a), kCy - radius * std::cos(a));
}

// Paints three concentric discs from largest to smallest. The outer bezel gradient comes first,
// then a slightly larger disc with the gradient reversed, then the dial over both. A thin ring
// inside the dial's edge finishes it.
void drawBezelAndDial(QPainter& p, const FaceStyle& s) {
    QLinearGradient bezel(kCx - kDialRadius, kCy - kDialRadius, kCx + kDialRadius,
                          kCy + kDialRadius);
    bezel.setColorAt(0, s.bezelLight);
    bezel.setColorAt(1, s.bezelDark);
    p.setPen(Qt::NoPen);
    p.setBrush(bezel);
    p.drawEllipse(QPointF(kCx, kCy), kDialRadius, kDialRadius);

    // A reversed inner edge makes the bezel look raised.
    const double inner = kDialRadius - s.bezelWidth;
    QLinearGradient edge(kCx - inner, kCy - inner, kCx + inner, kCy + inner);
    edge.setColorAt(0, s.bezelDark);
    edge.setColorAt(1, s.bezelLight);
    p.setBrush(edge);
    // The extra unit of radius leaves a one-unit band of the reversed gradient visible around the
    // dial, which is drawn next at exactly inner.
    p.drawEllipse(QPointF(kCx, kCy), inner + 1, inner + 1);

    // The highlight is offset up and to the left, and its radius of 1.25 × inner lets the gradient
    // reach dialEdge only near the lower-right rim.
    QRadialGradient dial(QPointF(kCx - 12, kCy - 14), inner * 1.25);
    dial.setColorAt(0, s.dialCentre);
    dial.setColorAt(1, s.dialEdge);
    p.setBrush(dial);
    p.drawEllipse(QPointF(kCx, kCy), inner, inner);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(s.ring, 0.8));
    p.drawEllipse(QPointF(kCx, kCy), inner - 2.5, inner - 2.5);
}

bool quartersOnly(const FaceStyle& s) {
    return s.numerals == Numerals::Quarters || s.numerals == Numerals::RomanQuarters;
}

void drawMarkers(QPainter& p, const FaceStyle& s) {
    // Marks start 4 units inside the dial's edge; with a 5-unit bezel that is 59 − 5 − 4 = 50.
    const double outer = kDialRadius - s.bezelWidth - 4;
    p.setBrush(Qt::NoBrush);
    for (int m = 0; m < 60; ++m) {
        const bool hour = m % 5 == 0;
        // Every quarter minute is also an hour minute, so the quarter checks below refine the hour
        // case.
        const bool quarter = m % 15 == 0;
        switch (s.markers) {
        case Markers::Ticks:
            p.setPen(QPen(hour ? s.majorMark : s.minorMark, hour ? 2.0 : 0.9, Qt::SolidLine,
                          Qt::FlatCap));
            p.drawLine(onDial(outer, m), onDial(outer - (hour ? 5 : 2.5), m));
            break;
        case Markers::Dots:
            // Numerals take the place of their dots.
            if (quarter && quartersOnly(s))
                break;
            p.setPen(Qt::NoPen);
            p.setBrush(hour ? s.majorMark : s.minorMark);
            p.drawEllipse(onDial(outer - 2, m), hour ? 2.2 : 0.9, hour ? 2.2 : 0.9);
            break;
        case Markers::Bars:
            p.setPen(QPen(hour ? s.majorMark : s.minorMark, quarter ? 3.2 : (hour ? 2.0 : 0.8),
                          Qt::SolidLine, Qt::FlatCap));
            // Bars come in three lengths and widths: quarters are 8 units long, other hours 6, and
            // minutes 2.5.
            p.drawLine(onDial(outer, m), onDial(outer - (quarter ? 8 : (hour ? 6 : 2.5)), m));
            break;
        case Markers::Railway:
            p.setPen(QPen(s.majorMark, hour ? 3.6 : 1.3, Qt::SolidLine, Qt::FlatCap));
            // Railway marks start one unit further out than the others and use majorMark for every
            // minute, with only the width and length differing.
            p.drawLine(onDial(outer + 1, m), onDial(outer + 1 - (hour ? 12 : 4), m));
            break;
        }
    }
}

// Hour 0 is the twelve position. The Roman table is indexed by hour % 12, and Arabic output turns
// 0 into "12".
QString numeralText(const FaceStyle& s, int hour) {
    static const char* const roman[] = {"XII", "I",   "II",   "III", "IIII", "V",
                                        "VI",  "VII", "VIII", "IX",  "X",    "XI"};
    const bool roman12 = s.numerals == Numerals::Roman || s.numerals == Numerals::RomanQuarters;
    if (roman12)
        return QString::fromLatin1(roman[hour % 12]);
    return QString::number(hour == 0 ? 12 : hour);
}

void drawNumerals(QPainter& p, const FaceStyle& s) {
    if (s.numerals == Numerals::None)
        return;
    QFont font(s.numeralFont);
    font.setPixelSize(s.numeralPixels);
    font.setBold(s.numeralBold);
    font.setHintingPreference(QFont::PreferFullHinting);
    p.setFont(font);
    p.setPen(s.numeralColour);
    for (int hour = 0; hour < 12; ++hour) {
        if (quartersOnly(s) && hour % 3 != 0)
            continue;
        double radius = s.numeralRadius;
        // Long Roman numerals sit a little further in.
        const QString text = numeralText(s, hour);
        // Three- and four-letter numerals move 2 units inward; "VII" at radius 40 sits at 38.
        // Arabic numerals never exceed two characters, so they never move.
        if (text.size() > 2 && hour != 0 && hour != 6)
            radius -= 2;
        const QPointF c = onDial(radius, hour * 5);
        // A 30 × 20 box centred on the point, with AlignCenter, centres the text on its dial
        // position.
        p.drawText(QRectF(c.x() - 15, c.y() - 10, 30, 20), Qt::AlignCenter, text);
    }
}

void drawBrand(QPainter& p, const FaceStyle& s) {
    // Faces 4 and 8 carry an invalid brand colour and get no text.
    if (!s.brand.isValid())
        return;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(7);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    p.setFont(font);
    p.setPen(s.brand);
    // The box spans 20 to 30 units above the centre, placing the word between the cap and the
    // twelve numeral.
    p.drawText(QRectF(kCx - 20, kCy - 30, 40, 10), Qt::AlignCenter, QStringLiteral("TIKKO"));
}

// Drawn last so the cap covers the point where hands meet, above every mark and numeral.
void drawCap(QPainter& p, const FaceStyle& s) {
    p.setPen(Qt::NoPen);
    p.setBrush(s.capColour);
    p.drawEllipse(QPointF(kCx, kCy), 2.6, 2.6);
}

// Everything whose pixel centre lies outside the dial becomes exactly magenta: a hard mask, so
// the antialiased rim blends with the frame's grey and no pink fringe appears.
void maskOutside(QImage& image, int scale) {
    // Visits every pixel once; at scale 2 that is 240 × 240 square-root tests.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Maps the pixel's centre back into 1x coordinates. At scale 2, pixel (3, 0) becomes
            // (1.75, 0.25) before the centre is subtracted.
            const double dx = (x + 0.5) / scale - kCx;
            const double dy = (y + 0.5) / scale - kCy;
            // The tiny inward margin, halved at scale 2, also masks pixels whose centre lies just
            // on the rim.
            if (std::sqrt(dx * dx + dy * dy) > kDialRadius - 0.15 / scale)
                image.setPixel(x, y, kMagenta);
        }
    }
}

} // namespace

QImage drawFace(int face, int scale) {
    const FaceStyle s = faceStyle(face);
    // Painted in RGB32 and converted at the end to the RGB888 format the header promises.
    QImage image(kArtFaceSize * scale, kArtFaceSize * scale, QImage::Format_RGB32);
    image.fill(kGrey);
    {
        // The block destroys the painter, so all painting is finished before maskOutside writes
        // pixels directly.
        QPainter p(&image);
        // Scaling the painter lets every helper keep working in 120-unit coordinates.
        if (scale != 1)
            p.scale(scale, scale);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        drawBezelAndDial(p, s);
        drawMarkers(p, s);
        drawNumerals(p, s);
        drawBrand(p, s);
        drawCap(p, s);
    }
    maskOutside(image, scale);
    return image.convertToFormat(QImage::Format_RGB888);
}

// Unlike drawFace, no mask is applied; the whole 18 × 14 rectangle is the picture.
QImage drawDateBox(int scale) {
    // A sunken white window: dark edges top and left, light edges bottom and right, each one
    // pixel of the 1x picture wide.
    QImage box(18 * scale, 14 * scale, QImage::Format_RGB32);
    box.fill(Qt::white);
    QPainter p(&box);
    p.scale(scale, scale);
    const QColor dark(128, 128, 128);
    const QColor light(224, 224, 224);
    p.fillRect(QRectF(0, 0, 18, 1), dark);
    p.fillRect(QRectF(0, 0, 1, 14), dark);
    // The light edges are painted after the dark ones, so the corner pixels at (0, 13) and (17, 0)
    // end up light and only (0, 0) is dark on both edges.
    p.fillRect(QRectF(0, 13, 18, 1), light);
    p.fillRect(QRectF(17, 0, 1, 14), light);
    // Painting must end before the image is converted, since the painter stays alive until the
    // function returns.
    p.end();
    return box.convertToFormat(QImage::Format_RGB888);
}
