/*
 * Tests TimeDatabase against the program's shipped city database and against small per-test
 * fixture databases, then checks the free helpers WholeNumber and FieldText. Real-database tests
 * compare what the class returns with rows read through allRows, with the system's zone.tab and
 * with QTimeZone offsets. Fixture tests first build a file with makeCityDatabase in a ScratchDir,
 * so each test controls spacing, NULLs, duplicates and malformed offsets. Each result carries an
 * ok flag for a read failure that is kept apart from found or an empty list, and several tests
 * rely on that split.
 */
#include "clock/TimeDatabase.h"
#include "tests/support/TestEnvironment.h"
#include "tests/worldtime/CityFixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlField>
#include <QSqlRecord>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Converts to std::string so gtest messages and SCOPED_TRACE can print Qt text.
std::string s(const QString& text) {
    return text.toStdString();
}

// The rows a user sees for a city: found with the names as listed, or not at all.
TimeDatabase::Lookup lookUp(TimeDatabase& db, const char* region, const char* country,
                            const char* city) {
    // Converts the UTF-8 literals, so tests can pass plain char arrays holding Chinese names.
    return db.CityOffset(QString::fromUtf8(region), QString::fromUtf8(country),
                         QString::fromUtf8(city));
}

class RealDatabase : public ::testing::Test {
protected:
    // Asserting here stops every test of this fixture with the data layer's error text when the
    // real file cannot be opened, instead of failing later on empty results.
    void SetUp() override { ASSERT_TRUE(db.Open(realDatabasePath())) << s(db.ErrorText()); }
    TimeDatabase db;
};

} // namespace

TEST_F(RealDatabase, EveryRowIsComplete) {
    // Each row is a string list: indexes 0 to 2 hold region, country and city, 3 and 4 hold hours
    // and minutes.
    const QVector<QStringList> rows = allRows(realDatabasePath());
    // More than 500 rows keeps the loop from passing on a truncated or empty file.
    ASSERT_GT(rows.size(), 500);
    QSet<QString> names;
    for (const QStringList& row : rows) {
        SCOPED_TRACE(s(row.join(QLatin1Char('|'))));
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(row[i].isEmpty());
            EXPECT_NE(row[i], QStringLiteral("NULL"));
            EXPECT_EQ(row[i], row[i].trimmed());
            // A comma inside a name would let two different rows produce the same joined key
            // below.
            EXPECT_FALSE(row[i].contains(QLatin1Char(',')));
        }
        bool hoursOk = false;
        bool minutesOk = false;
        const int hours = row[3].toInt(&hoursOk);
        const int minutes = row[4].toInt(&minutesOk);
        EXPECT_TRUE(hoursOk && minutesOk);
        EXPECT_TRUE(hours >= -12 && hours <= 14);
        EXPECT_TRUE(minutes > -60 && minutes < 60);
        // A negative product means the parts have opposite signs; a zero part passes, e.g. -3 and
        // -30 give 90, and 0 and 45 give 0.
        EXPECT_FALSE(hours * minutes < 0) << "hours and minutes carry one sign";
        const QString joined = row.mid(0, 3).join(QLatin1Char(','));
        // The key is the three names joined by two commas, so the names together may use at most
        // 97 characters.
        EXPECT_LE(joined.size(), 99) << "a clock record holds 99 characters";
        EXPECT_FALSE(names.contains(joined)) << "one row per city";
        names.insert(joined);
    }
}

TEST_F(RealDatabase, HoldsEveryZoneOfTheSystemTzDatabase) {
    QFile zoneTab(QStringLiteral("/usr/share/zoneinfo/zone.tab"));
    ASSERT_TRUE(zoneTab.open(QIODevice::ReadOnly | QIODevice::Text));
    QSet<QString> englishNames;
    for (const QStringList& row : allRows(realDatabasePath()))
        englishNames.insert(row[2].section(QRegularExpression(QStringLiteral(" \\p{Han}")), 0, 0));
    int zones = 0;
    while (!zoneTab.atEnd()) {
        const QString line = QString::fromUtf8(zoneTab.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // zone.tab columns are tab separated, and the third one holds the zone name such as
        // "Asia/Shanghai".
        const QString zone = line.section(QLatin1Char('\t'), 2, 2);
        // The last part of the zone with underscores turned into spaces, e.g. "America/New_York"
        // becomes "New York".
        const QString english = zone.section(QLatin1Char('/'), -1).replace(QLatin1Char('_'), ' ');
        EXPECT_TRUE(englishNames.contains(english)) << s(zone);
        ++zones;
    }
    // Guards against a zone.tab with almost no zone lines.
    EXPECT_GT(zones, 300);
}

TEST_F(RealDatabase, RegionsComeInTheOrderChineseAtlasesUse) {
    const TimeDatabase::Texts regions = db.Regions();
    ASSERT_TRUE(regions.ok);
    // Exact list equality, so an added, missing or reordered region fails.
    EXPECT_EQ(regions.values,
              QStringList({"亚洲", "欧洲", "非洲", "北美洲", "南美洲", "大洋洲", "南极洲"}));
}

TEST_F(RealDatabase, TheDefaultLocalClocksCityIsFound) {
    EXPECT_TRUE(db.Countries(QStringLiteral("亚洲")).values.contains(QStringLiteral("中国")));
    const TimeDatabase::Texts cities = db.Cities(QStringLiteral("亚洲"), QStringLiteral("中国"));
    ASSERT_TRUE(cities.ok);
    EXPECT_TRUE(cities.values.contains(QStringLiteral("Guangzhou 广州")));
    const TimeDatabase::Lookup guangzhou = lookUp(db, "亚洲", "中国", "Guangzhou 广州");
    ASSERT_TRUE(guangzhou.ok && guangzhou.found);
    EXPECT_EQ(guangzhou.offset.hours, 8);
    EXPECT_EQ(guangzhou.offset.minutes, 0);
}

TEST_F(RealDatabase, EveryChineseProvincialCapitalIsListed) {
    const QStringList cities = db.Cities(QStringLiteral("亚洲"), QStringLiteral("中国")).values;
    const char* capitals[] = {"北京", "天津", "上海",    "重庆", "石家庄", "太原", "呼和浩特",
                              "沈阳", "长春", "哈尔滨",  "南京", "杭州",   "合肥", "福州",
                              "南昌", "济南", "郑州",    "武汉", "长沙",   "广州", "南宁",
                              "海口", "成都", "贵阳",    "昆明", "拉萨",   "西安", "兰州",
                              "西宁", "银川", "乌鲁木齐"};
    // Cities are stored as "English 中文", so a capital counts as listed when some city ends in a
    // space plus its Chinese name; the English half is not checked.
    for (const char* capital : capitals) {
        const QString suffix = QLatin1Char(' ') + QString::fromUtf8(capital);
        EXPECT_TRUE(std::any_of(cities.begin(), cities.end(), [&](const QString& c) {
            return c.endsWith(suffix);
        })) << capital;
    }
}

TEST_F(RealDatabase, OffsetsAreStandardTimeWithSignedParts) {
    const struct {
        const char *region, *country, *city;
        int hours, minutes;
    } cases[] = {
        {"亚洲", "印度", "Kolkata 加尔各答", 5, 30},
        {"亚洲", "尼泊尔", "Kathmandu 加德满都", 5, 45},
        {"亚洲", "中国", "Xi'an 西安", 8, 0}, // a name with "'" is found
        {"北美洲", "加拿大", "St Johns 圣约翰斯", -3, -30},
        {"北美洲", "美国", "Honolulu 檀香山", -10, 0},
        {"北美洲", "美国", "New York 纽约", -5, 0}, // not summer time
        {"欧洲", "爱尔兰", "Dublin 都柏林", 0, 0},  // winter GMT, not the legal +1
        {"大洋洲", "澳大利亚", "Sydney 悉尼", 10, 0},
        {"大洋洲", "新西兰", "Chatham 查塔姆", 12, 45},
        {"大洋洲", "基里巴斯", "Kiritimati 基里地马地岛", 14, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.city);
        const TimeDatabase::Lookup found = lookUp(db, c.region, c.country, c.city);
        ASSERT_TRUE(found.ok && found.found);
        EXPECT_EQ(found.offset.hours, c.hours);
        EXPECT_EQ(found.offset.minutes, c.minutes);
    }
}

TEST_F(RealDatabase, EveryRowNamesItsZoneWhoseStandardOffsetItHolds) {
    // One of the two instants is in standard time in either hemisphere, so the held offset must
    // equal one of them.
    const QDateTime january(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);
    const QDateTime july(QDate(2026, 7, 15), QTime(12, 0), Qt::UTC);
    for (const QString& region : db.Regions().values) {
        const TimeDatabase::RegionRows read = db.CitiesOfRegion(region);
        ASSERT_TRUE(read.ok);
        for (const CityRow& row : read.rows) {
            SCOPED_TRACE(s(row.city + QLatin1Char(' ') + row.zone));
            const QTimeZone zone(row.zone.toUtf8());
            // An empty or unknown zone name fails here before any offset is compared.
            ASSERT_TRUE(zone.isValid());
            // The standard offset is the one of winter or of summer (south of the equator).
            const int held = row.offset.hours * 60 + row.offset.minutes;
            EXPECT_TRUE(held == zone.offsetFromUtc(january) / 60 ||
                        held == zone.offsetFromUtc(july) / 60);
        }
    }
    const struct {
        const char *region, *country, *city, *zone;
    } cases[] = {
        {"欧洲", "英国", "London 伦敦", "Europe/London"},
        {"亚洲", "中国", "Guangzhou 广州", "Asia/Shanghai"},
        {"大洋洲", "新西兰", "Chatham 查塔姆", "Pacific/Chatham"},
    };
    for (const auto& c : cases) {
        const TimeDatabase::Lookup found = lookUp(db, c.region, c.country, c.city);
        ASSERT_TRUE(found.ok && found.found) << c.city;
        EXPECT_EQ(found.zone, QString::fromLatin1(c.zone));
    }
}

TEST_F(RealDatabase, AllCitiesOfARegionComeInTheFilesOrder) {
    const TimeDatabase::RegionRows asia = db.CitiesOfRegion(QStringLiteral("亚洲"));
    ASSERT_TRUE(asia.ok);
    QVector<QStringList> expected;
    for (const QStringList& row : allRows(realDatabasePath()))
        if (row[0] == QStringLiteral("亚洲"))
            expected << row;
    ASSERT_EQ(asia.rows.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(asia.rows[i].country, expected[i][1]);
        EXPECT_EQ(asia.rows[i].city, expected[i][2]);
        // Comparing with QString::number requires the stored hours to be plain text such as "8",
        // not "+8" or "08".
        EXPECT_EQ(QString::number(asia.rows[i].offset.hours), expected[i][3]);
    }
}

namespace {
// Each test calls open once before using db, and path keeps the file so a test can compare its
// bytes afterwards.
class FixtureDatabase : public ::testing::Test {
protected:
    void open(const QVector<FixtureRow>& rows) {
        path = makeCityDatabase(dir, rows);
        ASSERT_TRUE(db.Open(path)) << s(db.ErrorText());
    }
    ScratchDir dir;
    QString path;
    TimeDatabase db;
};
// A null QVariant, used as a fixture cell to store a NULL.
const QVariant null;
} // namespace

TEST_F(FixtureDatabase, NamesAreListedAndFoundWithoutSurroundingSpaces) {
    // The first row has spaces and a tab around its names; the second repeats the trimmed names
    // with hours 9; Tokyo's offset is given as text with spaces.
    open({{" 亚洲 ", "中国\t", "  Guangzhou 广州 ", 8, 0},
          {"亚洲", "中国", "Guangzhou 广州", 9, 0}, // the same city again: the first row counts
          {"亚洲", " 日本", "Tokyo 东京", " 9 ", "0"}});
    EXPECT_EQ(db.Regions().values, QStringList({"亚洲"}));
    EXPECT_EQ(db.Countries(QStringLiteral("亚洲")).values, QStringList({"中国", "日本"}));
    // The duplicate Guangzhou row is listed only once.
    EXPECT_EQ(db.Cities(QStringLiteral("亚洲"), QStringLiteral("中国")).values,
              QStringList({"Guangzhou 广州"}));
    const TimeDatabase::Lookup guangzhou = lookUp(db, "亚洲", "中国", "Guangzhou 广州");
    EXPECT_TRUE(guangzhou.found);
    EXPECT_EQ(guangzhou.offset.hours, 8);
    const TimeDatabase::Lookup tokyo = lookUp(db, "亚洲", "日本", "Tokyo 东京");
    EXPECT_TRUE(tokyo.ok && tokyo.found);
    // " 9 " is read as 9 once the surrounding spaces are trimmed.
    EXPECT_EQ(tokyo.offset.hours, 9);
}

TEST_F(FixtureDatabase, AFileWithoutTheZoneColumnReadsAsNoZone) {
    // The fixture writes no zone column, so zone comes back empty from both a lookup and a region
    // read while ok stays true.
    open({{"欧洲", "英国", "London 伦敦", 0, 0}});
    const TimeDatabase::Lookup london = lookUp(db, "欧洲", "英国", "London 伦敦");
    EXPECT_TRUE(london.ok && london.found);
    EXPECT_TRUE(london.zone.isEmpty());
    const TimeDatabase::RegionRows europe = db.CitiesOfRegion(QStringLiteral("欧洲"));
    ASSERT_TRUE(europe.ok && europe.rows.size() == 1);
    EXPECT_TRUE(europe.rows[0].zone.isEmpty());
}

TEST_F(FixtureDatabase, NullNamesAreListedAsEmptyEntries) {
    // One row has a NULL country, the other a NULL city.
    open({{"亚洲", null, "Nowhere", 1, 0}, {"亚洲", "中国", null, 8, 0}});
    EXPECT_EQ(db.Countries(QStringLiteral("亚洲")).values, QStringList({"", "中国"}));
    // A null QString country matches the row whose country is NULL.
    EXPECT_EQ(db.Cities(QStringLiteral("亚洲"), QString()).values, QStringList({"Nowhere"}));
    EXPECT_EQ(db.Cities(QStringLiteral("亚洲"), QStringLiteral("中国")).values, QStringList({""}));
    // The NULL city is found by the empty name.
    EXPECT_TRUE(lookUp(db, "亚洲", "中国", "").found);
}

TEST_F(FixtureDatabase, AnOffsetThatIsNotAWholeNumberFailsTheLookupAsAWhole) {
    // NULL hours, text minutes and 7.5 hours are all rejected, while the real value 8.0 is
    // accepted because it is whole.
    open({{"亚洲", "中国", "NullHours", null, 0},
          {"亚洲", "中国", "BadMinutes", 7, "half"},
          {"亚洲", "中国", "Fraction", 7.5, 0},
          {"亚洲", "中国", "Real", 8.0, 0}});
    for (const char* city : {"NullHours", "BadMinutes", "Fraction"}) {
        SCOPED_TRACE(city);
        const TimeDatabase::Lookup broken = lookUp(db, "亚洲", "中国", city);
        EXPECT_FALSE(broken.ok);
        // BadMinutes has 7 hours yet reads 0: when either part fails, no part of the offset is
        // set.
        EXPECT_EQ(broken.offset.hours, 0) << "no hours without their minutes";
    }
    const TimeDatabase::Lookup real = lookUp(db, "亚洲", "中国", "Real");
    EXPECT_TRUE(real.ok);
    EXPECT_EQ(real.offset.hours, 8);
    // A region read stops at the broken row and keeps what came before.
    const TimeDatabase::RegionRows asia = db.CitiesOfRegion(QStringLiteral("亚洲"));
    EXPECT_FALSE(asia.ok);
    // The first Asia row is NullHours, so the read fails before any row is kept.
    EXPECT_TRUE(asia.rows.isEmpty());
}

TEST_F(FixtureDatabase, AnEmptyResultIsNoFailure) {
    open({{"亚洲", "中国", "Guangzhou 广州", 8, 0}});
    const TimeDatabase::Lookup none = lookUp(db, "亚洲", "中国", "Atlantis");
    // Not finding a city leaves ok true; a region with no rows likewise gives ok with an empty
    // list.
    EXPECT_TRUE(none.ok);
    EXPECT_FALSE(none.found);
    EXPECT_TRUE(db.Countries(QStringLiteral("欧洲")).ok);
    EXPECT_TRUE(db.Countries(QStringLiteral("欧洲")).values.isEmpty());
}

TEST_F(FixtureDatabase, QuotesInNamesAreDataNeverQueryText) {
    open({{"亚洲", "中国", "Xi'an 西安", 8, 0}, {"亚洲", "也门", "Sana'a 萨那", 3, 0}});
    // The bytes taken before the quoted queries are compared at the end, proving those queries
    // changed nothing on disk.
    const QByteArray before = fileBytes(path);
    EXPECT_EQ(lookUp(db, "亚洲", "中国", "Xi'an 西安").offset.hours, 8);
    EXPECT_EQ(db.Cities(QStringLiteral("亚洲"), QStringLiteral("也门")).values,
              QStringList({"Sana'a 萨那"}));
    const TimeDatabase::Lookup injected = db.CityOffset(
        QStringLiteral("亚洲"), QStringLiteral("中国"), QStringLiteral("x'; drop table 表1; --"));
    EXPECT_TRUE(injected.ok);
    EXPECT_FALSE(injected.found);
    // A region containing quotes matches no row instead of widening the condition.
    EXPECT_EQ(db.CitiesOfRegion(QStringLiteral("' or '1'='1")).rows.size(), 0);
    EXPECT_EQ(fileBytes(path), before);
}

// Three failing files: a path in a missing directory, 4096 bytes of 'x', and a database whose
// table 表1 was renamed.
TEST(TimeDatabaseOpening, FailsWithTheDataLayersTextAndCreatesNothing) {
    ScratchDir dir;
    const QString garbage = dir.file(QStringLiteral("garbage.mdb"));
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    const QString withoutTable = makeCityDatabase(dir, {});
    // Leaves a valid database that has no 表1, so Open has to fail on the table, not on the file.
    runStatement(withoutTable, QStringLiteral("alter table 表1 rename to 表2"));
    const QString missing = dir.file(QStringLiteral("missing/time.mdb"));
    for (const QString& path : {missing, garbage, withoutTable}) {
        SCOPED_TRACE(s(path));
        TimeDatabase db;
        EXPECT_FALSE(db.Open(path));
        EXPECT_FALSE(db.ErrorText().isEmpty());
        EXPECT_FALSE(db.IsOpen());
        // After a failed Open, each query reports ok false rather than an empty success.
        EXPECT_FALSE(db.Regions().ok);
        EXPECT_FALSE(db.CityOffset(QString(), QString(), QString()).ok);
        EXPECT_FALSE(db.CitiesOfRegion(QString()).ok);
    }
    // Open creates neither the missing file nor its directory.
    EXPECT_FALSE(QFile::exists(missing));
    // Renaming back shows the earlier failure came only from the table name.
    runStatement(withoutTable, QStringLiteral("alter table 表2 rename to 表1"));
    TimeDatabase db;
    EXPECT_TRUE(db.Open(withoutTable)) << "table 表1 without rows is a valid database";
    EXPECT_TRUE(db.Regions().ok);
}

// "2147483648" is one past INT32_MAX and is rejected, while "-2147483648" fits as INT32_MIN; a
// plus sign is accepted, hex, fractions and empty text are not.
TEST(TimeDatabaseReading, WholeNumbers) {
    const struct {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {
        {"8", 8},    {"-3", -3},  {"-30", -30}, {"0", 0},           {"+5", 5},
        {"", {}},    {"8.5", {}}, {"half", {}}, {"2147483648", {}}, {"-2147483648", INT32_MIN},
        {"0x10", {}}};
    for (const auto& c : cases)
        EXPECT_EQ(WholeNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(TimeDatabaseReading, FieldTextTrimsControlCharactersAndReadsNullAsEmpty) {
    QSqlRecord row;
    const struct {
        const char* column;
        QVariant value;
        const char* text;
    } cases[] = {{"a", QVariant(), ""},
                 {"b", QString::fromUtf8("\t\n 亚洲 \r\x01"), "亚洲"},
                 {"c", QString::fromUtf8("New York 纽约"), "New York 纽约"},
                 {"d", 8, "8"},
                 {"e", -3.0, "-3"}};
    for (const auto& c : cases) {
        // Each field takes the type of its value, so the record holds a null, a string, an int and
        // a double.
        QSqlField field(QString::fromLatin1(c.column), c.value.metaType());
        field.setValue(c.value);
        row.append(field);
    }
    // Whitespace and control characters such as \x01 are trimmed from both ends, NULL reads as
    // empty, 8 reads "8" and -3.0 reads "-3".
    for (const auto& c : cases)
        EXPECT_EQ(FieldText(row, QString::fromLatin1(c.column)), QString::fromUtf8(c.text))
            << c.column;
    // A column missing from the record gives empty text rather than an error.
    EXPECT_EQ(FieldText(row, QStringLiteral("missing")), QString());
}
