/*
 * Checks that a ZoneClock shows the wall time and the UTC offset in force at a given instant. The
 * cases cover daylight-saving changes in both directions, southern-hemisphere summers, zones with
 * 45-minute offsets, and cities the database cannot resolve. Each kCases row runs under the
 * computer's zone named in its tz field. It builds a record with a stored fixed offset and
 * compares ClockZone's output, or the local clock's, with the expected text. Separate tests cover
 * the day fields of a fixed-offset clock, the fallback from an unknown zone id, and the sign forms
 * OffsetText produces.
 */
#include "clock/ZoneClock.h"
#include "app/Option.h"
#include "clock/ClockMath.h"
#include "clock/TimeDatabase.h"
#include "tests/support/TestEnvironment.h"
#include "tests/worldtime/CityFixture.h"

#include <cctype>
#include <gtest/gtest.h>

namespace {

// Builds a record the way stored ones look: the offset is split into hours and minutes, and the
// city text is written through setFieldText. The minutes take the same sign as the hours, so -3
// and -30 stand for -3:30.
ClockRecord clockOf(const char* city, int hours, int minutes) {
    ClockRecord r;
    r.zoneHours = hours;
    r.zoneMinutes = minutes;
    setFieldText(r.city, QString::fromUtf8(city));
    return r;
}

// Every case instant is built in UTC, so its meaning does not depend on the computer's zone that
// the case selects.
QDateTime utc(int mo, int d, int h, int mi) {
    return QDateTime(QDate(2026, mo, d), QTime(h, mi), Qt::UTC);
}

// One row of the parameterised test below. The name doubles as the gtest instance name after
// cleaning.
struct ZoneCase {
    const char* name;
    const char* tz; // the computer's zone
    const char* city;
    int hours, minutes; // the record's stored offset
    bool local;         // the main window's own clock
    QDateTime moment;
    // Expected text uses the same "yyyy-MM-dd HH:mm" pattern that the test passes to toString.
    const char* shown; // wall time, "yyyy-MM-dd HH:mm"
    // Expected OffsetText output, for example "-05:00" for New York in winter.
    const char* offset;
};

// A London clock at 2026-07-01 12:00 UTC shows 13:00, not the stored +00:00.
const ZoneCase kCases[] = {
    {"London before spring", "Asia/Shanghai", "欧洲,英国,London 伦敦", 0, 0, false,
     utc(3, 29, 0, 59), "2026-03-29 00:59", "00:00"},
    {"London after spring", "Asia/Shanghai", "欧洲,英国,London 伦敦", 0, 0, false, utc(3, 29, 1, 0),
     "2026-03-29 02:00", "01:00"},
    {"London summer", "Asia/Shanghai", "欧洲,英国,London 伦敦", 0, 0, false, utc(7, 1, 12, 0),
     "2026-07-01 13:00", "01:00"},
    {"London before autumn", "Asia/Shanghai", "欧洲,英国,London 伦敦", 0, 0, false,
     utc(10, 25, 0, 59), "2026-10-25 01:59", "01:00"},
    {"London after autumn", "Asia/Shanghai", "欧洲,英国,London 伦敦", 0, 0, false,
     utc(10, 25, 1, 0), "2026-10-25 01:00", "00:00"},
    {"New York before spring", "Asia/Shanghai", "北美洲,美国,New York 纽约", -5, 0, false,
     utc(3, 8, 6, 59), "2026-03-08 01:59", "-05:00"},
    {"New York after spring", "Asia/Shanghai", "北美洲,美国,New York 纽约", -5, 0, false,
     utc(3, 8, 7, 0), "2026-03-08 03:00", "-04:00"},
    {"New York before autumn", "Asia/Shanghai", "北美洲,美国,New York 纽约", -5, 0, false,
     utc(11, 1, 5, 59), "2026-11-01 01:59", "-04:00"},
    {"New York after autumn", "Asia/Shanghai", "北美洲,美国,New York 纽约", -5, 0, false,
     utc(11, 1, 6, 0), "2026-11-01 01:00", "-05:00"},
    {"Sydney winter", "Asia/Shanghai", "大洋洲,澳大利亚,Sydney 悉尼", 10, 0, false,
     utc(7, 1, 12, 0), "2026-07-01 22:00", "10:00"},
    {"Sydney summer", "Asia/Shanghai", "大洋洲,澳大利亚,Sydney 悉尼", 10, 0, false,
     utc(12, 1, 12, 0), "2026-12-01 23:00", "11:00"},
    {"Kathmandu", "Asia/Shanghai", "亚洲,尼泊尔,Kathmandu 加德满都", 5, 45, false, utc(7, 1, 12, 0),
     "2026-07-01 17:45", "05:45"},
    {"Chatham winter", "Asia/Shanghai", "大洋洲,新西兰,Chatham 查塔姆", 12, 45, false,
     utc(7, 1, 12, 0), "2026-07-02 00:45", "12:45"},
    {"Chatham summer", "Asia/Shanghai", "大洋洲,新西兰,Chatham 查塔姆", 12, 45, false,
     utc(12, 1, 12, 0), "2026-12-02 01:45", "13:45"},
    {"a city not in time.mdb keeps its fixed offset", "Europe/London",
     "北美洲,加拿大,Somewhere 某地", -3, -30, false, utc(7, 1, 12, 0), "2026-07-01 08:30",
     "-03:30"},
    {"a city text that is no row", "Europe/London", "亚洲,Tokyo 东京", 9, 30, false,
     utc(12, 31, 23, 0), "2027-01-01 08:30", "09:30"},
    {"the computer's zone does not move a city clock", "America/New_York", "欧洲,英国,London 伦敦",
     0, 0, false, utc(7, 1, 12, 0), "2026-07-01 13:00", "01:00"},
    {"local clock in another zone than its record's", "America/New_York",
     "亚洲,中国,Guangzhou 广州", 8, 0, true, utc(7, 1, 12, 0), "2026-07-01 08:00", "-04:00"},
    {"local clock in winter", "Europe/London", "亚洲,中国,Guangzhou 广州", 8, 0, true,
     utc(12, 1, 12, 0), "2026-12-01 12:00", "00:00"},
};

// Empty fixture; ValuesIn turns each kCases row into one instance.
class ZoneCases : public ::testing::TestWithParam<ZoneCase> {};

} // namespace

TEST_P(ZoneCases, ShowTheZonesTimeAndTheOffsetInForce) {
    const ZoneCase& c = GetParam();
    ScopedTimeZone tz(c.tz);
    TimeDatabase db;
    // Without the real database no city row can be found; ASSERT stops this instance instead of
    // comparing meaningless values.
    ASSERT_TRUE(db.Open(realDatabasePath()));
    const ClockRecord record = clockOf(c.city, c.hours, c.minutes);
    // The local clock ignores the record. In the Guangzhou case the record says +8, yet under a
    // New York computer zone 12:00 UTC shows 08:00 at -04:00.
    const ZoneClock clock = c.local ? ZoneClock::Local() : ClockZone(record, db);
    EXPECT_EQ(clock.WallTime(c.moment).toString(QStringLiteral("yyyy-MM-dd HH:mm")),
              QString::fromUtf8(c.shown));
    // OffsetText works on minutes. Kathmandu's 345 minutes prints as "05:45".
    EXPECT_EQ(OffsetText(clock.OffsetMinutes(c.moment)), QString::fromUtf8(c.offset));
    // The same moment given in any zone is the same instant.
    const QDateTime elsewhere = c.moment.toTimeZone(QTimeZone("Pacific/Honolulu"));
    // toTimeZone keeps the instant, so WallTime must depend only on the instant and not on the
    // zone the QDateTime carries.
    EXPECT_EQ(clock.WallTime(elsewhere), clock.WallTime(c.moment));
}

INSTANTIATE_TEST_SUITE_P(Cities2026, ZoneCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ZoneCase>& param) {
                             std::string name;
                             // Any byte that is not a letter or digit becomes '_', because gtest
                             // accepts only those in instance names. The unsigned char cast keeps
                             // isalnum defined for bytes above 127.
                             for (const char* p = param.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(ZoneClock, TheDayFieldsFollowTheZoneAcrossMidnight) {
    // 23:00 UTC on Saturday 3 January 2026 is 08:30 on Sunday the 4th at +9:30.
    const QDateTime t = ZoneClock::Fixed(9 * 60 + 30).WallTime(utc(1, 3, 23, 0));
    const ClockFields f = clockFields(t);
    // With +9:30 the UTC Saturday becomes a local Sunday, which clockFields reports as weekday 1.
    EXPECT_EQ(f.weekday, 1);
    EXPECT_EQ(f.day, 4);
    EXPECT_EQ(f.hour, 8);
    EXPECT_EQ(f.minute, 30);
}

TEST(ZoneClock, AnUnknownZoneIdFallsBackToTheFixedOffset) {
    // -150 minutes is -2:30. An unknown zone id leaves ZoneId empty and keeps this fixed fallback.
    const ZoneClock clock = ZoneClock::Named(QStringLiteral("Mars/Olympus"), -150);
    EXPECT_TRUE(clock.ZoneId().isEmpty());
    EXPECT_EQ(clock.OffsetMinutes(utc(7, 1, 12, 0)), -150);
    // An empty id behaves the same: the fixed 60 minutes is returned.
    EXPECT_EQ(ZoneClock::Named(QString(), 60).OffsetMinutes(utc(7, 1, 12, 0)), 60);
}

// Positive offsets have no plus sign, and negatives keep their '-' even when the hours are zero
// (-30 gives "-00:30"). Hours always take two digits, up to 14:00.
TEST(OffsetText, OneFormForEverySign) {
    EXPECT_EQ(OffsetText(0), QStringLiteral("00:00"));
    EXPECT_EQ(OffsetText(330), QStringLiteral("05:30"));
    EXPECT_EQ(OffsetText(-210), QStringLiteral("-03:30"));
    EXPECT_EQ(OffsetText(-30), QStringLiteral("-00:30"));
    EXPECT_EQ(OffsetText(14 * 60), QStringLiteral("14:00"));
}
