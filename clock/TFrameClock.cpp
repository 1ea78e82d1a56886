#include "clock/TFrameClock.h"

#include "app/Option.h"
#include "app/TextFit.h"
#include "clock/AntialiasedLine.h"
#include "clock/ClockPictures.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QTime>
#include <QTimer>
#include <cstring>

namespace {

// Just after the second has turned, so the clock never shows the one before.
constexpr int kTickLagMs = 3;

class PaintBox : public QWidget {
public:
    PaintBox(const QImage& picture, QWidget* parent) : QWidget(parent), picture_(picture) {
        // It paints the frame's grey itself, so an update never has to repaint the frame.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), parentWidget()->palette().color(QPalette::Window));
        if (!picture_.isNull())
            painter.drawImage(QRect(0, 0, kFaceSize, kFaceSize), picture_, picture_.rect());
    }

private:
    const QImage& picture_;
};

// Magenta becomes fully transparent; every other pixel is opaque already.
void toTransparent(const QImage& source, QImage& target) {
    if (target.size() != source.size() || target.format() != QImage::Format_ARGB32_Premultiplied)
        target = QImage(source.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < source.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < source.width(); ++x)
            to[x] = (from[x] | 0xff000000u) == kTransparentColour ? 0u : (from[x] | 0xff000000u);
    }
}

// The face of a number outside 0..9 is blank, so its hands still show on the frame's grey.
QImage facePictureOrBlank(int face) {
    QImage picture = facePicture(face);
    if (picture.isNull()) {
        picture = QImage(kFaceSize, kFaceSize, QImage::Format_RGB32);
        picture.fill(kTransparentColour);
    }
    return picture;
}

void copyPicture(const QImage& source, QImage& target) {
    if (target.size() != source.size() || target.format() != source.format() ||
        target.bytesPerLine() != source.bytesPerLine()) {
        target = source.copy();
        return;
    }
    std::memcpy(target.bits(), source.constBits(), static_cast<std::size_t>(source.sizeInBytes()));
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
    Label2->setGeometry(13, 138, 117, 13);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(10, 157, 120, 13);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &TFrameClock::Timer1Timer);

    clock_.face = 2;
}

TFrameClock::~TFrameClock() = default;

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
    toTransparent(facePictureOrBlank(clock_.face), cache_.Image());
    // Every face starts from the construction values, so white hands never stay on a light face.
    hands_ = handStyleForFace(clock_.face);
    if (Timer1->isActive())
        Redraw(QDateTime::currentDateTime());
}

void TFrameClock::StartClock() {
    show();
    cachedMinute_ = -1;
    Timer1Timer();
}

QDateTime TFrameClock::ClockTime(const QDateTime& now) const {
    return zone_.WallTime(now);
}

void TFrameClock::Timer1Timer() {
    Redraw(QDateTime::currentDateTime());
    armTimer();
}

void TFrameClock::armTimer() {
    Timer1->start(1000 - QTime::currentTime().msec() + kTickLagMs);
}

void TFrameClock::Redraw(const QDateTime& now) {
    const ClockFields fields = clockFields(ClockTime(now));
    if (fields.minute == cachedMinute_)
        copyPicture(cache_.Image(), working_.Image());
    else {
        composeMinute(fields);
        describeForScreenReaders(ClockTime(now));
    }
    drawSecondHand(working_.Image(), LocalSecond(now));
    PaintBox1->update();
}

void TFrameClock::showCityName(const QString& city) {
    // A long name keeps its start, which is what tells cities apart.
    cityName_ = city;
    setElidedText(Label1, city);
}

void TFrameClock::describeForScreenReaders(const QDateTime& clockTime) {
    static const char16_t weekdays[] = u"日一二三四五六";
    const QDate date = clockTime.date();
    const QString& city = cityName_;
    const QString time = clockTime.toString(QStringLiteral("HH:mm"));
    setAccessibleName(QStringLiteral("时钟 %1 %2").arg(city, time));
    setAccessibleDescription(QStringLiteral("%1 %2年%3月%4日 星期%5 %6")
                                 .arg(city)
                                 .arg(date.year())
                                 .arg(date.month())
                                 .arg(date.day())
                                 .arg(QChar(weekdays[date.dayOfWeek() % 7]))
                                 .arg(time));
}

void TFrameClock::composeMinute(const ClockFields& fields) {
    QImage face = facePictureOrBlank(clock_.face);
    drawDateBox(face, fields);
    Label2->setText(DayLineText(fields));
    drawTaperedHand(face, fields.minute, hands_.minuteLength, hands_.minute);
    drawTaperedHand(face, HourHandValue(fields.hour, fields.minute), hands_.hourLength,
                    hands_.hour);
    toTransparent(face, cache_.Image());
    copyPicture(cache_.Image(), working_.Image());
    cachedMinute_ = fields.minute;
}

void TFrameClock::drawDateBox(QImage& target, const ClockFields& fields) const {
    QImage box = dateBoxPicture();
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
    const TaperedHand hand = taperedHand(target.width(), target.height(), v, length);
    DrawAntialiasedLine(target, hand.tip.x(), hand.tip.y(), hand.base.x(), hand.base.y(), colour);
    for (const QPoint& end : hand.spread)
        DrawAntialiasedLine(target, hand.inner.x(), hand.inner.y(), end.x(), end.y(), colour);
}

void TFrameClock::drawSecondHand(QImage& target, int second) const {
    if (target.isNull())
        return;
    const HandDirection dir = HandAngle(second);
    const QPoint tip = HandPoint(target.width(), target.height(), dir, hands_.secondLength);
    const QPoint base = HandPoint(target.width(), target.height(), dir, kHandBase);
    DrawAntialiasedLine(target, tip.x(), tip.y(), base.x(), base.y(), hands_.second);
    DrawAntialiasedLine(target, tip.x() + 1, tip.y(), base.x() + 1, base.y(), hands_.second);
}
