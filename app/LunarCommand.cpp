/*
 * Answers the --lunar command: each date string is parsed, converted with ChineseCalendar and
 * appended to out as one tab-separated line, while each bad date adds a line to errors and sets
 * exitCode to 2 without stopping the dates after it.
 */
#include "app/LunarCommand.h"

#include "calendar/ChineseCalendar.h"

#include <QRegularExpression>
#include <optional>

namespace {
// Null when the text is no date at all; invalid when it names a day no month has.
std::optional<QDate> readDate(const QString& text) {
    // Any four-digit year and one- or two-digit month and day match, so "2027-2-30" gets through
    // here and only fails as an invalid QDate.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}
} // namespace

LunarReport lunarReport(const QStringList& dates, const QDate& today) {
    LunarReport report;
    const QStringList asked =
        dates.isEmpty() ? QStringList{today.toString(QStringLiteral("yyyy-MM-dd"))} : dates;
    for (const QString& text : asked) {
        const std::optional<QDate> read = readDate(text);
        // A string that matched but names an impossible day gets "没有这一天"; one that did not match
        // at all gets the format hint.
        if (!read || !read->isValid()) {
            report.errors +=
                (read ? QStringLiteral("没有这一天: %1\n")
                      : QStringLiteral("无法识别的日期: %1 (请写成 YYYY-MM-DD, 如 2027-02-06)\n"))
                    .arg(text);
            report.exitCode = 2;
            continue;
        }
        const QDate date = *read;
        const std::optional<LunarDate> lunar = ChineseCalendar::toLunar(date);
        if (!lunar) {
            report.errors += QStringLiteral("日期超出农历范围: %1 (可查 %2 至 %3)\n")
                                 .arg(text, ChineseCalendar::firstDay().toString(Qt::ISODate),
                                      ChineseCalendar::lastDay().toString(Qt::ISODate));
            report.exitCode = 2;
            continue;
        }
        report.out +=
            QStringList{text, ChineseCalendar::yearName(lunar->year),
                        ChineseCalendar::dateText(*lunar), ChineseCalendar::solarTerm(date),
                        ChineseCalendar::festivals(date).join(QLatin1Char(' '))}
                .join(QLatin1Char('\t')) +
            QLatin1Char('\n');
    }
    return report;
}
