#pragma once
// One analogue clock for one clock record: face, hands, date box, day line and city name.

#include "app/Records.h"
#include "clock/CDCBuffer.h"
#include "clock/ClockMath.h"
#include "clock/ZoneClock.h"

#include <QDateTime>
#include <QFrame>
#include <QRgb>
#include <optional>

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

    // What a tick does, for a given moment: redraws the face and asks the screen only for what
    // moved (the second hand's old and new place; the whole face when the minute turns).
    void Redraw(const QDateTime& now);
    // Where the second hand standing at this second paints on the face, in logical pixels.
    QRect SecondHandRect(int second) const;

    // Whether the day line shows the lunar day: the settings' 显示农历 unless set here (the
    // settings dialog shows its choice before it is saved); nothing goes back to the settings.
    void ShowLunarDayLine(std::optional<bool> on);
    bool LunarDayLineShown() const;

    const ClockRecord& FrameClockRecord() const { return clock_; }
    const HandStyle& Hands() const { return hands_; }
    int CachedMinute() const { return cachedMinute_; }
    // True from StartClock on: the shared tick redraws it whenever it is on screen.
    bool Started() const { return started_; }
    // Both are Format_ARGB32_Premultiplied once drawn; transparent where the face is not painted.
    // They have the screen's device pixel ratio: 120 × 120 pixels at 100 %, 240 × 240 at 200 %.
    const QImage& WorkingImage() const { return working_.Image(); }
    const QImage& CacheImage() const { return cache_.Image(); }

    QWidget* PaintBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    // The one timer shared by every face of the program (see ClockTick), not one of its own.
    QTimer* Timer1 = nullptr;

public slots:
    // The tick of this face: reads the current time and redraws.
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void composeMinute(const ClockFields& fields, const QDate& date);
    void showDayLine(const ClockFields& fields, const QDate& date);
    void drawDateBox(QImage& target, const ClockFields& fields) const;
    void drawTaperedHand(QImage& target, int v, int length, QRgb colour) const;
    void drawSecondHand(QImage& target, int second) const;
    void showCityName(const QString& city);
    // Name and description (city, time of day, date) for screen readers and the tooltip (the
    // whole date with the lunar one), each minute.
    void describeForScreenReaders(const QDateTime& clockTime);

    CDCBuffer working_;
    CDCBuffer cache_;
    // The device pixel ratio both buffers are drawn for.
    qreal ratio_ = 1;
    int cachedMinute_ = -1;
    // The second the working picture shows; -1 when it must be painted whole.
    int shownSecond_ = -1;
    bool started_ = false;
    HandStyle hands_;
    ClockRecord clock_;
    ZoneClock zone_ = ZoneClock::Local();
    QString cityName_;
    std::optional<bool> lunarDayLine_;
};
