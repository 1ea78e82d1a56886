// What a reading of a sentence becomes: task records, the task list's text, a line of JSON.

#include "tasks/ReminderParser.h"

#include "calendar/ChineseCalendar.h"
#include "tasks/ScheduleText.h"
#include "tasks/TaskEditing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
using Repeat = ParsedReminder::Repeat;
constexpr int kGraceMinutes = 5; // as a new task in the editor

// The word for the JSON "kind" field. Any kind other than sound, shutdown or program reads as
// "text".
const char* kindWord(int kind) {
    switch (kind) {
    case TaskSound:
        return "sound";
    case TaskShutdown:
        return "shutdown";
    case TaskProgram:
        return "program";
    default:
        return "text";
    }
}

// Once reaches the return after the switch, so it, and any value outside the four cases, read as
// "once".
const char* repeatWord(Repeat repeat) {
    switch (repeat) {
    case Repeat::Daily:
        return "daily";
    case Repeat::Weekly:
        return "weekly";
    case Repeat::LunarYearly:
        return "lunar-yearly";
    case Repeat::Once:
        break;
    }
    return "once";
}

// An empty string when the calendar has no lunar date for this one, for example an invalid date.
QString lunarText(const QDate& date) {
    const std::optional<LunarDate> lunar = ChineseCalendar::toLunar(date);
    return lunar ? ChineseCalendar::dateText(*lunar) : QString();
}
} // namespace

// One EditorChoice is filled from the reading and passed with a fresh record to confirmedTask. The
// weekly case reuses that choice and changes only its weekday and first date on each pass, so
// every other field is shared by all its rows.
std::vector<_RecordStruct> reminderTasks(const ParsedReminder& r, const QDateTime& now) {
    std::vector<_RecordStruct> tasks;
    if (!r.ok)
        return tasks;
    EditorChoice c;
    c.taskType = r.kind;
    // Only text reminders are spoken; sound, shutdown and program tasks get false.
    c.speak = r.kind == TaskText;
    c.remindText = r.text;
    c.clockTime = true;
    c.setTime = r.time;
    c.clockDate = r.date;
    // Qt counts Monday 1 .. Sunday 7; % 7 gives the task records' 0 Sunday .. 6 Saturday, e.g.
    // Sunday 7 % 7 = 0, Saturday stays 6.
    c.clockWeekday = r.date.dayOfWeek() % 7;
    c.graceMinutes = kGraceMinutes;
    switch (r.repeat) {
    case Repeat::Once:
        c.clockRepeat = RepeatOnDate;
        tasks.push_back(confirmedTask(_RecordStruct(), c, now));
        break;
    case Repeat::Daily:
        c.clockRepeat = RepeatDaily;
        tasks.push_back(confirmedTask(_RecordStruct(), c, now));
        break;
    case Repeat::Weekly:
        c.clockRepeat = RepeatWeekly;
        for (int weekday : r.weekdays) {
            // The first date is the weekday's first coming from the reading's first day on.
            c.clockWeekday = weekday;
            // This is reset on each pass because the loop below moved it forward for the previous
            // weekday.
            c.clockDate = r.date;
            // This takes at most six steps. Example: the reading starts on a Wednesday (3) and the
            // weekday is Monday (1); it steps through Thursday to Sunday and stops five days on,
            // at the next Monday.
            while (c.clockDate.dayOfWeek() % 7 != weekday)
                c.clockDate = c.clockDate.addDays(1);
            tasks.push_back(confirmedTask(_RecordStruct(), c, now));
        }
        break;
    case Repeat::LunarYearly:
        // A task on its next date that carries the lunar date on to the following years.
        c.clockRepeat = RepeatOnDate;
        // Only this case sets c.lunar; the other repeats leave it as the choice's default.
        c.lunar = LunarRepeat{r.lunarMonth, r.lunarDay, r.lunarLeap};
        tasks.push_back(confirmedTask(_RecordStruct(), c, now));
        break;
    }
    return tasks;
}

QString reminderStoreError(const ParsedReminder& r) {
    return r.ok ? QString() : r.error;
}

QString reminderSchedule(const ParsedReminder& r, const QDateTime& now) {
    QStringList texts;
    // The text comes from the records themselves, so it matches what the task list will show; a
    // reading that is not ok has no tasks and gives an empty string.
    for (const _RecordStruct& task : reminderTasks(r, now))
        texts << rowScheduleText(task);
    // A weekly reading gives one part per weekday, in the order of r.weekdays.
    return texts.join(QStringLiteral("；"));
}

QString reminderPreview(const ParsedReminder& r, const QDateTime& now) {
    if (!r.ok)
        return r.error;
    // A shutdown has no text of its own, so the preview names it.
    const QString what = r.kind == TaskShutdown ? QStringLiteral("关机") : r.text;
    QString when = reminderSchedule(r, now);
    // A single weekday keeps the row text from reminderSchedule. Several are merged into one line,
    // and the seconds are written as 00 to match the row format.
    if (r.repeat == Repeat::Weekly && r.weekdays.size() > 1) {
        // One line for the rows the weekdays become: "每周一、三、五 07:00:00".
        QStringList days;
        for (int d : r.weekdays)
            days << weekdayChar(d);
        when =
            QStringLiteral("每周%1 %2")
                .arg(days.join(QStringLiteral("、")), r.time.toString(QStringLiteral("HH:mm:00")));
    }
    return when + QStringLiteral(" · ") + what;
}

QByteArray reminderJson(const ParsedReminder& r, const QDateTime& now) {
    if (!r.ok)
        return reminderErrorJson(r.error);
    QJsonObject o;
    o.insert(QStringLiteral("ok"), true);
    o.insert(QStringLiteral("kind"), QLatin1String(kindWord(r.kind)));
    o.insert(QStringLiteral("repeat"), QLatin1String(repeatWord(r.repeat)));
    // The first occurrence, not a day of the repeat; for weekly readings the "weekdays" array
    // gives the rest.
    o.insert(QStringLiteral("date"), r.date.toString(QStringLiteral("yyyy-MM-dd")));
    o.insert(QStringLiteral("time"), r.time.toString(QStringLiteral("HH:mm")));
    if (r.repeat == Repeat::Weekly) {
        QJsonArray days;
        for (int d : r.weekdays)
            days.append(d);
        o.insert(QStringLiteral("weekdays"), days);
    }
    o.insert(QStringLiteral("text"), r.text);
    // This is present for every reading, and empty when the date has no lunar conversion.
    o.insert(QStringLiteral("lunar"), lunarText(r.date));
    o.insert(QStringLiteral("schedule"), reminderSchedule(r, now));
    o.insert(QStringLiteral("notes"), r.notes.join(QStringLiteral("；")));
    // Compact output has no line breaks, so each reading is exactly one printed line.
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray reminderErrorJson(const QString& error) {
    QJsonObject o;
    o.insert(QStringLiteral("ok"), false);
    o.insert(QStringLiteral("error"), error);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
