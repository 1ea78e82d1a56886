#include "tasks/Scheduler.h"

#include "app/DateText.h"

#include <QFileInfo>
#include <QProcess>

namespace {
constexpr qint64 kMsPerMinute = 60 * 1000;

bool dayMatches(const _RecordStruct& task, const QDate& today) {
    switch (task.repeatKind) {
    case RepeatDaily:
        return true;
    case RepeatWeekly:
        return today.dayOfWeek() % 7 == task.weekday; // Qt: Monday 1 .. Sunday 7
    case RepeatOnDate:
        return taskDate(task) == today;
    case RepeatForever:
        return task.triggerKind == TriggerRunTime;
    default:
        return false;
    }
}
} // namespace

std::optional<QDate> taskDate(const _RecordStruct& task) {
    const QString text = fieldText(task.dateText).trimmed();
    if (task.triggerKind == TriggerRunTime) {
        const QDate written = QDate::fromString(text, QStringLiteral("yyyy/MM/dd"));
        if (written.isValid())
            return written;
    }
    return parseShortDate(text);
}

double accumulatedMinutes(const _RecordStruct& task, const QDateTime& now) {
    return (toDateTimeValue(now) - task.countBase + task.runTime) * 24 * 60;
}

bool IsTaskDue(const _RecordStruct& task, const QDateTime& now) {
    if (task.triggerKind != TriggerClockTime && task.triggerKind != TriggerRunTime)
        return false;
    if (!dayMatches(task, now.date()))
        return false;
    const qint64 grace = task.graceMinutes;
    if (task.triggerKind == TriggerClockTime) {
        const QTime set =
            QTime::fromString(fieldText(task.timeText).trimmed(), QStringLiteral("hh:mm:ss"));
        if (!set.isValid())
            return false;
        // The window ends with the day: it never wraps past midnight.
        const qint64 start = set.msecsSinceStartOfDay();
        const qint64 t = now.time().msecsSinceStartOfDay();
        return start <= t && t <= start + grace * kMsPerMinute;
    }
    const double a = accumulatedMinutes(task, now);
    const double r = task.runMinutes;
    return r <= a && a - r <= double(grace);
}

bool RunSchedulerTick(const std::vector<std::unique_ptr<_RecordStruct>>& tasks,
                      const QDateTime& now, const TaskActions& actions) {
    const QString today = formatShortDate(now.date());
    for (size_t i = 0; i < tasks.size(); ++i) {
        _RecordStruct& task = *tasks[i];
        if (task.triggerKind == TriggerClockTime &&
            parseShortDate(fieldText(task.lastDate)) != now.date()) {
            task.fired = 0;
            setFieldText(task.lastDate, today);
        }
        if (task.fired != 0 || !IsTaskDue(task, now))
            continue;
        switch (task.taskType) {
        case TaskSound:
        case TaskText:
            task.fired = 1;
            actions.openReminder(task);
            break;
        case TaskShutdown:
            task.fired = 1;
            actions.shutdownComputer();
            return true;
        case TaskProgram:
            // A missing program is tried again on every tick of its window.
            if (actions.programExists(fieldText(task.programPath))) {
                task.fired = 1;
                actions.startProgram(task);
            }
            break;
        default:
            break;
        }
    }
    return false;
}

int msUntilNextTick(const QTime& now) {
    constexpr int kHalfMinute = 30 * 1000;
    constexpr int kLate = 100; // just after the second has turned
    const int intoHalf = now.msecsSinceStartOfDay() % kHalfMinute;
    return kHalfMinute - intoHalf + kLate;
}

bool ShutdownComputer() {
    QString folder = qEnvironmentVariable("TIKKO_SYSTEM_DIR");
    if (folder.isEmpty())
        folder = QStringLiteral("/sbin");
    const QString command = folder + QStringLiteral("/shutdown");
    if (!QFileInfo(command).isExecutable())
        return false;
    return QProcess::startDetached(command, {QStringLiteral("-P"), QStringLiteral("+1"),
                                             QStringLiteral("程序退出，并在60秒后执行关机。")});
}

QStringList splitArguments(const QString& text) {
    QStringList args;
    QString current;
    bool inWord = false;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quote == QLatin1Char('\'')) {
            if (c == quote)
                quote = QChar();
            else
                current += c;
        } else if (quote == QLatin1Char('"')) {
            if (c == quote) {
                quote = QChar();
            } else if (c == QLatin1Char('\\') && i + 1 < text.size() &&
                       QStringLiteral("\"\\$`").contains(text.at(i + 1))) {
                current += text.at(++i);
            } else {
                current += c;
            }
        } else if (c.isSpace()) {
            if (inWord)
                args << current;
            current.clear();
            inWord = false;
        } else {
            inWord = true;
            if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
                quote = c;
            else if (c == QLatin1Char('\\') && i + 1 < text.size())
                current += text.at(++i);
            else
                current += c;
        }
    }
    if (inWord)
        args << current;
    return args;
}

bool StartTaskProgram(const _RecordStruct& task) {
    // X11 has no way to ask for the window state of another program: run mode is not used.
    return QProcess::startDetached(fieldText(task.programPath),
                                   splitArguments(fieldText(task.programArgs)));
}
