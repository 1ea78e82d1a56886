#pragma once
// One analogue clock for one clock record: face, hands, date box, day line and city name.

#include "app/Records.h"
#include "clock/CDCBuffer.h"
#include "clock/ClockMath.h"
#include "clock/ZoneClock.h"

#include <QDateTime>
#include <QFrame>
#include <QRgb>

class QLabel;
class QTimer;

class TFrameClock : public QFrame {
    Q_OBJECT
public:
    explicit TFrameClock(QWidget* owner = nullptr);
    ~TFrameClock() override;

    // A city clock: its zone is looked up here, once, from the city text.
    void SetupClock(const ClockRecord& clock);
    // The main window's own clock: the computer's local time under the record's name and face.
    void SetupLocalClock(const ClockRecord& clock);
    // A clock whose zone the caller has looked up already.
    void SetupClock(const ClockRecord& clock, const ZoneClock& zone);
    void StartClock();

    // The moment's wall time in this frame's zone.
    QDateTime ClockTime(const QDateTime& now) const;
    int ClockWeekday(const QDateTime& now) const { return clockFields(ClockTime(now)).weekday; }
    int ClockDay(const QDateTime& now) const { return clockFields(ClockTime(now)).day; }
    int ClockHour(const QDateTime& now) const { return clockFields(ClockTime(now)).hour; }
    int ClockMinute(const QDateTime& now) const { return clockFields(ClockTime(now)).minute; }

    // What the timer does, for a given moment.
    void Redraw(const QDateTime& now);

    const ClockRecord& FrameClockRecord() const { return clock_; }
    const HandStyle& Hands() const { return hands_; }
    int CachedMinute() const { return cachedMinute_; }
    // Both are Format_ARGB32_Premultiplied once drawn; transparent where the face is not painted.
    const QImage& WorkingImage() const { return working_.Image(); }
    const QImage& CacheImage() const { return cache_.Image(); }

    QWidget* PaintBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QTimer* Timer1 = nullptr;

public slots:
    void Timer1Timer();

private:
    void composeMinute(const ClockFields& fields);
    void drawDateBox(QImage& target, const ClockFields& fields) const;
    void drawTaperedHand(QImage& target, int v, int length, QRgb colour) const;
    void drawSecondHand(QImage& target, int second) const;
    void armTimer();
    void showCityName(const QString& city);
    // Name and description (city, time of day, date) for screen readers, each minute.
    void describeForScreenReaders(const QDateTime& clockTime);

    CDCBuffer working_;
    CDCBuffer cache_;
    int cachedMinute_ = -1;
    HandStyle hands_;
    ClockRecord clock_;
    ZoneClock zone_ = ZoneClock::Local();
    QString cityName_;
};
