/*
 * Spells out as one line of text when a task record fires, with helpers for weekday characters and
 * for a minute count as days, hours and minutes. scheduleText branches first on the trigger kind
 * (clock time or running time), then on the repeat kind, and gives an empty string for any kind it
 * does not handle.
 */
#include "tasks/ScheduleText.h"

#include "tasks/LunarRepeat.h"

QString weekdayChar(int weekday) {
    // Index 0 is Sunday, so the characters follow the 0 Sunday .. 6 Saturday numbering of the task
    // records.
    static const char16_t days[] = u"日一二三四五六";
    if (weekday < 0 || weekday > 6)
        return QString();
    return QString(QChar(days[weekday]));
}

QString span(qint64 minutes) {
    // Example: 1500 minutes gives d = 1, h = (1500 % 1440) / 60 = 1 and n = 0, so "1天,1小时,0分".
    // Each larger unit shows only when it is nonzero, but once shown, every smaller unit follows
    // it, even at zero.
    const qint64 d = minutes / 1440, h = (minutes % 1440) / 60, n = minutes % 60;
    if (d > 0)
        return QStringLiteral("%1天,%2小时,%3分").arg(d).arg(h).arg(n);
    if (h > 0)
        return QStringLiteral("%1小时,%2分").arg(h).arg(n);
    return QStringLiteral("%1分").arg(n);
}

QString scheduleText(const _RecordStruct& task) {
    const QString time = fieldText(task.timeText);
    const QString date = fieldText(task.dateText);
    // This is built up front for both branches; a weekday outside 0..6 gives an empty character,
    // so the text reads "每周 ".
    const QString weekly = QStringLiteral("每周") + weekdayChar(task.weekday) + QLatin1Char(' ');
    if (task.triggerKind == TriggerClockTime) {
        switch (task.repeatKind) {
        case RepeatDaily:
            return QStringLiteral("每天 ") + time;
        case RepeatWeekly:
            return weekly + time;
        case RepeatOnDate:
            // The date text of a lunar yearly task is only its next occurrence.
            if (const std::optional<LunarRepeat> lunar = LunarRepeat::of(task))
                return QStringLiteral("每年") + lunar->text() + QLatin1Char(' ') + time;
            return date + QLatin1Char(' ') + time;
        default:
            return QString();
        }
    }
    // Any trigger kind other than clock time or running time has no schedule text.
    if (task.triggerKind != TriggerRunTime)
        return QString();
    // Every running-time line ends with the grace minutes, even the accumulating one.
    const QString validity = QStringLiteral(" 有效范围：%1分钟").arg(task.graceMinutes);
    const QString minutes = QString::number(task.runMinutes) + QStringLiteral("分钟") + validity;
    // A date run into a time ("2026/12/1216:23:00") reads as a wrong date.
    const QString dateTime = date + QLatin1Char(' ') + time;
    switch (task.repeatKind) {
    case RepeatDaily:
        return QStringLiteral("每天 ") + minutes;
    case RepeatWeekly:
        return weekly + minutes;
    case RepeatOnDate:
        return dateTime + QLatin1Char(' ') + minutes;
    // The accumulating kind shows its start moment, then the same run minutes a second time,
    // spelled out by span, e.g. 90 minutes as "1小时,30分".
    case RepeatForever:
        return QStringLiteral("从") + dateTime + QStringLiteral("累积计时:") +
               span(task.runMinutes) + validity;
    default:
        return QString();
    }
}
