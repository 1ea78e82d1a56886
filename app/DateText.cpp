#include "app/DateText.h"

#include <QLocale>
#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 24LL * 60 * 60 * 1000;
const QString kFallbackFormat = QStringLiteral("yyyy/MM/dd");

bool onlyDigitsAndSeparators(const QString& text) {
    for (QChar c : text) {
        if (c.isLetter())
            return false;
    }
    return true;
}
} // namespace

double toDateTimeValue(const QDateTime& wallClock) {
    const qint64 days = kEpoch.daysTo(wallClock.date());
    const double fraction = wallClock.time().msecsSinceStartOfDay() / double(kMsPerDay);
    // Before the epoch the fraction is stored with the day's sign, as date-time doubles do.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime fromDateTimeValue(double days) {
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        return QDateTime(kEpoch, QTime(0, 0), Qt::UTC);
    const double whole = std::trunc(days);
    const qint64 ms = std::llround(std::fabs(days - whole) * kMsPerDay);
    QDateTime t(kEpoch.addDays(static_cast<qint64>(whole)), QTime(0, 0), Qt::UTC);
    return t.addMSecs(ms);
}

QString shortDateFormat() {
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // A date with two-digit day and month shows the longest text the format can write.
    const QString sample = QLocale().toString(QDate(2026, 12, 28), format);
    if (sample.isEmpty() || sample.size() > 10 || !onlyDigitsAndSeparators(sample))
        return kFallbackFormat;
    return format;
}

QString formatShortDate(const QDate& date) {
    return QLocale().toString(date, shortDateFormat()).left(10);
}

std::optional<QDate> parseShortDate(const QString& text) {
    const QString format = shortDateFormat();
    QDate date = QLocale().toDate(text.trimmed(), format);
    // Two-digit years mean this century, not the 1900s Qt would pick.
    if (date.isValid() && !format.contains(QStringLiteral("yyyy")) && date.year() < 2000)
        date = date.addYears(100);
    if (!date.isValid())
        date = QDate::fromString(text.trimmed(), kFallbackFormat);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QDateTime naiveDateTime(const QDateTime& wallClock) {
    return QDateTime(wallClock.date(), wallClock.time(), Qt::UTC);
}
