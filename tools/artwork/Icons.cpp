/*
 * Builds every icon picture as a name and an image. Each glyph function paints on a 32-unit grid
 * with its own pens and brushes. render makes a transparent image, maps that grid into a given box
 * by translating and scaling, runs the glyph, and returns non-premultiplied ARGB32. drawIcons
 * lists the glyphs in three groups, each with its own picture size and box, and adds every entry
 * once at 1x and once at 2x under a name ending in "@2x". The application picture follows at four
 * sizes with no "@2x" twin, and the returned order is commands, menu, buttons, then application
 * sizes.
 */
#include "tools/artwork/Art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <functional>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Every glyph is drawn on a 32 × 32 grid and scaled to its picture.
using Glyph = std::function<void(QPainter&)>;

// Gradient running from top to bottom in grid units; the painter's scale maps it along with the
// shapes.
QLinearGradient vertical(double top, double bottom, const QColor& a, const QColor& b) {
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

// Round caps and joins keep thin outlines smooth after scaling. The default width is 1.5 grid
// units, which is 0.75 pixels in a 16-pixel picture.
QPen outline(const QColor& c, double width = 1.5) {
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Three white bars on a rounded blue square.
void menuGlyph(QPainter& p) {
    p.setPen(outline(QColor(30, 80, 150)));
    p.setBrush(vertical(3, 29, QColor(120, 180, 245), QColor(40, 100, 190)));
    p.drawRoundedRect(QRectF(3, 3, 26, 26), 6, 6);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    for (double y : {10.5, 16.0, 21.5})
        p.drawLine(QPointF(9, y), QPointF(23, y));
}

// A page with a red header strip, two binding rings across its top edge and a green check mark.
void taskGlyph(QPainter& p) {
    p.setPen(outline(QColor(110, 110, 110)));
    p.setBrush(vertical(5, 29, QColor(255, 255, 255), QColor(225, 225, 225)));
    p.drawRoundedRect(QRectF(3, 5, 26, 24), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(5, 12, QColor(240, 90, 80), QColor(190, 40, 40)));
    // The strip is inset by 0.75, half the outline's 1.5 width, so it stays inside the stroked
    // border instead of covering it.
    p.drawRoundedRect(QRectF(3.75, 5.75, 24.5, 7), 2.5, 2.5);
    p.setPen(QPen(QColor(80, 80, 80), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 3), QPointF(10, 8));
    p.drawLine(QPointF(22, 3), QPointF(22, 8));
    p.setPen(QPen(QColor(30, 150, 60), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(9.5, 20), QPointF(14, 24.5), QPointF(23, 15.5)}));
}

// A shaded sea disc, two green land shapes, then translucent grid lines on top.
void globeGlyph(QPainter& p) {
    QRadialGradient sea(QPointF(12, 11), 20);
    sea.setColorAt(0, QColor(140, 200, 255));
    sea.setColorAt(1, QColor(20, 90, 180));
    p.setPen(outline(QColor(15, 60, 130)));
    p.setBrush(sea);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    // Rough continents.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 180, 80));
    // Both land masses are subpaths of one path, started by moveTo, so a single drawPath fills
    // them.
    QPainterPath land;
    land.moveTo(8, 9);
    land.cubicTo(12, 6, 16, 8, 15, 12);
    land.cubicTo(14, 15, 10, 14, 11, 19);
    land.cubicTo(9, 20, 6, 16, 8, 9);
    land.moveTo(19, 15);
    land.cubicTo(23, 13, 27, 16, 25, 21);
    land.cubicTo(23, 26, 19, 25, 20, 21);
    land.cubicTo(18, 19, 17, 17, 19, 15);
    p.drawPath(land);
    p.setBrush(Qt::NoBrush);
    // Alpha 150 lets the sea and land show through the meridian, equator and axis lines.
    p.setPen(QPen(QColor(255, 255, 255, 150), 1));
    p.drawEllipse(QPointF(16, 16), 6, 13);
    p.drawLine(QPointF(3, 16), QPointF(29, 16));
    p.drawLine(QPointF(16, 3), QPointF(16, 29));
}

// 8 teeth × 4 vertices gives 32 points, one every 11.25°. Within each group of four, the first two
// sit at radius 14 and the last two at 10.5. The half-step shift places vertex 0 at −5.625° and
// vertex 1 at 5.625°, so each tooth top is centred on its angle.
void gearGlyph(QPainter& p) {
    QPainterPath gear;
    const int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        const double a = (i - 0.5) * 2 * kPi / (teeth * 4);
        const double r = (i % 4 == 0 || i % 4 == 1) ? 14 : 10.5;
        const QPointF pt(16 + r * std::cos(a), 16 + r * std::sin(a));
        if (i == 0)
            gear.moveTo(pt);
        else
            gear.lineTo(pt);
    }
    gear.closeSubpath();
    gear.addEllipse(QPointF(16, 16), 4.5, 4.5);
    // Odd-even filling leaves the centre ellipse empty, because it lies inside the outline one
    // more time.
    gear.setFillRule(Qt::OddEvenFill);
    p.setPen(outline(QColor(70, 70, 80), 1.2));
    p.setBrush(vertical(2, 30, QColor(200, 205, 215), QColor(110, 115, 130)));
    p.drawPath(gear);
}

// A speaker body as one closed polygon, with two green sound arcs to its right.
void speakerGlyph(QPainter& p) {
    QPainterPath body;
    body.moveTo(4, 12);
    body.lineTo(10, 12);
    body.lineTo(17, 5);
    body.lineTo(17, 27);
    body.lineTo(10, 20);
    body.lineTo(4, 20);
    body.closeSubpath();
    p.setPen(outline(QColor(40, 60, 110)));
    p.setBrush(vertical(5, 27, QColor(120, 150, 220), QColor(50, 80, 160)));
    p.drawPath(body);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(40, 140, 70), 2.4, Qt::SolidLine, Qt::RoundCap));
    // drawArc takes angles in sixteenths of a degree with 0 at three o'clock, so each arc spans
    // −50° to +50° facing right.
    p.drawArc(QRectF(14, 10, 10, 12), -50 * 16, 100 * 16);
    p.drawArc(QRectF(12, 5, 17, 22), -50 * 16, 100 * 16);
}

// A window with a blue title strip, a square pane and two short bars.
void windowGlyph(QPainter& p) {
    p.setPen(outline(QColor(40, 70, 120)));
    p.setBrush(QColor(250, 250, 250));
    p.drawRoundedRect(QRectF(3, 5, 26, 22), 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(5, 11, QColor(90, 150, 230), QColor(40, 90, 180)));
    // Inset by 0.75 like the task glyph's header, so the outline stays visible.
    p.drawRoundedRect(QRectF(3.75, 5.75, 24.5, 5.5), 1.8, 1.8);
    p.setBrush(QColor(170, 190, 220));
    p.drawRect(QRectF(7, 15, 8, 8));
    p.setBrush(QColor(200, 210, 225));
    p.drawRect(QRectF(17, 15, 8, 3));
    p.drawRect(QRectF(17, 20, 8, 3));
}

// Crown and stem first, then the face over the stem's lower end, one red hand and four quarter
// ticks.
void stopwatchGlyph(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 90, 100));
    p.drawRoundedRect(QRectF(13, 1.5, 6, 4), 1, 1);
    p.drawRect(QRectF(15, 4, 2, 4));
    p.setPen(outline(QColor(60, 60, 70), 1.8));
    p.setBrush(vertical(7, 31, QColor(255, 255, 255), QColor(215, 220, 230)));
    p.drawEllipse(QPointF(16, 18.5), 12, 12);
    p.setPen(QPen(QColor(210, 40, 40), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 18.5), QPointF(21, 12));
    p.setPen(QPen(QColor(60, 60, 70), 1.5, Qt::SolidLine, Qt::RoundCap));
    // Steps of 15 give 4 ticks. Angles start at twelve and grow clockwise, using sin for x and
    // minus cos for y.
    for (int m = 0; m < 60; m += 15) {
        const double a = m / 60.0 * 2 * kPi;
        p.drawLine(QPointF(16 + 9.5 * std::sin(a), 18.5 - 9.5 * std::cos(a)),
                   QPointF(16 + 7.5 * std::sin(a), 18.5 - 7.5 * std::cos(a)));
    }
}

// Two curved bulbs meeting at a neck 2 units wide (x 15 to 17) at y 16.
void hourglassGlyph(QPainter& p) {
    QPainterPath glass;
    glass.moveTo(8, 5);
    glass.lineTo(24, 5);
    glass.cubicTo(24, 12, 17, 14, 17, 16);
    glass.cubicTo(17, 18, 24, 20, 24, 27);
    glass.lineTo(8, 27);
    glass.cubicTo(8, 20, 15, 18, 15, 16);
    glass.cubicTo(15, 14, 8, 12, 8, 5);
    p.setPen(outline(QColor(90, 110, 140), 1.3));
    p.setBrush(QColor(225, 240, 255));
    p.drawPath(glass);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 175, 40));
    QPainterPath sand;
    sand.moveTo(11, 10);
    sand.lineTo(21, 10);
    sand.cubicTo(20, 13, 16.5, 14, 16, 16);
    sand.cubicTo(15.5, 14, 12, 13, 11, 10);
    // A second subpath makes the lower sand mound, and closeSubpath closes its base.
    sand.moveTo(9.5, 26);
    sand.cubicTo(11, 21, 21, 21, 22.5, 26);
    sand.closeSubpath();
    p.drawPath(sand);
    // The end caps are drawn last so they cover the glass outline's top and bottom.
    p.setBrush(vertical(2, 6, QColor(170, 110, 60), QColor(110, 65, 30)));
    p.drawRoundedRect(QRectF(5, 2.5, 22, 3.5), 1.5, 1.5);
    p.drawRoundedRect(QRectF(5, 26, 22, 3.5), 1.5, 1.5);
}

void pinGlyph(QPainter& p) {
    // Rotates 35° about the grid centre (16, 16). The transform lasts only for this glyph, because
    // render gives every call a new painter.
    p.translate(16, 16);
    p.rotate(35);
    p.translate(-16, -16);
    p.setPen(QPen(QColor(110, 110, 110), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 18), QPointF(16, 30));
    p.setPen(outline(QColor(130, 20, 20), 1.2));
    p.setBrush(vertical(2, 19, QColor(255, 110, 100), QColor(190, 30, 30)));
    QPainterPath head;
    head.addRoundedRect(QRectF(10, 2, 12, 6), 2, 2);
    head.moveTo(12, 8);
    head.lineTo(20, 8);
    head.lineTo(21, 14);
    head.lineTo(25, 18);
    head.lineTo(7, 18);
    head.lineTo(11, 14);
    head.closeSubpath();
    // Winding fill plus simplified() merges the rounded top and the body into one outline, so the
    // seam where they overlap is not stroked.
    head.setFillRule(Qt::WindingFill);
    p.drawPath(head.simplified());
}

// Two overlapping squares with alpha 220 and 140, so the lower one shows through the overlap.
void transparentGlyph(QPainter& p) {
    p.setPen(outline(QColor(40, 80, 150), 1.3));
    p.setBrush(QColor(60, 120, 220, 220));
    p.drawRoundedRect(QRectF(3, 3, 17, 17), 2, 2);
    p.setPen(outline(QColor(150, 60, 20), 1.3));
    p.setBrush(QColor(250, 170, 60, 140));
    p.drawRoundedRect(QRectF(12, 12, 17, 17), 2, 2);
}

// The rounded body and the tail are united into one path, so the outline runs once around the
// whole bubble. The outline uses a darker shade of the fill's bottom colour.
void bubbleGlyph(QPainter& p, const QColor& light, const QColor& dark) {
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(2, 4, 28, 19), 8, 8);
    QPainterPath tail;
    tail.moveTo(8, 20);
    tail.lineTo(6, 29);
    tail.lineTo(15, 21);
    tail.closeSubpath();
    p.setPen(outline(dark.darker(130), 1.3));
    p.setBrush(vertical(4, 29, light, dark));
    p.drawPath(bubble.united(tail));
}

void qqGlyph(QPainter& p) {
    // Draws on the blue bubble; the red strip at y 11 crosses the figure's upper body.
    bubbleGlyph(p, QColor(110, 190, 255), QColor(20, 110, 210));
    // A small penguin: black body, white belly, orange feet.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(25, 25, 30));
    p.drawEllipse(QRectF(11, 6, 10, 15));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(13, 11, 6, 9));
    p.setBrush(QColor(250, 170, 30));
    p.drawEllipse(QRectF(10.5, 19, 5, 2.5));
    p.drawEllipse(QRectF(16.5, 19, 5, 2.5));
    p.setBrush(QColor(220, 30, 30));
    p.drawRect(QRectF(12, 11, 8, 1.6));
}

void wangwangGlyph(QPainter& p) {
    // An orange bubble with three evenly spaced white dots.
    bubbleGlyph(p, QColor(255, 200, 90), QColor(240, 120, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (double x : {10.0, 16.0, 22.0})
        p.drawEllipse(QPointF(x, 13.5), 2.2, 2.2);
}

// A roof triangle, then the wall drawn over the roof's base, then a blue door.
void homeGlyph(QPainter& p) {
    p.setPen(outline(QColor(140, 40, 30), 1.4));
    p.setBrush(vertical(2, 15, QColor(240, 100, 70), QColor(190, 50, 30)));
    p.drawPolygon(QPolygonF({QPointF(16, 2.5), QPointF(30, 15), QPointF(2, 15)}));
    p.setPen(outline(QColor(120, 100, 70), 1.4));
    p.setBrush(vertical(14, 29, QColor(255, 245, 220), QColor(230, 210, 170)));
    p.drawRect(QRectF(6, 15, 20, 14));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 120, 200));
    p.drawRect(QRectF(13, 19, 6, 10));
}

// A blue disc holding a white dot above a white bar.
void aboutGlyph(QPainter& p) {
    QRadialGradient g(QPointF(12, 10), 20);
    g.setColorAt(0, QColor(120, 180, 255));
    g.setColorAt(1, QColor(20, 80, 180));
    p.setPen(outline(QColor(15, 55, 130)));
    p.setBrush(g);
    p.drawEllipse(QPointF(16, 16), 13.5, 13.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 9.5), 2.4, 2.4);
    p.drawRoundedRect(QRectF(13.8, 13.5, 4.4, 11), 1.2, 1.2);
}

void quitGlyph(QPainter& p) {
    QRadialGradient g(QPointF(12, 10), 20);
    g.setColorAt(0, QColor(255, 120, 110));
    g.setColorAt(1, QColor(180, 20, 20));
    p.setPen(outline(QColor(120, 10, 10)));
    p.setBrush(g);
    p.drawEllipse(QPointF(16, 16), 13.5, 13.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 2.8, Qt::SolidLine, Qt::RoundCap));
    // The arc starts at 125° and runs 290° to 415°, which is 55°. That leaves a 70° gap centred on
    // the top for the vertical line.
    p.drawArc(QRectF(9, 9.5, 14, 14), 125 * 16, 290 * 16);
    p.drawLine(QPointF(16, 7), QPointF(16, 15.5));
}

// An alarm clock: the program's own picture.
void alarmClockGlyph(QPainter& p) {
    // Both bell chords are drawn first so the body disc covers their lower halves; the legs come
    // next for the same reason.
    p.setPen(outline(QColor(120, 20, 20), 1.2));
    p.setBrush(vertical(2, 10, QColor(250, 210, 80), QColor(210, 150, 20)));
    p.drawChord(QRectF(1.5, 1.5, 11, 11), 30 * 16, 180 * 16);
    p.drawChord(QRectF(19.5, 1.5, 11, 11), -30 * 16, 180 * 16);
    p.setPen(QPen(QColor(90, 20, 20), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9, 26), QPointF(5.5, 30.5));
    p.drawLine(QPointF(23, 26), QPointF(26.5, 30.5));
    QRadialGradient body(QPointF(11, 10), 22);
    body.setColorAt(0, QColor(255, 110, 90));
    body.setColorAt(1, QColor(180, 25, 25));
    p.setPen(outline(QColor(110, 10, 10), 1.2));
    p.setBrush(body);
    p.drawEllipse(QPointF(16, 17.5), 13, 13);
    p.setPen(outline(QColor(150, 150, 150), 0.6));
    p.setBrush(vertical(6, 28, QColor(255, 255, 255), QColor(225, 230, 238)));
    p.drawEllipse(QPointF(16, 17.5), 10, 10);
    p.setPen(QPen(QColor(60, 60, 60), 0.8, Qt::SolidLine, Qt::FlatCap));
    // Twelve ticks; the four quarter ticks reach in to radius 7.3, the others to 8.2.
    for (int m = 0; m < 60; m += 5) {
        const double a = m / 60.0 * 2 * kPi;
        const double inner = m % 15 == 0 ? 7.3 : 8.2;
        p.drawLine(QPointF(16 + 9 * std::sin(a), 17.5 - 9 * std::cos(a)),
                   QPointF(16 + inner * std::sin(a), 17.5 - inner * std::cos(a)));
    }
    p.setPen(QPen(QColor(30, 30, 30), 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 17.5), QPointF(11.5, 14));   // ten o'clock
    p.drawLine(QPointF(16, 17.5), QPointF(22.5, 12.5)); // ten past
    p.setPen(QPen(QColor(220, 30, 30), 0.8, Qt::SolidLine, Qt::RoundCap));
    // A thin red hand pointing straight down.
    p.drawLine(QPointF(16, 17.5), QPointF(16, 25.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30));
    p.drawEllipse(QPointF(16, 17.5), 1.2, 1.2);
}

// Small pictures for the dialogs' command buttons.

// The round, shaded face most of them share.
void roundBadge(QPainter& p, const QColor& edge, const QColor& light, const QColor& dark) {
    // Shared disc of radius 14 with an outline and a vertical gradient; each command glyph draws
    // its white sign over it.
    p.setPen(outline(edge, 1.2));
    p.setBrush(vertical(2, 30, light, dark));
    p.drawEllipse(QPointF(16, 16), 14, 14);
}

void confirmGlyph(QPainter& p) {
    roundBadge(p, QColor(20, 110, 40), QColor(120, 215, 120), QColor(30, 150, 60));
    p.setPen(QPen(Qt::white, 4.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(9, 16.5), QPointF(14, 21.5), QPointF(23, 11)}));
}

void cancelGlyph(QPainter& p) {
    roundBadge(p, QColor(140, 20, 20), QColor(255, 130, 120), QColor(200, 35, 35));
    p.setPen(QPen(Qt::white, 4.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
    p.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
}

void addGlyph(QPainter& p) {
    roundBadge(p, QColor(20, 90, 160), QColor(130, 190, 250), QColor(30, 110, 200));
    p.setPen(QPen(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 8.5), QPointF(16, 23.5));
    p.drawLine(QPointF(8.5, 16), QPointF(23.5, 16));
}

void changeGlyph(QPainter& p) {
    // A pencil, point to the lower left.
    p.translate(16, 16);
    p.rotate(45);
    p.setPen(outline(QColor(120, 80, 10), 1.2));
    p.setBrush(vertical(-4, 4, QColor(255, 220, 90), QColor(230, 160, 20)));
    p.drawRect(QRectF(-8, -4.5, 18, 9));
    p.setBrush(QColor(240, 150, 150));
    p.drawRect(QRectF(10, -4.5, 4, 9));
    p.setBrush(QColor(245, 215, 170));
    p.drawPolygon(QPolygonF({QPointF(-8, -4.5), QPointF(-15, 0), QPointF(-8, 4.5)}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(50, 50, 50));
    p.drawPolygon(QPolygonF({QPointF(-12.2, -1.8), QPointF(-15, 0), QPointF(-12.2, 1.8)}));
}

void deleteGlyph(QPainter& p) {
    // A waste bin.
    p.setPen(outline(QColor(70, 70, 80), 1.2));
    p.setBrush(vertical(9, 30, QColor(225, 228, 235), QColor(150, 155, 165)));
    p.drawPolygon(QPolygonF({QPointF(7, 9), QPointF(25, 9), QPointF(23, 29.5), QPointF(9, 29.5)}));
    p.setBrush(vertical(3, 8, QColor(200, 60, 50), QColor(150, 25, 20)));
    p.drawRoundedRect(QRectF(4.5, 5, 23, 4), 1.5, 1.5);
    p.drawRoundedRect(QRectF(12.5, 2, 7, 3), 1, 1);
    p.setPen(QPen(QColor(90, 90, 100), 1.6, Qt::SolidLine, Qt::RoundCap));
    for (double x : {12.5, 16.0, 19.5})
        p.drawLine(QPointF(x, 13), QPointF(x, 26));
}

// Paints in premultiplied ARGB for speed and converts to plain ARGB32 on return. Menu entries use
// a 24 × 16 picture with box (4, 0, 16, 16): the grid is scaled by 0.5 and shifted 4 pixels right,
// leaving 4 transparent columns on each side.
QImage render(const Glyph& glyph, int width, int height, const QRectF& box) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.topLeft());
    p.scale(box.width() / 32.0, box.height() / 32.0);
    glyph(p);
    // Painting must end before the image is converted.
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

std::vector<Icon> drawIcons() {
    struct Entry {
        const char* name;
        Glyph glyph;
    };
    // Names match the popup menu's actions and the main window's buttons.
    const Entry menu[] = {
        {"talktime", speakerGlyph},    {"mainform", windowGlyph},
        {"task", taskGlyph},           {"settings", gearGlyph},
        {"stopwatch", stopwatchGlyph}, {"countdown", hourglassGlyph},
        {"worldtime", globeGlyph},     {"top", pinGlyph},
        {"trans", transparentGlyph},   {"qq", qqGlyph},
        {"wangwang", wangwangGlyph},   {"web", homeGlyph},
        {"about", aboutGlyph},         {"quit", quitGlyph},
    };
    // Main-window buttons reuse the task, globe and gear glyphs from the menu at 32 pixels.
    const Entry buttons[] = {
        {"button_menu", menuGlyph},
        {"button_task", taskGlyph},
        {"button_world", globeGlyph},
        {"button_settings", gearGlyph},
    };
    // Dialog command pictures at 16 pixels.
    const Entry commands[] = {
        {"small_confirm", confirmGlyph}, {"small_cancel", cancelGlyph}, {"small_add", addGlyph},
        {"small_change", changeGlyph},   {"small_delete", deleteGlyph},
    };
    std::vector<Icon> icons;
    // Each picture at 1x and, for HiDPI screens, at 2x under the same name with "@2x".
    const auto add = [&icons](const Entry& e, int width, int height, const QRectF& box) {
        const QString name = QString::fromLatin1(e.name);
        icons.push_back({name, render(e.glyph, width, height, box)});
        icons.push_back(
            {name + QStringLiteral("@2x"),
             render(e.glyph, width * 2, height * 2, QRectF(box.topLeft() * 2, box.size() * 2))});
    };
    for (const Entry& e : commands)
        add(e, 16, 16, QRectF(0, 0, 16, 16));
    for (const Entry& e : menu)
        add(e, 24, 16, QRectF(4, 0, 16, 16));
    for (const Entry& e : buttons)
        add(e, 32, 32, QRectF(0, 0, 32, 32));
    // 256 is named "app", and the others "app_48", "app_32" and "app_16". These have no "@2x"
    // twins.
    for (int size : {256, 48, 32, 16}) {
        const QString name =
            size == 256 ? QStringLiteral("app") : QStringLiteral("app_%1").arg(size);
        icons.push_back({name, render(alarmClockGlyph, size, size, QRectF(0, 0, size, size))});
    }
    return icons;
}
