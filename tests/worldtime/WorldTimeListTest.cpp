/*
 * Tests TFormworldTimeList, the dialog that lists the cities of a chosen region with offset,
 * difference from the computer's zone and current time, together with its free helpers
 * CompareColumnTexts and OffsetText. The fixture tests build a twelve-row database, pin the
 * process time zone to Asia/Shanghai and call Refresh with a fixed instant, so every time text is
 * predictable. Sorting is driven by header clicks; each column keeps its own tag, whose low bit
 * flips between descending and ascending, and a Refresh brings back the query order.
 * MessageCatcher collects shown messages, so failure tests can check that exactly the expected
 * text appeared.
 */
#include "app/DateText.h"
#include "app/Option.h"
#include "clock/TFormworldTimeList.h"
#include "tests/support/TestEnvironment.h"
#include "tests/worldtime/CityFixture.h"
#include "tests/worldtime/MessageCatcher.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Reads the texts of all kColumnCount cells of one table row; every cell is expected to hold an
// item.
QStringList row(const TFormworldTimeList& list, int r) {
    QStringList texts;
    for (int c = 0; c < TFormworldTimeList::kColumnCount; ++c)
        texts << list.ListView_ChiGu->item(r, c)->text();
    return texts;
}

QStringList column(const TFormworldTimeList& list, int c) {
    QStringList texts;
    for (int r = 0; r < list.ListView_ChiGu->rowCount(); ++r)
        texts << list.ListView_ChiGu->item(r, c)->text();
    return texts;
}

// Emits the header signal itself, so the slot the dialog connected to it runs just as it would for
// a user click.
void clickHeader(TFormworldTimeList& list, int c) {
    emit list.ListView_ChiGu->horizontalHeader()->sectionClicked(c);
}

const QVariant null;
// 2026-12-11 is a Friday; 23:00 in Shanghai puts the western cities on the day before.
const QDateTime kNow(QDate(2026, 12, 11), QTime(15, 0, 0), Qt::UTC);

class WorldTimeList : public ::testing::Test {
protected:
    // Five regions, so that the fifth ("大洋洲") opens.
    void SetUp() override {
        // Eight rows fall in 大洋洲 and hold cities from other places, so one region covers
        // half-hour, negative, zero and +14 offsets.
        path = makeCityDatabase(dir, {{"亚洲", "中国", "Guangzhou 广州", 8, 0},
                                      {"欧洲", "英国", "London 伦敦", 0, 0},
                                      {"非洲", "埃及", "Cairo 开罗", 2, 0},
                                      {"北美洲", "美国", "New York 纽约", -5, 0},
                                      {"大洋洲", "新西兰", "Auckland 奥克兰", 12, 0},
                                      {"大洋洲", "斐济", "Fiji 斐济", 12, 0},
                                      {"大洋洲", "澳大利亚", "Sydney 悉尼", 10, 0},
                                      {"大洋洲", "印度", "Kolkata 加尔各答", 5, 30},
                                      {"大洋洲", "英国", "Reading", 0, 0},
                                      {"大洋洲", "加拿大", "St Johns 圣约翰斯", -3, -30},
                                      {"大洋洲", "美国", "Honolulu 檀香山", -10, 0},
                                      {"大洋洲", "基里巴斯", "Kiritimati", 14, 0}});
        list = std::make_unique<TFormworldTimeList>(nullptr, path);
        // The constructor opens the database; Refresh then refills the table for the fixed instant
        // instead of the real clock.
        list->Refresh(kNow);
    }
    // Declared before list, so the Shanghai zone is set before the dialog is built and is restored
    // only after the dialog is destroyed.
    ScopedTimeZone shanghai{"Asia/Shanghai"};
    ScratchDir dir;
    QString path;
    MessageCatcher messages;
    std::unique_ptr<TFormworldTimeList> list;
};

} // namespace

TEST_F(WorldTimeList, OpensOnTheFifthRegionWithItsRowsInTheFilesOrder) {
    EXPECT_EQ(list->ComboBox1->count(), 5);
    EXPECT_EQ(list->ComboBox1->currentText(), QStringLiteral("大洋洲"));
    EXPECT_EQ(column(*list, 0), QStringList({"新西兰", "斐济", "澳大利亚", "印度", "英国", "加拿大",
                                             "美国", "基里巴斯"}));
    EXPECT_EQ(list->Label_count->text(), QStringLiteral("8"));
    EXPECT_EQ(list->Label_locatime->text(), QStringLiteral("2026/12/11 23:00:00"));
    const QStringList captions = {"国家", "城市", "与格林威治差", "与本地时差", "当前时间"};
    const int widths[] = {150, 200, 100, 100, 150};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(list->ListView_ChiGu->horizontalHeaderItem(c)->text(), captions[c]);
        EXPECT_EQ(list->ListView_ChiGu->columnWidth(c), widths[c]);
    }
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(WorldTimeList, RowsShowOffsetDifferenceAndTimeByTheZoneTimeRule) {
    // The computer is in Shanghai (+08:00); these rows name no zone, so keep their offsets.
    const struct {
        int row;
        QStringList texts;
    } cases[] = {
        {3, {"印度", "Kolkata 加尔各答", "05:30", "-02:30", "2026/12/11 20:30:00"}},
        {4, {"英国", "Reading", "00:00", "-08:00", "2026/12/11 15:00:00"}},
        {5, {"加拿大", "St Johns 圣约翰斯", "-03:30", "-11:30", "2026/12/11 11:30:00"}},
        {7, {"基里巴斯", "Kiritimati", "14:00", "06:00", "2026/12/12 05:00:00"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(row(*list, c.row), c.texts) << c.row;
}

TEST_F(WorldTimeList, TheDifferenceIsFromTheComputersZoneNotTheLocalClocksRecord) {
    ScratchDir home;
    Option settings(home.path() + QLatin1Char('/'));
    // A local clock record of -5 hours that the dialog must ignore.
    settings.localClock.zoneHours = -5;
    setOption(&settings);
    {
        ScopedTimeZone kolkata("Asia/Kolkata");
        // The rows are computed while the zone is Kolkata, so they keep Kolkata's texts after the
        // scope restores Shanghai.
        list->Refresh(kNow);
    }
    setOption(nullptr);
    EXPECT_EQ(row(*list, 0),
              QStringList({"新西兰", "Auckland 奥克兰", "12:00", "06:30", "2026/12/12 03:00:00"}));
    EXPECT_EQ(list->Label_locatime->text(), QStringLiteral("2026/12/11 20:30:00"));
}

TEST(WorldTimeListZones, LondonIsAtItsSummerOffsetInJulyAndAtGreenwichInDecember) {
    ScopedTimeZone shanghai("Asia/Shanghai");
    // The real database gives London a zone, so its offset follows summer time, unlike the
    // zone-less fixture rows.
    TFormworldTimeList list(nullptr, realDatabasePath());
    list.ComboBox1->setCurrentIndex(list.ComboBox1->findText(QStringLiteral("欧洲")));
    const struct {
        QDateTime moment;
        QStringList london;
    } cases[] = {
        {QDateTime(QDate(2026, 7, 1), QTime(12, 0), Qt::UTC),
         {"英国", "London 伦敦", "01:00", "-07:00", "2026/07/01 13:00:00"}},
        {QDateTime(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC),
         {"英国", "London 伦敦", "00:00", "-08:00", "2026/12/01 12:00:00"}},
    };
    for (const auto& c : cases) {
        list.Refresh(c.moment);
        const int r = column(list, 1).indexOf(QStringLiteral("London 伦敦"));
        ASSERT_GE(r, 0);
        EXPECT_EQ(row(list, r), c.london);
    }
    // Sorting goes by the offset in force: in July London (+01:00) comes before Berlin (+02:00).
    list.Refresh(cases[0].moment);
    list.ListView_ChiGuColumnClick(2);
    // Calling the slot directly: the first call on a column sorts descending, the second
    // ascending.
    list.ListView_ChiGuColumnClick(2); // ascending
    const QStringList cities = column(list, 1);
    EXPECT_LT(cities.indexOf(QStringLiteral("London 伦敦")),
              cities.indexOf(QStringLiteral("Berlin 柏林")));
    EXPECT_EQ(column(list, 2).at(cities.indexOf(QStringLiteral("Berlin 柏林"))),
              QStringLiteral("02:00"));
}

TEST_F(WorldTimeList, EachColumnAlternatesItsOwnDirectionStartingDescending) {
    clickHeader(*list, 0);
    EXPECT_EQ(list->SortColumn(), 0);
    // Tag 0 marks descending and 1 ascending for text columns.
    EXPECT_EQ(list->ColumnTag(0), 0);
    const QStringList descending = column(*list, 0);
    clickHeader(*list, 1);
    // Descending and without case, "Sydney" beats "St Johns" because y comes after t.
    EXPECT_EQ(column(*list, 1).first(), QStringLiteral("Sydney 悉尼"));
    EXPECT_EQ(list->ColumnTag(1), 0);
    clickHeader(*list, 0);
    // Column 0 kept its own tag while column 1 was clicked, so its second click sorts ascending.
    EXPECT_EQ(list->ColumnTag(0), 1);
    QStringList ascending = column(*list, 0);
    std::reverse(ascending.begin(), ascending.end());
    EXPECT_EQ(ascending, descending);
    // Text order is by UTF-16 unit, Latin letters without case.
    EXPECT_EQ(column(*list, 0).first(), QStringLiteral("加拿大")); // U+52A0 is the smallest
    clickHeader(*list, 2);
    // The offset column uses tags 0x20 and 0x21, with the same low bit for the direction.
    EXPECT_EQ(list->ColumnTag(2), 0x20);
    clickHeader(*list, 2);
    EXPECT_EQ(list->ColumnTag(2), 0x21);
}

TEST_F(WorldTimeList, OffsetsAndTimesSortInTimeOrderAcrossSignAndDate) {
    clickHeader(*list, 2); // descending
    // Offsets sort by minutes, so -03:30 comes before -10:00 when descending, which plain text
    // order would not give.
    EXPECT_EQ(column(*list, 2), QStringList({"14:00", "12:00", "12:00", "10:00", "05:30", "00:00",
                                             "-03:30", "-10:00"}));
    clickHeader(*list, 4);
    clickHeader(*list, 4); // ascending
    EXPECT_EQ(column(*list, 4),
              QStringList({"2026/12/11 05:00:00", "2026/12/11 11:30:00", "2026/12/11 15:00:00",
                           "2026/12/11 20:30:00", "2026/12/12 01:00:00", "2026/12/12 03:00:00",
                           "2026/12/12 03:00:00", "2026/12/12 05:00:00"}));
    clickHeader(*list, 3); // descending
    // Differences run from 14:00 minus 8:00, which is 06:00, down to -10:00 minus 8:00, which is
    // -18:00.
    EXPECT_EQ(column(*list, 3).first(), QStringLiteral("06:00"));
    EXPECT_EQ(column(*list, 3).last(), QStringLiteral("-18:00"));
}

TEST_F(WorldTimeList, ARefreshShowsTheQueryOrderAgainAndKeepsTheTags) {
    const QStringList queryOrder = column(*list, 1);
    clickHeader(*list, 1);
    ASSERT_NE(column(*list, 1), queryOrder);
    list->SpeedButton3->click();
    // The refresh from SpeedButton3 shows the query order again but leaves column 1's tag at 0.
    EXPECT_EQ(column(*list, 1), queryOrder);
    EXPECT_EQ(list->ColumnTag(1), 0);
    clickHeader(*list, 1);
    EXPECT_EQ(list->ColumnTag(1), 1) << "the alternation goes on";
    // Choosing a region refreshes too.
    list->ComboBox1->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the test emits it to act like a user's choice.
    emit list->ComboBox1->activated(0);
    EXPECT_EQ(column(*list, 1), QStringList({"Guangzhou 广州"}));
    EXPECT_EQ(list->Label_count->text(), QStringLiteral("1"));
}

TEST_F(WorldTimeList, TheColumnsFillTheViewWhateverItsWidth) {
    for (const int width : {900, 1400}) {
        list->resize(width, 400);
        // Showing the dialog lays it out, so the viewport has its real width before the header
        // length is compared.
        list->show();
        const QHeaderView* header = list->ListView_ChiGu->horizontalHeader();
        EXPECT_EQ(header->length(), list->ListView_ChiGu->viewport()->width()) << width;
    }
}

TEST(WorldTimeListCompare, DateTimeKindReadsTheTextsThisWindowWrites) {
    const struct {
        const char *a, *b;
        int result;
    } cases[] = {
        {"08:00", "05:30", 1},
        {"-03:30", "00:00", -1},
        {"-03:30", "-10:00", 1},
        {"24:00", "23:59", 1},
        {"2026/12/12 00:00:00", "2026/12/11 23:59:59", 1},
        {"2026/12/11 08:00:00", "2026/12/11 08:00:00", 0},
        {"-3:-30", "05:30", 0}, // not a text of this window: equal to everything
        {"", "05:30", 0},
        {"08:60", "05:30", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareColumnTexts(QString::fromUtf8(c.a), QString::fromUtf8(c.b), 0x21),
                  c.result)
            << c.a << " vs " << c.b;
}

TEST(WorldTimeListCompare, TextKindComparesUnitsWithAsciiLettersWithoutCase) {
    const struct {
        const char *a, *b;
        int result;
    } cases[] = {{"abc", "ABC", 0}, {"Ab", "abc", -1}, {"b", "A", 1}, {"_", "a", 1},
                 {"中国", "中", 1}, {"", "a", -1},     {"é", "É", 1}, {"美国", "中国", 1}};
    for (const auto& c : cases) {
        const int result = CompareColumnTexts(QString::fromUtf8(c.a), QString::fromUtf8(c.b), 1);
        // Only the sign of the result is specified, so it is reduced to -1, 0 or 1.
        EXPECT_EQ((result > 0) - (result < 0), c.result) << c.a << " vs " << c.b;
    }
}

TEST(WorldTimeListOffsets, TextsCarryOneSignAndTwoDigits) {
    const struct {
        int minutes;
        const char* text;
    } cases[] = {{480, "08:00"},   {0, "00:00"},     {330, "05:30"},  {-210, "-03:30"},
                 {-150, "-02:30"}, {-600, "-10:00"}, {1560, "26:00"}, {-30, "-00:30"}};
    for (const auto& c : cases)
        EXPECT_EQ(OffsetText(c.minutes), QString::fromUtf8(c.text)) << c.minutes;
}

TEST(WorldTimeListFailures, FewerThanFiveRegionsListNothing) {
    ScratchDir dir;
    MessageCatcher messages;
    TFormworldTimeList list(nullptr,
                            makeCityDatabase(dir, {{"亚洲", "中国", "Guangzhou 广州", 8, 0}}));
    // With fewer than five regions no region is selected, the table stays empty and no message is
    // shown.
    EXPECT_EQ(list.ComboBox1->currentIndex(), -1);
    EXPECT_EQ(list.ListView_ChiGu->rowCount(), 0);
    EXPECT_EQ(list.Label_count->text(), QStringLiteral("0"));
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST(WorldTimeListFailures, ABrokenRowStopsTheListWithTheMessage) {
    ScratchDir dir;
    MessageCatcher messages;
    QVector<FixtureRow> rows = {{"亚洲", "中国", "Guangzhou 广州", 8, 0},
                                {"亚洲", "中国", "Broken", 8, null},
                                {"亚洲", "日本", "Tokyo 东京", 9, 0}};
    for (const char* region : {"欧洲", "非洲", "北美洲", "南美洲"})
        rows.push_back({region, "X", "Y", 0, 0});
    TFormworldTimeList list(nullptr, makeCityDatabase(dir, rows));
    // Clearing drops whatever the constructor showed, so only the Asia read is checked.
    messages.texts.clear();
    list.ComboBox1->setCurrentIndex(0);
    emit list.ComboBox1->activated(0);
    EXPECT_EQ(messages.texts, QStringList({kTimeDataError}));
    // Guangzhou, read before the broken row, stays listed; Tokyo, after it, does not.
    EXPECT_EQ(column(list, 1), QStringList({"Guangzhou 广州"}));
    EXPECT_EQ(list.Label_count->text(), QStringLiteral("1"));
}

TEST(WorldTimeListFailures, AMissingDatabaseShowsOneErrorAndCloses) {
    ScratchDir dir;
    MessageCatcher messages;
    TFormworldTimeList list(nullptr, dir.file(QStringLiteral("nowhere/time.mdb")));
    EXPECT_TRUE(list.OpenFailed());
    // The dialog returns Rejected without waiting for the user after a failed open.
    EXPECT_EQ(list.exec(), QDialog::Rejected);
    ASSERT_EQ(messages.texts.size(), 1);
    // The one message is the open error, not the data error text.
    EXPECT_NE(messages.texts[0], kTimeDataError);
    EXPECT_EQ(list.ListView_ChiGu->rowCount(), 0);
}

TEST(WorldTimeListReal, OpensOnSouthAmericaOfTheProgramsDatabase) {
    MessageCatcher messages;
    TFormworldTimeList list(nullptr, realDatabasePath());
    // 南美洲 is the fifth region of the program's database.
    EXPECT_EQ(list.ComboBox1->currentText(), QStringLiteral("南美洲"));
    EXPECT_GT(list.ListView_ChiGu->rowCount(), 40);
    EXPECT_EQ(list.Label_count->text(), QString::number(list.ListView_ChiGu->rowCount()));
    EXPECT_TRUE(messages.texts.isEmpty());
}
