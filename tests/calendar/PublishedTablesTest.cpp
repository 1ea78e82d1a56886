// Every covered day against two published tables that nobody here wrote: python3-lunardate
// and liblunar-date. Where the tables disagree with each other the day is listed and ours
// must agree with one of them; where both disagree with ours, the month must be one the
// calendars China issued at the time confirm ours for. Anything else fails.

#include "calendar/ChineseCalendar.h"

#include <QMap>
#include <QProcess>
#include <gtest/gtest.h>

#include <cstdio>

namespace {
QString show(const LunarDate& l) {
    return QStringLiteral("%1-%2%3-%4")
        .arg(l.year)
        .arg(l.leap ? QStringLiteral("闰") : QString())
        .arg(l.month)
        .arg(l.day);
}

std::optional<LunarDate> readLunar(const QString& text) {
    const QStringList f = text.split(QLatin1Char(' '));
    if (f.size() != 4)
        return std::nullopt;
    return LunarDate{f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3] == QLatin1String("1")};
}

// Months in which both tables (they share their origin) are a day off from the calendars
// China issued at the time: the almanacs of the Purple Mountain Observatory and the Republic's
// calendars, as Yuk Tung Liu's tables from the DE441 ephemeris and lunar-javascript also give.
struct ConfirmedMonth {
    const char* firstDay; // the official 初一
    LunarDate lunar;
};
constexpr ConfirmedMonth kConfirmedMonths[] = {
    {"1933-07-23", {1933, 6, 1, false}},  // new moon 00:03 Beijing time; the tables took 07-22
    {"1954-11-25", {1954, 11, 1, false}}, // new moon 20:30; the tables say 11-26
    {"1956-12-02", {1956, 11, 1, false}}, // new moon 16:12; the tables say 12-03
    {"1978-09-03", {1978, 8, 1, false}},  // new moon 00:08; the tables took 09-02
};

QDate isoDay(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

const ConfirmedMonth* confirmedMonthOf(const QDate& date) {
    for (const ConfirmedMonth& m : kConfirmedMonths) {
        const QDate first = isoDay(m.firstDay);
        if (date >= first.addDays(-1) && date < first.addDays(30))
            return &m;
    }
    return nullptr;
}
} // namespace

TEST(PublishedTables, EveryCoveredDayAgrees) {
    const QDate first = ChineseCalendar::firstDay();
    const QDate last = ChineseCalendar::lastDay();
    QProcess dump;
    dump.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(TIKKO_SOURCE_DIR "/tests/calendar/published-tables.py"),
                first.toString(Qt::ISODate), last.toString(Qt::ISODate)});
    ASSERT_TRUE(dump.waitForFinished(240000));
    ASSERT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(dump.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), first.daysTo(last) + 1);

    int agreed = 0, tablesDiffer = 0, confirmed = 0, wrong = 0;
    int oursLikeLunardate = 0, oursLikeLiblunar = 0;
    QMap<QString, int> confirmedDays;
    QString listed; // each run of days where the tables differ: its first day and length
    QDate runEnd;
    int runLength = 0;
    const auto closeRun = [&] {
        if (runLength)
            listed += QStringLiteral("  (%1 days to %2)\n")
                          .arg(runLength)
                          .arg(runEnd.toString(Qt::ISODate));
        runLength = 0;
    };
    for (const QString& line : lines) {
        const QStringList f = line.split(QLatin1Char('\t'));
        ASSERT_EQ(f.size(), 3) << line.toStdString();
        const QDate date = QDate::fromString(f[0], Qt::ISODate);
        const std::optional<LunarDate> a = readLunar(f[1]);
        const std::optional<LunarDate> b = readLunar(f[2]);
        const std::optional<LunarDate> ours = ChineseCalendar::toLunar(date);
        ASSERT_TRUE(a && b && ours) << line.toStdString();
        const QString row = QStringLiteral("%1  ours %2  python3-lunardate %3  liblunar-date %4\n")
                                .arg(f[0], show(*ours), show(*a), show(*b));
        if (*ours == *a && *ours == *b) {
            closeRun();
            ++agreed;
        } else if (*a != *b) {
            ++tablesDiffer;
            if (!runLength)
                listed += QStringLiteral("tables differ from ") + row.trimmed();
            ++runLength;
            runEnd = date;
            if (*ours == *a)
                ++oursLikeLunardate;
            else if (*ours == *b)
                ++oursLikeLiblunar;
            else
                ADD_FAILURE() << "ours agrees with neither table: " << row.toStdString();
        } else if (const ConfirmedMonth* m = confirmedMonthOf(date)) {
            closeRun();
            ++confirmed;
            ++confirmedDays[QString::fromLatin1(m->firstDay)];
        } else {
            closeRun();
            ++wrong;
            if (wrong <= 20)
                ADD_FAILURE() << "both tables differ from ours: " << row.toStdString();
        }
    }
    closeRun();
    for (const ConfirmedMonth& m : kConfirmedMonths)
        EXPECT_EQ(ChineseCalendar::toSolar(m.lunar), isoDay(m.firstDay)) << m.firstDay;

    std::printf("%s", listed.toUtf8().constData());
    for (auto it = confirmedDays.cbegin(); it != confirmedDays.cend(); ++it)
        std::printf(
            "both tables a day off, the calendar of the time as ours: the month of %s, %d days\n",
            qPrintable(it.key()), it.value());
    std::printf("%lld days from %s to %s: %d agree with both tables; %d where the tables differ "
                "(ours as python3-lunardate on %d, as liblunar-date on %d); %d in the %d months "
                "where the issued calendars confirm ours; %d other disagreements\n",
                static_cast<long long>(lines.size()), qPrintable(first.toString(Qt::ISODate)),
                qPrintable(last.toString(Qt::ISODate)), agreed, tablesDiffer, oursLikeLunardate,
                oursLikeLiblunar, confirmed, int(std::size(kConfirmedMonths)), wrong);
    EXPECT_EQ(wrong, 0);
}
