/*
 * Decides on the wall clock of a zone when task records are due, and carries out one scheduler
 * tick over the list. clockWindow gives a clock-time task's window on a day: a set time that a
 * spring-forward gap skips is moved to the gap's end, and the grace is capped at midnight.
 * dayMatches and taskDate pick the days, and IsTaskDue joins them with the running-time test on
 * accumulated minutes. RunSchedulerTick keeps fired and lastDate in step with the day before
 * firing due tasks through the TaskActions callbacks. FindMissedTasks looks back up to a week for
 * windows that passed between two moments, and MoveMissedLunarTasks moves the lunar ones on.
 */
#include "tasks/Scheduler.h"

#include "app/DateText.h"
#include "tasks/LunarRepeat.h"

#include <QFileInfo>
#include <QProcess>

namespace {
constexpr qint64 kMsPerMinute = 60 * 1000;

// The wall time at which the zone's clock goes on after a gap that holds set on day, or set
// itself when the day skips nothing there.
QTime outOfGap(const QDate& day, const QTime& set, const QTimeZone& zone) {
    // A zone without transitions never skips wall times, so the set time stands.
    if (!zone.isValid() || !zone.hasTransitions())
        return set;
    // The wall time is held as if it were UTC; adding an offset to a transition's UTC instant then
    // gives a wall time comparable with it.
    const QDateTime wanted(day, set, Qt::UTC);
    // Transitions whose wall times may touch the day, whatever the zone's offset.
    const QDateTime from = wanted.addSecs(-2 * 24 * 3600);
    for (const QTimeZone::OffsetData& t : zone.transitions(from, from.addSecs(4 * 24 * 3600))) {
        // The offset in force one second before the change.
        const int before = zone.offsetFromUtc(t.atUtc.addSecs(-1));
        if (t.offsetFromUtc <= before)
            continue; // an overlap repeats wall times, it skips none
        const QDateTime at(t.atUtc.date(), t.atUtc.time(), Qt::UTC);
        // Wall clock at the transition before and after the change. Example: offset +1h to +2h at
        // 01:00 UTC gives a gap from 02:00 to 03:00; a set time of 02:30 becomes 03:00.
        const QDateTime gapStart = at.addSecs(before);
        const QDateTime gapEnd = at.addSecs(t.offsetFromUtc);
        if (gapStart <= wanted && wanted < gapEnd)
            return gapEnd.date() == day ? gapEnd.time() : QTime(23, 59, 59, 999);
    }
    return set;
}

// Fired: a lunar yearly task waits for next year's day at once, so that a file written now
// holds it.
void markFired(_RecordStruct& task, const QDate& today) {
    task.fired = 1;
    // Searching from tomorrow means the occurrence that just fired is not picked again.
    moveToNextLunarDate(task, today.addDays(1));
}

bool dayMatches(const _RecordStruct& task, const QDate& today) {
    switch (task.repeatKind) {
    case RepeatDaily:
        return true;
    case RepeatWeekly:
        return today.dayOfWeek() % 7 == task.weekday; // Qt: Monday 1 .. Sunday 7
    case RepeatOnDate:
        return taskDate(task) == today;
    case RepeatForever:
        // Forever repeats match every day, but only for running-time tasks.
        return task.triggerKind == TriggerRunTime;
    default:
        return false;
    }
}
} // namespace

std::optional<ClockWindow> clockWindow(const _RecordStruct& task, const QDate& day,
                                       const QTimeZone& zone) {
    // After trimming, the text must read as hh:mm:ss; anything else gives no window, so the task
    // is never due and never missed.
    const QTime set =
        QTime::fromString(fieldText(task.timeText).trimmed(), QStringLiteral("hh:mm:ss"));
    if (!set.isValid())
        return std::nullopt;
    ClockWindow window;
    window.start = outOfGap(day, set, zone);
    // The window ends with the day: it never wraps past midnight.
    const qint64 end = std::min<qint64>(window.start.msecsSinceStartOfDay() +
                                            qint64(task.graceMinutes) * kMsPerMinute,
                                        24 * 3600 * 1000 - 1);
    // A negative grace near midnight could give a negative sum; it is clamped to 0 so the QTime
    // stays valid. IsTaskDue and FindMissedTasks reject negative grace anyway.
    window.end = QTime::fromMSecsSinceStartOfDay(int(std::max<qint64>(end, 0)));
    return window;
}

std::optional<QDate> taskDate(const _RecordStruct& task) {
    const QString text = fieldText(task.dateText).trimmed();
    // Running-time tasks try yyyy/MM/dd first and fall back to the short date; clock-time tasks go
    // straight to the short date.
    if (task.triggerKind == TriggerRunTime) {
        const QDate written = QDate::fromString(text, QStringLiteral("yyyy/MM/dd"));
        if (written.isValid())
            return written;
    }
    return parseShortDate(text);
}

double accumulatedMinutes(const _RecordStruct& task, const QDateTime& now) {
    // The factor 24*60 turns a value counted in days into minutes: half a day since countBase with
    // runTime 0 gives 720.
    return (toDateTimeValue(now) - task.countBase + task.runTime) * 24 * 60;
}

bool IsTaskDue(const _RecordStruct& task, const QDateTime& now) {
    if (task.triggerKind != TriggerClockTime && task.triggerKind != TriggerRunTime)
        return false;
    if (!dayMatches(task, now.date()))
        return false;
    const qint64 grace = task.graceMinutes;
    if (task.triggerKind == TriggerClockTime) {
        const std::optional<ClockWindow> window = clockWindow(task, now.date(), now.timeZone());
        if (!window)
            return false;
        const QTime t = now.time();
        // A negative grace leaves no window at all.
        return grace >= 0 && window->start <= t && t <= window->end;
    }
    const double a = accumulatedMinutes(task, now);
    const double r = task.runMinutes;
    // Due from the moment the target is reached until grace minutes past it. Example: runMinutes
    // 60 and grace 5 make it due for 60 <= a <= 65.
    return r <= a && a - r <= double(grace);
}

std::vector<MissedTask> FindMissedTasks(const std::vector<std::unique_ptr<_RecordStruct>>& tasks,
                                        const QDateTime& since, const QDateTime& now) {
    std::vector<MissedTask> missed;
    // An invalid since, or one not before now, gives no missed tasks.
    if (!since.isValid() || since >= now)
        return missed;
    const QTimeZone zone = now.timeZone();
    // since is moved onto now's zone, so its day compares with wall-clock days.
    const QDate first = since.toTimeZone(zone).date();
    // Daily and weekly tasks have their latest window within the last week.
    const QDate last = now.date();
    // No further back than since's day, and at most seven days before today.
    const QDate earliest = std::max(first, last.addDays(-7));
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        const _RecordStruct& task = *tasks[i];
        // A negative grace gives no window, so such a task can never be missed.
        if (task.triggerKind != TriggerClockTime || task.graceMinutes < 0)
            continue;
        std::vector<QDate> days;
        if (task.repeatKind == RepeatOnDate) {
            // An on-date task has only its own date, and only when that date is not before since's
            // day.
            if (const std::optional<QDate> date = taskDate(task); date && *date >= first)
                days.push_back(*date);
        } else {
            // Newest day first, so the first window found is the latest one; the break below keeps
            // only that one.
            for (QDate d = last; d >= earliest; d = d.addDays(-1))
                days.push_back(d);
        }
        for (const QDate& day : days) {
            if (!dayMatches(task, day))
                continue;
            // fired only counts for the day stamped in lastDate.
            if (task.fired != 0 && parseShortDate(fieldText(task.lastDate)) == day)
                continue;
            const std::optional<ClockWindow> window = clockWindow(task, day, zone);
            if (!window)
                break;
            const QDateTime start(day, window->start, zone);
            const QDateTime end(day, window->end, zone);
            // The whole window must lie strictly between since and now; a window still open at now
            // is left to the tick.
            if (since < start && end < now) {
                missed.push_back({i, start});
                break;
            }
        }
    }
    return missed;
}

bool RunSchedulerTick(const std::vector<std::unique_ptr<_RecordStruct>>& tasks,
                      const QDateTime& now, const TaskActions& actions) {
    const QString today = formatShortDate(now.date());
    for (size_t i = 0; i < tasks.size(); ++i) {
        _RecordStruct& task = *tasks[i];
        // On a new day the flag is cleared and today is stamped, so fired always refers to the day
        // in lastDate.
        if (task.triggerKind == TriggerClockTime &&
            parseShortDate(fieldText(task.lastDate)) != now.date()) {
            task.fired = 0;
            setFieldText(task.lastDate, today);
        }
        // A lunar yearly task whose day went by unwatched is not left behind as a one-off.
        if (const std::optional<QDate> date = taskDate(task); date && *date < now.date())
            moveToNextLunarDate(task, now.date());
        if (task.fired != 0 || !IsTaskDue(task, now))
            continue;
        switch (task.taskType) {
        case TaskSound:
        case TaskText:
            // The task is marked before its action runs, so the record already shows it fired.
            markFired(task, now.date());
            actions.openReminder(task);
            break;
        case TaskShutdown:
            markFired(task, now.date());
            actions.shutdownComputer();
            // Returning here skips the remaining tasks in this tick, since the program is about to
            // end.
            return true;
        case TaskProgram:
            // A missing program is tried again on every tick of its window.
            if (actions.programExists(fieldText(task.programPath))) {
                markFired(task, now.date());
                actions.startProgram(task);
            }
            break;
        default:
            break;
        }
    }
    return false;
}

void MoveMissedLunarTasks(const std::vector<std::unique_ptr<_RecordStruct>>& tasks,
                          const std::vector<MissedTask>& missed, const QDate& today) {
    for (const MissedTask& m : missed) {
        if (m.index < tasks.size())
            moveToNextLunarDate(*tasks[m.index], std::max(m.due.date().addDays(1), today));
    }
}

void RunTaskLate(const _RecordStruct& task, const TaskActions& actions) {
    // Shutdown tasks fall to default and do nothing here.
    switch (task.taskType) {
    case TaskSound:
    case TaskText:
        actions.openReminder(task);
        break;
    case TaskProgram:
        if (actions.programExists(fieldText(task.programPath)))
            actions.startProgram(task);
        break;
    default:
        break;
    }
}

int msUntilNextTick(const QTime& now) {
    constexpr int kHalfMinute = 30 * 1000;
    constexpr int kLate = 100; // just after the second has turned
    // Example: at 10:00:17.250, intoHalf is 17,250, so the wait is 30,000 - 17,250 + 100 = 12,850
    // ms, landing at 10:00:30.100.
    const int intoHalf = now.msecsSinceStartOfDay() % kHalfMinute;
    return kHalfMinute - intoHalf + kLate;
}

bool ShutdownComputer() {
    // An unset or empty variable falls back to /sbin.
    QString folder = qEnvironmentVariable("TIKKO_SYSTEM_DIR");
    if (folder.isEmpty())
        folder = QStringLiteral("/sbin");
    const QString command = folder + QStringLiteral("/shutdown");
    // Without an executable file at that path nothing is started and false is returned.
    if (!QFileInfo(command).isExecutable())
        return false;
    return QProcess::startDetached(command, {QStringLiteral("-P"), QStringLiteral("+1"),
                                             QStringLiteral("程序退出，并在60秒后执行关机。")});
}

// quote holds the open quote character, or a null QChar outside quotes. inWord is what lets a
// quoted empty text such as '' still yield an empty argument.
QStringList splitArguments(const QString& text) {
    QStringList args;
    QString current;
    bool inWord = false;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Inside single quotes every character is kept as it is until the closing quote.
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
            // An opening quote starts a word even if nothing follows inside it.
            if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
                quote = c;
            else if (c == QLatin1Char('\\') && i + 1 < text.size())
                current += text.at(++i);
            else
                current += c;
        }
    }
    // Text left in an unclosed quote still becomes the last argument.
    if (inWord)
        args << current;
    return args;
}

bool StartTaskProgram(const _RecordStruct& task) {
    // X11 has no way to ask for the window state of another program: run mode is not used.
    return QProcess::startDetached(fieldText(task.programPath),
                                   splitArguments(fieldText(task.programArgs)));
}
