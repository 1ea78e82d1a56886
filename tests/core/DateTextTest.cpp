/*
 * Tests the date text and number helpers. The short date is written in the default locale's
 * numeric form, or as yyyy/MM/dd when that form uses month names, and is read back under any
 * locale. Unreadable text gives no date. Date-time values count days from 1899-12-30, with the
 * time of day as a fraction, and any stored double converts to a valid date.
 */
#include "app/DateText.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {
// Sets the default locale for one scope and restores the C locale at its end, so no case leaks
// into the next.
struct LocaleGuard {
    explicit LocaleGuard(const QLocale& l) { QLocale::setDefault(l); }
    ~LocaleGuard() { QLocale::setDefault(QLocale::c()); }
};
} // namespace

TEST(DateText, ShortFormatOfTheLocaleOrTheFallback) {
    const struct {
        const char* locale;
        const char* written;
    } cases[] = {
        {"C", "2026/12/01"},  // a format with month names falls back
        {"en_US", "12/1/26"}, // digits and separators: the locale's own
        {"de_DE", "01.12.26"},
        {"zh_CN", "2026/12/1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        LocaleGuard guard{QLocale(QString::fromLatin1(c.locale))};
        const QDate date(2026, 12, 1);
        const QString text = formatShortDate(date);
        EXPECT_EQ(text, QString::fromLatin1(c.written));
        // Ten characters is the width of a task record's date field in config.bin.
        EXPECT_LE(text.size(), 10);
        // A two-digit year such as 26 is read as 2026.
        EXPECT_EQ(parseShortDate(text), date) << "a two-digit year means this century";
        // Dates written in the fallback format are read under any locale.
        EXPECT_EQ(parseShortDate(QStringLiteral("2026/12/01")), date);
    }
}

TEST(DateText, UnreadableDatesAreNothing) {
    LocaleGuard guard{QLocale::c()};
    for (const char* text : {"", "2026/02/30", "31.02.xx", "yesterday", "\xe4\xbb\x8a\xe5\xa4\xa9"})
        EXPECT_FALSE(parseShortDate(QString::fromUtf8(text)).has_value()) << text;
}

TEST(DateText, DateTimeValuesCountDaysFrom1899) {
    const struct {
        QDateTime t;
        double value;
    } cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1900, 1, 1), QTime(12, 0)), 2.5},
        {QDateTime(QDate(2026, 12, 11), QTime(18, 0)), 46367.75},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(toDateTimeValue(c.t), c.value);
        EXPECT_EQ(fromDateTimeValue(c.value), naiveDateTime(c.t));
    }
    // Nonsense stored in a record never throws or loops.
    EXPECT_TRUE(fromDateTimeValue(std::numeric_limits<double>::quiet_NaN()).isValid());
    EXPECT_TRUE(fromDateTimeValue(1e300).isValid());
}
