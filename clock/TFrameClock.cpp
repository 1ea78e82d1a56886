#include "clock/TFrameClock.h"

#include "app/DisplayChoices.h"
#include "app/Option.h"
#include "app/TextFit.h"
#include "clock/AntialiasedLine.h"
#include "clock/ClockPictures.h"
#include "clock/ClockTick.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <cmath>
#include <cstring>

namespace {

constexpr QRect kDayLinePlace(13, 138, 117, 13);

class PaintBox : public QWidget {
public:
    PaintBox(const QImage& picture, QWidget* parent) : QWidget(parent), picture_(picture) {
        // It paints the frame's grey itself, so an update never has to repaint the frame.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    // Most ticks ask for two small rectangles; the painter is clipped to them. The picture
    // carries the screen's device pixel ratio, so it lands pixel for pixel.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), parentWidget()->palette().color(QPalette::Window));
        if (!picture_.isNull())
            painter.drawImage(QPointF(0, 0), picture_);
    }

private:
    const QImage& picture_;
};

// The face of a number outside 0..9 is blank, so its hands still show on the frame's grey.
QImage facePictureOrBlank(int face, qreal ratio) {
    QImage picture = facePicture(face, ratio);
    if (picture.isNull()) {
        const int pixels = qRound(kFaceSize * ratio);
        picture = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        picture.setDevicePixelRatio(ratio);
    }
    return picture;
}

void copyPicture(const QImage& source, QImage& target) {
    if (target.size() != source.size() || target.format() != source.format() ||
        target.bytesPerLine() != source.bytesPerLine()) {
        target = source.copy();
    } else {
        std::memcpy(target.bits(), source.constBits(),
                    static_cast<std::size_t>(source.sizeInBytes()));
    }
    target.setDevicePixelRatio(source.devicePixelRatio());
}

// The pixels of a picture at this ratio that cover a rectangle given in logical pixels.
QRect devicePixels(const QRect& logical, qreal ratio) {
    if (ratio == 1)
        return logical;
    return QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio)
        .toAlignedRect();
}

// On HiDPI screens the hands are drawn as shapes at the screen's resolution: the 1x hands'
// pixels as areas, turning about the centre of the pixel the 1x hands turn about.
QPointF smoothHandPoint(const HandDirection& dir, double distance) {
    const double centre = kFaceSize * 0.5 + 0.5;
    return QPointF(centre + distance * double(dir.c), centre - distance * double(dir.s));
}

struct SmoothSecondHand {
    QLineF line;
    double width;
};

// The 1x second hand is two lines a pixel apart in x: 2 pixels wide across a vertical hand, 1
// across a horizontal one; each end pixel is covered whole.
SmoothSecondHand smoothSecondHand(int second, int length) {
    const HandDirection dir = HandAngle(second);
    const QPointF right(0.5, 0);
    const QPointF along(double(dir.c), -double(dir.s));
    const double reach = (2 * std::abs(double(dir.c)) + std::abs(double(dir.s))) / 2;
    return {QLineF(smoothHandPoint(dir, length) + right + along * reach,
                   smoothHandPoint(dir, kHandBase) + right - along * reach),
            2 * std::abs(double(dir.s)) + std::abs(double(dir.c))};
}

// The same rectangle of two pictures of one size and format.
void copyRect(const QImage& source, QImage& target, const QRect& rect) {
    const QRect r = rect & source.rect() & target.rect();
    if (r.isEmpty())
        return;
    const qsizetype pixel = source.depth() / 8;
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(target.scanLine(y) + r.left() * pixel,
                    source.constScanLine(y) + r.left() * pixel,
                    static_cast<std::size_t>(r.width() * pixel));
}

} // namespace

TFrameClock::TFrameClock(QWidget* owner) : QFrame(owner) {
    setObjectName(QStringLiteral("FrameClock"));
    setFixedSize(140, 178);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(240, 240, 240));
    setPalette(pal);

    PaintBox1 = new PaintBox(working_.Image(), this);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setGeometry(10, 10, kFaceSize, kFaceSize);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setGeometry(kDayLinePlace);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(10, 157, 120, 13);

    Timer1 = ClockTick::Shared().Timer();

    clock_.face = 2;
}

TFrameClock::~TFrameClock() {
    // The tick goes with the application object; a frame outliving it has nothing to leave.
    if (started_ && QCoreApplication::instance())
        ClockTick::Shared().Remove(this);
}

void TFrameClock::SetupClock(const ClockRecord& clock) {
    SetupClock(clock, ClockZone(clock));
}

void TFrameClock::SetupLocalClock(const ClockRecord& clock) {
    SetupClock(clock, ZoneClock::Local());
}

void TFrameClock::SetupClock(const ClockRecord& clock, const ZoneClock& zone) {
    clock_ = clock;
    zone_ = zone;
    QString city = fieldText(clock_.city);
    city.replace(QLatin1Char(' '), QLatin1Char('|'));
    const QStringList parts = city.split(QLatin1Char(','));
    if (parts.size() == 3)
        showCityName(QString(parts[2]).replace(QLatin1Char('|'), QLatin1Char(' ')));
    cachedMinute_ = -1;
    ratio_ = PaintBox1->devicePixelRatioF();
    cache_.Image() = facePictureOrBlank(clock_.face, ratio_);
    // Every face starts from the construction values, so white hands never stay on a light face.
    hands_ = handStyleForFace(clock_.face);
    if (started_)
        Timer1Timer();
}

void TFrameClock::StartClock() {
    show();
    cachedMinute_ = -1;
    started_ = true;
    ClockTick::Shared().Add(this);
    Timer1Timer();
}

void TFrameClock::showEvent(QShowEvent* e) {
    QFrame::showEvent(e);
    if (!started_)
        return;
    // Back on screen after the tick passed it by: show the time now, not at the next second.
    Timer1Timer();
    ClockTick::Shared().Update();
}

void TFrameClock::hideEvent(QHideEvent* e) {
    QFrame::hideEvent(e);
    if (started_)
        ClockTick::Shared().Update();
}

QDateTime TFrameClock::ClockTime(const QDateTime& now) const {
    return zone_.WallTime(now);
}

void TFrameClock::Timer1Timer() {
    Redraw(QDateTime::currentDateTime());
}

void TFrameClock::Redraw(const QDateTime& now) {
    const QDateTime clockTime = ClockTime(now);
    const ClockFields fields = clockFields(clockTime);
    const int second = LocalSecond(now);
    // Moved to a screen of another scale: everything is drawn anew for it.
    const qreal ratio = PaintBox1->devicePixelRatioF();
    if (fields.minute == cachedMinute_ && shownSecond_ >= 0 && ratio == ratio_) {
        // Only where the hand stood goes back to the cached minute.
        const QRect left = SecondHandRect(shownSecond_);
        copyRect(cache_.Image(), working_.Image(), devicePixels(left, ratio_));
        drawSecondHand(working_.Image(), second);
        PaintBox1->update(QRegion(left) + SecondHandRect(second));
    } else {
        ratio_ = ratio;
        composeMinute(fields, clockTime.date());
        describeForScreenReaders(clockTime);
        drawSecondHand(working_.Image(), second);
        PaintBox1->update();
    }
    shownSecond_ = working_.Image().isNull() ? -1 : second;
}

QRect TFrameClock::SecondHandRect(int second) const {
    const QRect face(0, 0, kFaceSize, kFaceSize);
    if (ratio_ != 1) {
        const SmoothSecondHand hand = smoothSecondHand(second, hands_.secondLength);
        // Half the width each side, and a pixel for the antialiased edge.
        const double margin = hand.width / 2 + 1;
        return QRectF(hand.line.p1(), hand.line.p2())
                   .normalized()
                   .adjusted(-margin, -margin, margin, margin)
                   .toAlignedRect() &
               face;
    }
    const HandDirection dir = HandAngle(second);
    const QPoint tip = HandPoint(kFaceSize, kFaceSize, dir, hands_.secondLength);
    const QPoint base = HandPoint(kFaceSize, kFaceSize, dir, kHandBase);
    // The blend reaches one pixel beside the line, and the hand's second line one to its right.
    const QRect line = QRect(tip, base).normalized();
    return line.adjusted(-1, -1, 2, 1) & face;
}

void TFrameClock::showCityName(const QString& city) {
    // A long name keeps its start, which is what tells cities apart.
    cityName_ = city;
    setElidedText(Label1, city);
}

void TFrameClock::describeForScreenReaders(const QDateTime& clockTime) {
    const QString date = DateDescription(clockTime.date());
    const QString time = clockTime.toString(QStringLiteral("HH:mm"));
    setAccessibleName(QStringLiteral("时钟 %1 %2").arg(cityName_, time));
    setAccessibleDescription(QStringLiteral("%1 %2 %3").arg(cityName_, date, time));
    if (toolTip() != date)
        setToolTip(date);
}

void TFrameClock::ShowLunarDayLine(std::optional<bool> on) {
    lunarDayLine_ = on;
    cachedMinute_ = -1;
    if (started_)
        Timer1Timer();
}

bool TFrameClock::LunarDayLineShown() const {
    if (lunarDayLine_)
        return *lunarDayLine_;
    const Option* settings = option();
    return settings && DisplayChoices::fromWord(settings->reservedWord2).lunarDayLine;
}

void TFrameClock::composeMinute(const ClockFields& fields, const QDate& date) {
    QImage& face = cache_.Image();
    copyPicture(facePictureOrBlank(clock_.face, ratio_), face);
    drawDateBox(face, fields);
    showDayLine(fields, date);
    drawTaperedHand(face, fields.minute, hands_.minuteLength, hands_.minute);
    drawTaperedHand(face, HourHandValue(fields.hour, fields.minute), hands_.hourLength,
                    hands_.hour);
    copyPicture(face, working_.Image());
    cachedMinute_ = fields.minute;
}

void TFrameClock::showDayLine(const ClockFields& fields, const QDate& date) {
    if (!LunarDayLineShown()) {
        Label2->setGeometry(kDayLinePlace);
        Label2->setText(DayLineText(fields));
        Label2->setToolTip(QString());
        return;
    }
    // The longer line takes the frame's whole width, and a short weekday when even that is
    // too narrow for the font; only then is it cut, and shown whole in its tooltip.
    Label2->setGeometry(0, kDayLinePlace.y(), width(), kDayLinePlace.height());
    QString line = DayLineText(fields, date);
    if (Label2->fontMetrics().horizontalAdvance(line) > Label2->contentsRect().width())
        line = CompactDayLineText(fields, date);
    setElidedText(Label2, line);
}

void TFrameClock::drawDateBox(QImage& target, const ClockFields& fields) const {
    QImage box = dateBoxPicture(ratio_);
    if (box.isNull())
        return;
    const QString text = QString::asprintf("%02d", fields.day);
    QPainter painter(&box);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    painter.setFont(font);
    const QFontMetrics metrics(font, &box);
    const QRect cell(3, 1, metrics.horizontalAdvance(text), metrics.height());
    painter.fillRect(cell, Qt::white);
    painter.setPen(QColor::fromRgb(DateTextColour(fields.weekday)));
    painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop, text);
    painter.end();

    QPainter onFace(&target);
    onFace.drawImage(DateBoxPosition(clock_.face), box);
}

void TFrameClock::drawTaperedHand(QImage& target, int v, int length, QRgb colour) const {
    if (ratio_ != 1) {
        const HandDirection dir = HandAngle(v);
        const QPointF tip = smoothHandPoint(dir, length);
        const QPointF base = smoothHandPoint(dir, kHandBase);
        const QPointF inner = smoothHandPoint(dir, length - kTaperInset);
        const QPointF across = TaperSpreadsInY(v) ? QPointF(0, 1) : QPointF(1, 0);
        // The four taper lines, a pixel wide each, fill this quadrilateral.
        const double spread = kTaperOffsets[3] + 0.5;
        QPainter painter(&target);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgb(colour));
        painter.drawPolygon(QPolygonF({inner - across * 0.5, inner + across * 0.5,
                                       base + across * spread, base - across * spread}));
        painter.setPen(QPen(QColor::fromRgb(colour), 1, Qt::SolidLine, Qt::SquareCap));
        painter.drawLine(tip, base);
        return;
    }
    const TaperedHand hand = taperedHand(target.width(), target.height(), v, length);
    DrawAntialiasedLine(target, hand.tip.x(), hand.tip.y(), hand.base.x(), hand.base.y(), colour);
    for (const QPoint& end : hand.spread)
        DrawAntialiasedLine(target, hand.inner.x(), hand.inner.y(), end.x(), end.y(), colour);
}

void TFrameClock::drawSecondHand(QImage& target, int second) const {
    if (target.isNull())
        return;
    if (ratio_ != 1) {
        const SmoothSecondHand hand = smoothSecondHand(second, hands_.secondLength);
        QPainter painter(&target);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(
            QPen(QColor::fromRgb(hands_.second), hand.width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(hand.line);
        return;
    }
    const HandDirection dir = HandAngle(second);
    const QPoint tip = HandPoint(target.width(), target.height(), dir, hands_.secondLength);
    const QPoint base = HandPoint(target.width(), target.height(), dir, kHandBase);
    DrawAntialiasedLine(target, tip.x(), tip.y(), base.x(), base.y(), hands_.second);
    DrawAntialiasedLine(target, tip.x() + 1, tip.y(), base.x() + 1, base.y(), hands_.second);
}
