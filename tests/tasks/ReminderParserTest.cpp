// Reminders in one sentence, read against a fixed moment: a table of phrases for each rule.
// The lunar dates below were checked against python3-lunardate, not against our calendar.

#include "tasks/ReminderParser.h"

#include "app/DateText.h"
#include "tasks/AddReminder.h"
#include "tasks/LunarRepeat.h"
#include "tasks/ScheduleText.h"
#include "tasks/SentenceText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
using Repeat = ParsedReminder::Repeat;

// Every reading in this file is made in this zone unless a test builds its own parser.
const QTimeZone kZone("Asia/Shanghai");
// A Wednesday morning; the week runs from Monday 7 to Sunday 13 December.
const QDateTime kNow(QDate(2026, 12, 9), QTime(10, 20, 30), kZone);

// One expected reading. repeat defaults to Once and weekdays to empty, so one-off rows need only
// four fields.
struct Case {
    const char* phrase;
    const char* date; // yyyy-MM-dd of the first occurrence
    const char* time; // HH:mm
    const char* text;
    Repeat repeat = Repeat::Once;
    // Weekdays count 0 for Sunday and 1 to 6 for Monday to Saturday, as the weekend rows {6, 0}
    // show.
    QList<int> weekdays = {};
};

// A fresh parser per phrase, anchored at kNow unless a test passes another moment, so no state
// carries between phrases.
ParsedReminder read(const QString& phrase, const QDateTime& now = kNow) {
    return ReminderParser(now, kZone).parse(phrase);
}

void expectReadings(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const QString phrase = QString::fromUtf8(c.phrase);
        SCOPED_TRACE(c.phrase);
        const ParsedReminder r = read(phrase);
        // A reading must succeed before its fields are compared; otherwise the parser's own error
        // text is printed.
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.date.toString(QStringLiteral("yyyy-MM-dd")).toStdString(), c.date);
        EXPECT_EQ(r.time.toString(QStringLiteral("HH:mm")).toStdString(), c.time);
        EXPECT_EQ(r.text.toStdString(), c.text);
        // The enum is compared as int so gtest can print both sides when they differ.
        EXPECT_EQ(int(r.repeat), int(c.repeat));
        // The lists must match in order as well as in content, so {1, 3, 5} is not the same as {5,
        // 3, 1}.
        EXPECT_EQ(r.weekdays, c.weekdays);
    }
}
} // namespace

// chineseNumber reads digits, character numerals with 十, 廿, 卅 and 百, and digit-by-digit numerals
// such as 二〇二七 → 2027. It returns -1 for empty text and for misplaced units such as 十十 or 三廿. 零
// only fills a gap, so 一百零八 is 108 and 零五 is 5.
TEST(SentenceNumbers, DigitsAndCharacters) {
    const std::pair<const char*, int> cases[] = {
        {"8", 8},     {"23", 23},     {"八", 8},          {"十", 10},        {"十二", 12},
        {"二十", 20}, {"二十三", 23}, {"廿三", 23},       {"卅", 30},        {"两", 2},
        {"零五", 5},  {"〇", 0},      {"二〇二七", 2027}, {"一百零八", 108}, {"三十", 30},
        {"十十", -1}, {"二二十", -1}, {"三廿", -1},       {"", -1},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(chineseNumber(QString::fromUtf8(text)), value) << text;
}

TEST(SentenceNumbers, FullWidthAndTraditionalKeepPositions) {
    const QString text = QStringLiteral("下週一８：３０ 兩點鐘");
    const QString normal = normalizeSentence(text);
    // Full-width digits and colon become ASCII, and traditional forms become simplified.
    EXPECT_EQ(normal, QStringLiteral("下周一8:30 两点钟"));
    // Each character is replaced by exactly one, so an index found in the normalized text points
    // at the same character in the typed one.
    EXPECT_EQ(normal.size(), text.size());
}

// A bare hour today is its next coming on a 12-hour dial; parts of the day decide.
TEST(ReminderParser, ClockTimes) {
    // With now at 10:20:30, a bare hour takes its next coming on a 12-hour dial. 三点 has passed at
    // 03:00, so it becomes 15:00, while 十一点 is still ahead at 11:00. 8点 has passed at 08:00, so it
    // is read as 20:00. A leading zero as in 08:30 marks a 24-hour time, which has passed, so it
    // moves to tomorrow. 差五分九点 is five to nine, 08:55, already passed, so 20:55. 晚上十二点 is
    // midnight, the start of the next day.
    expectReadings({
        {"三点 开会", "2026-12-09", "15:00", "开会"},
        {"十一点 开会", "2026-12-09", "11:00", "开会"},
        {"十二点吃饭", "2026-12-09", "12:00", "吃饭"},
        {"8点 开会", "2026-12-09", "20:00", "开会"},
        {"8点半 开会", "2026-12-09", "20:30", "开会"},
        {"8点一刻 开会", "2026-12-09", "20:15", "开会"},
        {"8点三刻 开会", "2026-12-09", "20:45", "开会"},
        {"十点一刻 交报告", "2026-12-09", "22:15", "交报告"},
        {"8:30 开会", "2026-12-09", "20:30", "开会"},
        {"8：30 开会", "2026-12-09", "20:30", "开会"},
        {"８：３０ 开会", "2026-12-09", "20:30", "开会"},
        {"08:30 开会", "2026-12-10", "08:30", "开会"},
        {"15:30 开会", "2026-12-09", "15:30", "开会"},
        {"１５：３０ 开会", "2026-12-09", "15:30", "开会"},
        {"8点20分 开会", "2026-12-09", "20:20", "开会"},
        {"8点20 开会", "2026-12-09", "20:20", "开会"},
        {"八点零五 开会", "2026-12-09", "20:05", "开会"},
        {"十五点三十分 开会", "2026-12-09", "15:30", "开会"},
        {"差五分九点 开会", "2026-12-09", "20:55", "开会"},
        {"差一刻十二点 吃饭", "2026-12-09", "11:45", "吃饭"},
        {"下午3点 开会", "2026-12-09", "15:00", "开会"},
        {"下午三点半 开会", "2026-12-09", "15:30", "开会"},
        {"中午12点 吃饭", "2026-12-09", "12:00", "吃饭"},
        {"中午1点 午休", "2026-12-09", "13:00", "午休"},
        {"傍晚6点 散步", "2026-12-09", "18:00", "散步"},
        {"晚上8点 看电影", "2026-12-09", "20:00", "看电影"},
        {"晚上十二点 睡觉", "2026-12-10", "00:00", "睡觉"},
        {"上午11点 开会", "2026-12-09", "11:00", "开会"},
        // Passed today and no day given: tomorrow.
        {"早上7点 跑步", "2026-12-10", "07:00", "跑步"},
        {"凌晨2点 看球", "2026-12-10", "02:00", "看球"},
        {"10点 开会", "2026-12-09", "22:00", "开会"},
        {"0点 备份", "2026-12-10", "00:00", "备份"},
        {"兩點半 開會", "2026-12-09", "14:30", "開會"},
        {"下午3點鐘 開會", "2026-12-09", "15:00", "開會"},
        {"十五時 開會", "2026-12-09", "15:00", "開會"},
        {"下午5点整 下班", "2026-12-09", "17:00", "下班"},
    });
}

// Another day: 1-6 in the afternoon, 7-12 in the morning; a day alone at 09:00.
TEST(ReminderParser, Days) {
    // A day other than today reads 1–6 as afternoon and 7–12 as morning: 明天3点 is 15:00 but 明天8点 is
    // 08:00. A bare weekday is the next one to come, so 周一 from this Wednesday is the 14th. 星期三
    // with a later time is today. 5号 has already passed this month, so it is January 5. 九号下午5点 is
    // still ahead today.
    expectReadings({
        {"明天下午3点 开会", "2026-12-10", "15:00", "开会"},
        {"明天3点 开会", "2026-12-10", "15:00", "开会"},
        {"明天8点 开会", "2026-12-10", "08:00", "开会"},
        {"明天十二点 吃饭", "2026-12-10", "12:00", "吃饭"},
        {"明天 开会", "2026-12-10", "09:00", "开会"},
        {"明日 開會", "2026-12-10", "09:00", "開會"},
        {"后天下午3点 开会", "2026-12-11", "15:00", "开会"},
        {"後天 開會", "2026-12-11", "09:00", "開會"},
        {"大后天 交报告", "2026-12-12", "09:00", "交报告"},
        {"今天下午5点 开会", "2026-12-09", "17:00", "开会"},
        {"今天3点 开会", "2026-12-09", "15:00", "开会"},
        {"今晚8点 看电影", "2026-12-09", "20:00", "看电影"},
        {"明早7点 跑步", "2026-12-10", "07:00", "跑步"},
        {"明晚八点 聚餐", "2026-12-10", "20:00", "聚餐"},
        {"周五 开会", "2026-12-11", "09:00", "开会"},
        {"周五3点 开会", "2026-12-11", "15:00", "开会"},
        {"星期三下午3点 开会", "2026-12-09", "15:00", "开会"},
        {"礼拜天 爬山", "2026-12-13", "09:00", "爬山"},
        {"禮拜五 下午兩點 打球", "2026-12-11", "14:00", "打球"},
        {"周一 开会", "2026-12-14", "09:00", "开会"},
        {"这周六 聚会", "2026-12-12", "09:00", "聚会"},
        {"本周日 加班", "2026-12-13", "09:00", "加班"},
        {"下周一 开会", "2026-12-14", "09:00", "开会"},
        {"下週一 早上9點 週會", "2026-12-14", "09:00", "週會"},
        {"下星期三 开会", "2026-12-16", "09:00", "开会"},
        {"下周日 爬山", "2026-12-20", "09:00", "爬山"},
        {"15号 交房租", "2026-12-15", "09:00", "交房租"},
        {"15號 交房租", "2026-12-15", "09:00", "交房租"},
        {"5号 交房租", "2027-01-05", "09:00", "交房租"},
        {"九号下午5点 开会", "2026-12-09", "17:00", "开会"},
        {"31日 年终总结", "2026-12-31", "09:00", "年终总结"},
        {"12月25日 聚会", "2026-12-25", "09:00", "聚会"},
        {"十二月二十号 开会", "2026-12-20", "09:00", "开会"},
        {"3月3日 生日", "2027-03-03", "09:00", "生日"},
        {"2027年3月3日 开会", "2027-03-03", "09:00", "开会"},
        {"２０２７年３月３日 开会", "2027-03-03", "09:00", "开会"},
        {"二〇二七年三月三日 开会", "2027-03-03", "09:00", "开会"},
        {"2027-03-03 开会", "2027-03-03", "09:00", "开会"},
        {"2027/3/3 下午2点 开会", "2027-03-03", "14:00", "开会"},
        {"下个月3号 体检", "2027-01-03", "09:00", "体检"},
        {"下個月3號 體檢", "2027-01-03", "09:00", "體檢"},
        {"下月15日 还款", "2027-01-15", "09:00", "还款"},
    });
}

TEST(ReminderParser, Festivals) {
    // Fixed Gregorian festivals take their next occurrence: 圣诞 and 冬至 are still ahead this
    // December, while 元旦 and 五一 roll to next year. Lunar festivals and lunar dates are converted
    // to the Gregorian day of their next occurrence, and 除夕 falls the day before 春节.
    expectReadings({
        {"元旦 看升旗", "2027-01-01", "09:00", "看升旗"},
        {"元旦节 放假", "2027-01-01", "09:00", "放假"},
        {"情人节 买花", "2027-02-14", "09:00", "买花"},
        {"妇女节 送花", "2027-03-08", "09:00", "送花"},
        {"劳动节 出游", "2027-05-01", "09:00", "出游"},
        {"五一 出游", "2027-05-01", "09:00", "出游"},
        {"儿童节 陪孩子", "2027-06-01", "09:00", "陪孩子"},
        {"國慶節 回家", "2027-10-01", "09:00", "回家"},
        {"圣诞节晚上7点 聚餐", "2026-12-25", "19:00", "聚餐"},
        {"圣诞 拆礼物", "2026-12-25", "09:00", "拆礼物"},
        {"春节 拜年", "2027-02-06", "09:00", "拜年"},
        {"春節 拜年", "2027-02-06", "09:00", "拜年"},
        {"农历新年 回家", "2027-02-06", "09:00", "回家"},
        {"除夕晚上6点 年夜饭", "2027-02-05", "18:00", "年夜饭"},
        {"元宵节 吃汤圆", "2027-02-20", "09:00", "吃汤圆"},
        {"端午节 包粽子", "2027-06-09", "09:00", "包粽子"},
        {"七夕 约会", "2027-08-08", "09:00", "约会"},
        {"中秋节 赏月", "2027-09-15", "09:00", "赏月"},
        {"重阳节 登高", "2027-10-08", "09:00", "登高"},
        {"腊八 喝粥", "2027-01-15", "09:00", "喝粥"},
        {"臘八 喝粥", "2027-01-15", "09:00", "喝粥"},
        {"小年 扫房", "2027-01-30", "09:00", "扫房"},
        {"清明 扫墓", "2027-04-05", "09:00", "扫墓"},
        {"冬至 吃饺子", "2026-12-22", "09:00", "吃饺子"},
        {"农历八月十五 赏月", "2027-09-15", "09:00", "赏月"},
        {"農曆八月十五 賞月", "2027-09-15", "09:00", "賞月"},
        {"正月初一 拜年", "2027-02-06", "09:00", "拜年"},
        {"腊月二十三 祭灶", "2027-01-30", "09:00", "祭灶"},
        {"腊月廿三 祭灶", "2027-01-30", "09:00", "祭灶"},
        {"2028年农历正月初一 拜年", "2028-01-26", "09:00", "拜年"},
    });
}

// From now: to the nearest minute; days keep the time of day.
TEST(ReminderParser, FromNow) {
    // 30 minutes after 10:20:30 is 10:50:30, which the table expects as 10:51, so a half minute
    // rounds up. 14小时后 crosses midnight into the next day at 00:21. 3天后 keeps 10:20 unless an
    // explicit time such as 下午2点 replaces it.
    expectReadings({
        {"30分钟后 喝水", "2026-12-09", "10:51", "喝水"},
        {"30分钟以后 喝水", "2026-12-09", "10:51", "喝水"},
        {"30分钟之后 喝水", "2026-12-09", "10:51", "喝水"},
        {"３０分鐘後 喝水", "2026-12-09", "10:51", "喝水"},
        {"过10分钟 关火", "2026-12-09", "10:31", "关火"},
        {"過十分鐘 關火", "2026-12-09", "10:31", "關火"},
        {"半小时后 喝水", "2026-12-09", "10:51", "喝水"},
        {"一个半小时后 出发", "2026-12-09", "11:51", "出发"},
        {"2个小时以后 开会", "2026-12-09", "12:21", "开会"},
        {"两个钟头后 收衣服", "2026-12-09", "12:21", "收衣服"},
        {"1小时20分钟后 取快递", "2026-12-09", "11:41", "取快递"},
        {"一刻钟后 出门", "2026-12-09", "10:36", "出门"},
        {"3天后 还书", "2026-12-12", "10:20", "还书"},
        {"3天后下午2点 还书", "2026-12-12", "14:00", "还书"},
        {"14小时后 起床", "2026-12-10", "00:21", "起床"},
    });
}

// A set minute the zone skips is still reached: one hour after 01:30 is 03:30 that night.
TEST(ReminderParser, FromNowFollowsTheZonesWallClock) {
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime beforeGap(QDate(2027, 3, 28), QTime(1, 30), berlin);
    // The parser is given Berlin as its zone, not kZone, so the gap on this date in that zone is
    // what the reading has to step over.
    const ParsedReminder r =
        ReminderParser(beforeGap, berlin).parse(QStringLiteral("1小时后 喝水"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.time, QTime(3, 30));
}

TEST(ReminderParser, Repeats) {
    // The date column is the first occurrence. For 每天 8点, 08:00 has passed, so it starts tomorrow.
    // Weekly rules start on the earliest listed day still ahead: for 一三五 at 07:00, this
    // Wednesday's 07:00 has passed, so Friday the 11th. 每周三三点 is today at 15:00. The lunar yearly
    // rule lands on next year's mid-autumn day.
    expectReadings({
        {"每天 8点 吃药", "2026-12-10", "08:00", "吃药", Repeat::Daily},
        {"每天晚上10点 睡觉", "2026-12-09", "22:00", "睡觉", Repeat::Daily},
        {"每晚9点 复盘", "2026-12-09", "21:00", "复盘", Repeat::Daily},
        {"每天 提醒我喝水", "2026-12-10", "09:00", "喝水", Repeat::Daily},
        {"每周一 9点 周会", "2026-12-14", "09:00", "周会", Repeat::Weekly, {1}},
        {"每週一 9點 週會", "2026-12-14", "09:00", "週會", Repeat::Weekly, {1}},
        {"每个星期五 下午5点 写周报", "2026-12-11", "17:00", "写周报", Repeat::Weekly, {5}},
        {"每周三三点 交周报", "2026-12-09", "15:00", "交周报", Repeat::Weekly, {3}},
        {"每周一三五 7点 跑步", "2026-12-11", "07:00", "跑步", Repeat::Weekly, {1, 3, 5}},
        {"每周二、周四 晚上8点 打球", "2026-12-10", "20:00", "打球", Repeat::Weekly, {2, 4}},
        {"工作日 早上8点 打卡", "2026-12-10", "08:00", "打卡", Repeat::Weekly, {1, 2, 3, 4, 5}},
        {"每个工作日 9点 站会", "2026-12-10", "09:00", "站会", Repeat::Weekly, {1, 2, 3, 4, 5}},
        {"周末 10点 爬山", "2026-12-12", "10:00", "爬山", Repeat::Weekly, {6, 0}},
        {"每周末 睡懒觉", "2026-12-12", "09:00", "睡懒觉", Repeat::Weekly, {6, 0}},
        {"每周日 晚上9点 做计划", "2026-12-13", "21:00", "做计划", Repeat::Weekly, {0}},
        {"每年农历八月十五 8点 赏月", "2027-09-15", "08:00", "赏月", Repeat::LunarYearly},
        {"每年中秋节 赏月", "2027-09-15", "09:00", "赏月", Repeat::LunarYearly},
    });
    // The lunar month, day and leap flag are kept on the reading itself, apart from the converted
    // Gregorian date.
    const ParsedReminder lunar = read(QStringLiteral("每年农历八月十五 8点 赏月"));
    EXPECT_EQ(lunar.lunarMonth, 8);
    EXPECT_EQ(lunar.lunarDay, 15);
    EXPECT_FALSE(lunar.lunarLeap);
}

// The text is what is left: fillers, "在" and "的" around the time, punctuation at the ends.
TEST(ReminderParser, ReminderTextAndKind) {
    // Fillers such as 提醒我, 记得 and 叫我, a 的 after the time, a 在 before it and punctuation at either
    // end are stripped. A date cut from the middle joins the two halves, as in 给妈妈打电话. Inner
    // spaces stay, and words like 上周 or 目前 inside the text are not taken as times.
    expectReadings({
        {"提醒我明天下午3点开会", "2026-12-10", "15:00", "开会"},
        {"明天下午3点提醒我开会", "2026-12-10", "15:00", "开会"},
        {"明天下午3点记得交报告", "2026-12-10", "15:00", "交报告"},
        {"明早7点叫我起床", "2026-12-10", "07:00", "起床"},
        {"明天下午3点的会议", "2026-12-10", "15:00", "会议"},
        {"，明天下午3点开会。", "2026-12-10", "15:00", "开会"},
        {"开会，在明天下午3点", "2026-12-10", "15:00", "开会"},
        {"给妈妈明天打电话", "2026-12-10", "09:00", "给妈妈打电话"},
        {"明天下午3点 带上 季度报告", "2026-12-10", "15:00", "带上 季度报告"},
        {"明天下午3点 整理上周的数据", "2026-12-10", "15:00", "整理上周的数据"},
        {"明天下午3点 看看目前天气", "2026-12-10", "15:00", "看看目前天气"},
        {"周五一起吃饭 晚上7点", "2026-12-11", "19:00", "一起吃饭"},
    });
    // Shutdown wording is recognized in simplified and traditional forms. It sets the kind, leaves
    // no reminder text, and 晚上11点 still becomes 23:00.
    for (const char* phrase : {"晚上11点关机", "今晚11点 关电脑", "今晚11点 關機"}) {
        const ParsedReminder r = read(QString::fromUtf8(phrase));
        ASSERT_TRUE(r.ok) << phrase << ": " << r.error.toStdString();
        EXPECT_EQ(r.kind, TaskShutdown) << phrase;
        EXPECT_EQ(r.time, QTime(23, 0)) << phrase;
        EXPECT_TRUE(r.text.isEmpty()) << phrase;
    }
    EXPECT_EQ(read(QStringLiteral("明天 开会")).kind, TaskText);
}

// Nothing is guessed: each refusal names what it could not take.
TEST(ReminderParser, Refusals) {
    // Each refusal's message must contain the quoted fragment. For example, 今天上午10点 is 10:00,
    // already before 10:20:30, so it is refused as past. 2027年2月29日 fails because that year has no
    // 29 February. The last case's text has 21 characters, one over the limit.
    const std::pair<const char*, const char*> cases[] = {
        {"开会", "没看懂什么时候"},
        {"", "没看懂什么时候"},
        {"今天早上8点 开会", "已经过去"},
        {"2020年1月1日 开会", "已经过去"},
        {"这周一 开会", "已经过去"},
        {"今天上午10点 开会", "已经过去"},
        {"2月30日 开会", "2月30日"},
        {"2027年2月29日 开会", "2027年2月29日"},
        {"4月31号 开会", "4月31号"},
        {"32号 开会", "32号"},
        {"25点 开会", "25点"},
        {"明天25点 开会", "25点"},
        {"明天8点70分 开会", "8点70分"},
        {"上午15点 开会", "上午15点"},
        {"晚上 开会", "几点"},
        {"今晚 开会", "几点"},
        {"明天3点和5点 开会", "两次"},
        {"明天 后天 开会", "两次"},
        {"下周 开会", "下周"},
        {"元旦前一天 买票", "前一天"},
        {"昨天3点 开会", "昨天"},
        {"半夜12点 睡觉", "半夜"},
        {"明天下午3点前 交报告", "前"},
        {"12月 开会", "12月"},
        {"每月1号 交房租", "每月"},
        {"每年3月3日 生日", "农历"},
        {"每年清明 扫墓", "农历"},
        {"30分钟后 明天 喝水", "30分钟后"},
        {"明天下午3点", "没有提醒内容"},
        {"明天下午3点 提醒我", "没有提醒内容"},
        {"明天下午3点 关机 顺便下班", "顺便下班"},
        {"明天下午3点 把这份季度报告交给财务部门的王经理签字确认", "最多20个字"},
    };
    for (const auto& [phrase, says] : cases) {
        const ParsedReminder r = read(QString::fromUtf8(phrase));
        EXPECT_FALSE(r.ok) << phrase << " was read as " << r.date.toString().toStdString() << ' '
                           << r.time.toString().toStdString() << ' ' << r.text.toStdString();
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(says)))
            << phrase << ": " << r.error.toStdString();
    }
    // Twenty characters are the record's limit, and fit.
    EXPECT_TRUE(read(QStringLiteral("明天下午3点 把这份季度报告交给财务部门的王经理签字确")).ok);
}

// What the preview says about the choices it made.
TEST(ReminderParser, NotesSayHowItWasRead) {
    // The notes are joined with '|' so a single contains() call can search all of them.
    const auto notes = [](const char* phrase) {
        return read(QString::fromUtf8(phrase)).notes.join(QLatin1Char('|'));
    };
    // 三点 reads as 15:00 under the 12-hour rule, and the note says which hour was chosen.
    EXPECT_TRUE(notes("三点 开会").contains(QStringLiteral("没说上下午，取接下来的15:00")));
    EXPECT_TRUE(notes("明天3点 开会").contains(QStringLiteral("1–6点按下午")));
    EXPECT_TRUE(notes("明天8点 开会").contains(QStringLiteral("7–12点按上午")));
    EXPECT_TRUE(notes("明天 开会").contains(QStringLiteral("没说钟点，按09:00")));
    EXPECT_TRUE(notes("早上7点 跑步").contains(QStringLiteral("已过，定在明天")));
    EXPECT_TRUE(notes("每周一 9点 周会").contains(QStringLiteral("第一次")));
}

TEST(ReminderTasks, RecordsAsTheEditorConfirmsThem) {
    const ParsedReminder weekly = read(QStringLiteral("每周一三五 7点 跑步"));
    // There is one record per listed weekday, in the order 1, 3, 5, and each record carries its
    // own first date.
    const std::vector<_RecordStruct> tasks = reminderTasks(weekly, kNow);
    ASSERT_EQ(tasks.size(), 3u);
    const int days[] = {1, 3, 5};
    // Monday 14th and Wednesday 16th, because this Wednesday's 07:00 has passed; Friday 11th is
    // the nearest.
    const QDate firsts[] = {QDate(2026, 12, 14), QDate(2026, 12, 16), QDate(2026, 12, 11)};
    for (size_t i = 0; i < 3; ++i) {
        const _RecordStruct& t = tasks[i];
        EXPECT_EQ(t.taskType, TaskText);
        EXPECT_EQ(t.speak, 1) << "spoken by default";
        EXPECT_EQ(t.triggerKind, TriggerClockTime);
        EXPECT_EQ(t.repeatKind, RepeatWeekly);
        EXPECT_EQ(t.weekday, days[i]);
        EXPECT_EQ(fieldText(t.timeText), QStringLiteral("07:00:00"));
        EXPECT_EQ(fieldText(t.dateText), formatShortDate(firsts[i]));
        EXPECT_EQ(fieldText(t.remindText), QStringLiteral("跑步"));
        EXPECT_EQ(t.graceMinutes, 5);
        EXPECT_EQ(t.fired, 0);
        // Each record is stamped with the moment it was read, here kNow.
        EXPECT_EQ(t.savedAt, toDateTimeValue(kNow));
    }

    const std::vector<_RecordStruct> once =
        reminderTasks(read(QStringLiteral("明天下午3点 开会")), kNow);
    ASSERT_EQ(once.size(), 1u);
    EXPECT_EQ(once[0].repeatKind, RepeatOnDate);
    EXPECT_EQ(fieldText(once[0].dateText), formatShortDate(QDate(2026, 12, 10)));
    EXPECT_EQ(fieldText(once[0].timeText), QStringLiteral("15:00:00"));

    const std::vector<_RecordStruct> shutdown =
        reminderTasks(read(QStringLiteral("晚上11点关机")), kNow);
    ASSERT_EQ(shutdown.size(), 1u);
    EXPECT_EQ(shutdown[0].taskType, TaskShutdown);
    // Shutdown records are not spoken and carry no text.
    EXPECT_EQ(shutdown[0].speak, 0);
    EXPECT_EQ(fieldText(shutdown[0].remindText), QString());

    // A refused reading gives no records at all.
    EXPECT_TRUE(reminderTasks(read(QStringLiteral("开会")), kNow).empty());
}

TEST(ReminderTasks, PreviewAsTheTaskListShowsIt) {
    EXPECT_EQ(reminderPreview(read(QStringLiteral("每周一 9点 周会")), kNow),
              QStringLiteral("每周一 09:00:00 · 周会"));
    EXPECT_EQ(reminderPreview(read(QStringLiteral("每周一三五 7点 跑步")), kNow),
              QStringLiteral("每周一、三、五 07:00:00 · 跑步"));
    EXPECT_EQ(reminderPreview(read(QStringLiteral("每天 8点 吃药")), kNow),
              QStringLiteral("每天 08:00:00 · 吃药"));
    EXPECT_EQ(reminderPreview(read(QStringLiteral("明天下午3点 开会")), kNow),
              formatShortDate(QDate(2026, 12, 10)) + QStringLiteral(" 15:00:00 · 开会"));
    EXPECT_EQ(reminderPreview(read(QStringLiteral("晚上11点关机")), kNow),
              formatShortDate(QDate(2026, 12, 9)) + QStringLiteral(" 23:00:00 · 关机"));
    EXPECT_EQ(reminderSchedule(read(QStringLiteral("每年农历八月十五 8点 赏月")), kNow),
              QStringLiteral("每年农历八月十五 08:00:00"));
    EXPECT_EQ(reminderPreview(read(QStringLiteral("25点 开会")), kNow),
              read(QStringLiteral("25点 开会")).error);
}

TEST(ReminderTasks, JsonLine) {
    const QJsonObject weekly =
        QJsonDocument::fromJson(reminderJson(read(QStringLiteral("每周一三五 7点 跑步")), kNow))
            .object();
    EXPECT_EQ(weekly.value(QStringLiteral("ok")).toBool(), true);
    EXPECT_EQ(weekly.value(QStringLiteral("kind")).toString(), QStringLiteral("text"));
    EXPECT_EQ(weekly.value(QStringLiteral("repeat")).toString(), QStringLiteral("weekly"));
    // The JSON date is the earliest of the three first occurrences, Friday the 11th, not Monday.
    EXPECT_EQ(weekly.value(QStringLiteral("date")).toString(), QStringLiteral("2026-12-11"));
    EXPECT_EQ(weekly.value(QStringLiteral("time")).toString(), QStringLiteral("07:00"));
    EXPECT_EQ(weekly.value(QStringLiteral("weekdays")).toArray(), QJsonArray({1, 3, 5}));
    EXPECT_EQ(weekly.value(QStringLiteral("text")).toString(), QStringLiteral("跑步"));
    // 2026-12-11 is 冬月初三.
    EXPECT_EQ(weekly.value(QStringLiteral("lunar")).toString(), QStringLiteral("冬月初三"));
    EXPECT_EQ(weekly.value(QStringLiteral("schedule")).toString(),
              QStringLiteral("每周一 07:00:00；每周三 07:00:00；每周五 07:00:00"));

    const QJsonObject lunar =
        QJsonDocument::fromJson(
            reminderJson(read(QStringLiteral("每年农历八月十五 8点 赏月")), kNow))
            .object();
    EXPECT_EQ(lunar.value(QStringLiteral("repeat")).toString(), QStringLiteral("lunar-yearly"));
    EXPECT_EQ(lunar.value(QStringLiteral("date")).toString(), QStringLiteral("2027-09-15"));
    EXPECT_EQ(lunar.value(QStringLiteral("lunar")).toString(), QStringLiteral("八月十五"));
    // The weekdays key is present only for weekly readings.
    EXPECT_FALSE(lunar.contains(QStringLiteral("weekdays")));

    const QByteArray refused = reminderJson(read(QStringLiteral("25点 开会")), kNow);
    // The refusal is serialized compactly, without newlines, so the whole JSON stays on one line.
    EXPECT_FALSE(refused.contains('\n'));
    const QJsonObject error = QJsonDocument::fromJson(refused).object();
    EXPECT_EQ(error.value(QStringLiteral("ok")).toBool(), false);
    EXPECT_TRUE(error.value(QStringLiteral("error")).toString().contains(QStringLiteral("25点")));
}

// The yearly lunar date goes into the record, which stands on its next occurrence.
TEST(ReminderTasks, LunarYearlyCarriesItsLunarDate) {
    const std::vector<_RecordStruct> tasks =
        reminderTasks(read(QStringLiteral("每年农历八月十五 8点 赏月")), kNow);
    ASSERT_EQ(tasks.size(), 1u);
    const _RecordStruct& t = tasks[0];
    EXPECT_EQ(t.triggerKind, TriggerClockTime);
    // The record repeats on a date, with the lunar rule carried inside it; dateText stands on the
    // next 八月十五, and scheduleText rebuilds the lunar wording from it.
    EXPECT_EQ(t.repeatKind, RepeatOnDate);
    EXPECT_EQ(LunarRepeat::of(t), (LunarRepeat{8, 15, false}));
    EXPECT_EQ(fieldText(t.dateText), formatShortDate(QDate(2027, 9, 15)));
    EXPECT_EQ(scheduleText(t), QStringLiteral("每年农历八月十五 08:00:00"));
    EXPECT_EQ(fieldText(t.remindText), QStringLiteral("赏月"));
}

TEST(AddReminder, AppendsWhatItUnderstoodAndSaysSo) {
    // A blank record goes in first, so the test can check that added records are appended after
    // existing ones.
    TaskRecords list;
    list.push_back(std::make_unique<_RecordStruct>());
    const _RecordStruct* first = list.front().get();

    const ReminderAnswer added =
        addReminder(list, QStringLiteral("每周一三五 7点 跑步"), kNow, kZone);
    EXPECT_EQ(added.outcome, ReminderAnswer::Added);
    // The one existing record plus one per weekday makes four.
    ASSERT_EQ(list.size(), 4u) << "one task per weekday, after the others";
    EXPECT_EQ(list.front().get(), first);
    EXPECT_EQ(list[1]->weekday, 1);
    EXPECT_EQ(list[3]->weekday, 5);
    EXPECT_TRUE(QJsonDocument::fromJson(added.json).object().value(QStringLiteral("ok")).toBool());

    const ReminderAnswer unclear = addReminder(list, QStringLiteral("25点 开会"), kNow, kZone);
    EXPECT_EQ(unclear.outcome, ReminderAnswer::NotUnderstood);
    // A refusal leaves the list untouched.
    EXPECT_EQ(list.size(), 4u);

    // Over the socket and back.
    for (const ReminderAnswer& a : {added, unclear, failedAnswer(QStringLiteral("密码不对"))}) {
        // Outcome and JSON must both survive the trip through answerLine and answerFromLine.
        const ReminderAnswer back = answerFromLine(answerLine(a));
        EXPECT_EQ(back.outcome, a.outcome);
        EXPECT_EQ(back.json, a.json);
    }
    // An older copy answers "unknown"; a line cut short says nothing.
    for (const char* line : {"unknown", "", "added", "refused"}) {
        const ReminderAnswer back = answerFromLine(line);
        EXPECT_EQ(back.outcome, ReminderAnswer::Failed) << line;
        // toBool(true) makes a missing "ok" key count as true, so this check also fails if the
        // parsed answer carries no "ok" at all.
        EXPECT_FALSE(
            QJsonDocument::fromJson(back.json).object().value(QStringLiteral("ok")).toBool(true));
    }
}
