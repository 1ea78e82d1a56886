/*
 * Turns UTC moments into a clock's wall time and offset, by the kind of zone chosen when the
 * ZoneClock was built. ClockZone splits the record's city text, looks up that city's row and hands
 * its zone id to Named. Every way that fails ends in Fixed with the record's own offset.
 */
#include "clock/ZoneClock.h"

#include "app/DateText.h"
#include "clock/TimeDatabase.h"

#include <QStringList>
#include <cstdlib>

ZoneClock ZoneClock::Fixed(int offsetMinutes) {
    ZoneClock clock;
    clock.kind_ = Kind::Fixed;
    clock.fixedMinutes_ = offsetMinutes;
    return clock;
}

ZoneClock ZoneClock::Local() {
    ZoneClock clock;
    clock.kind_ = Kind::Local;
    return clock;
}

ZoneClock ZoneClock::Named(const QString& ianaId, int fallbackMinutes) {
    // An empty id, or one QTimeZone rejects, gives the fixed clock, so a file without a 时区 column
    // still shows the record's offset.
    if (ianaId.isEmpty())
        return Fixed(fallbackMinutes);
    QTimeZone zone(ianaId.toUtf8());
    if (!zone.isValid())
        return Fixed(fallbackMinutes);
    ZoneClock clock;
    clock.kind_ = Kind::Named;
    clock.zone_ = zone;
    return clock;
}

QDateTime ZoneClock::WallTime(const QDateTime& moment) const {
    switch (kind_) {
    case Kind::Local:
        return naiveDateTime(moment.toLocalTime());
    case Kind::Named:
        return naiveDateTime(moment.toTimeZone(zone_));
    case Kind::Fixed:
        break;
    }
    // A fixed clock adds its minutes to the UTC wall time: 330 at 12:00 UTC reads 17:30.
    return naiveDateTime(moment.toUTC()).addSecs(qint64(fixedMinutes_) * 60);
}

int ZoneClock::OffsetMinutes(const QDateTime& moment) const {
    switch (kind_) {
    case Kind::Local:
        return moment.toLocalTime().offsetFromUtc() / 60;
    case Kind::Named:
        return zone_.offsetFromUtc(moment) / 60;
    case Kind::Fixed:
        break;
    }
    return fixedMinutes_;
}

QString ZoneClock::ZoneId() const {
    return kind_ == Kind::Named ? QString::fromUtf8(zone_.id()) : QString();
}

int RecordOffsetMinutes(const ClockRecord& clock) {
    // Both parts carry the sign: −3 hours and −30 minutes give −210.
    return clock.zoneHours * 60 + clock.zoneMinutes;
}

ZoneClock ClockZone(const ClockRecord& clock, TimeDatabase& db) {
    const int fixed = RecordOffsetMinutes(clock);
    const QStringList parts = fieldText(clock.city).split(QLatin1Char(','));
    // Exactly three comma-separated parts are needed; a city text holding one more comma gives
    // four parts and falls back to the fixed offset.
    if (parts.size() != 3)
        return ZoneClock::Fixed(fixed);
    const TimeDatabase::Lookup found = db.CityOffset(parts[0], parts[1], parts[2]);
    if (!found.ok || !found.found)
        return ZoneClock::Fixed(fixed);
    return ZoneClock::Named(found.zone, fixed);
}

ZoneClock ClockZone(const ClockRecord& clock) {
    return ClockZone(clock, TimeDatabase::DefaultPath());
}

ZoneClock ClockZone(const ClockRecord& clock, const QString& databasePath) {
    TimeDatabase db;
    if (!db.Open(databasePath))
        return ZoneClock::Fixed(RecordOffsetMinutes(clock));
    return ClockZone(clock, db);
}

QString OffsetText(int totalMinutes) {
    // The sign comes from the total, so −45 gives "-00:45" even though its hours are zero.
    const int magnitude = std::abs(totalMinutes);
    return QStringLiteral("%1%2:%3")
        .arg(totalMinutes < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
        .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}
