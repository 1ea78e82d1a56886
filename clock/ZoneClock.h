#pragma once
// The wall time a clock shows: a named zone's (daylight saving included), the computer's own
// local time, or UTC plus a fixed offset. Chosen once when a clock is set up; every reading
// then takes the UTC moment as a parameter.

#include "app/Records.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

class TimeDatabase;

class ZoneClock {
public:
    // UTC plus the offset (minutes east of Greenwich).
    static ZoneClock Fixed(int offsetMinutes);
    // The computer's local time, as the C library's TZ rules give it.
    static ZoneClock Local();
    // The IANA zone; an id the system does not know gives Fixed(fallbackMinutes).
    static ZoneClock Named(const QString& ianaId, int fallbackMinutes);

    // The wall time at the moment, as naive values (kept as Qt::UTC).
    QDateTime WallTime(const QDateTime& moment) const;
    // The offset from Greenwich in force at the moment, in minutes.
    int OffsetMinutes(const QDateTime& moment) const;
    // The zone id for a named zone, empty otherwise.
    QString ZoneId() const;

private:
    enum class Kind { Fixed, Local, Named };
    Kind kind_ = Kind::Fixed;
    int fixedMinutes_ = 0;
    QTimeZone zone_;
};

// The record's standard offset, hours and minutes added.
int RecordOffsetMinutes(const ClockRecord& clock);
// The clock of a record: its city's zone when the city text ("region,country,city") names a
// row of the database that holds a zone, otherwise the record's fixed offset.
ZoneClock ClockZone(const ClockRecord& clock, TimeDatabase& db);
// The same with the database file at path, opened for this one lookup.
ZoneClock ClockZone(const ClockRecord& clock, const QString& databasePath);
// The same with the program's own time.mdb.
ZoneClock ClockZone(const ClockRecord& clock);

// An offset of total minutes as "[-]HH:MM": 330 is "05:30", −210 is "-03:30". The one form
// every list writes.
QString OffsetText(int totalMinutes);
