#pragma once
// A reminder in one Chinese sentence ("明天下午3点 开会") read into the tasks it stands for.
// Plain logic: the moment and the zone come in as parameters, nothing reads the clock.

#include "app/Records.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QTimeZone>
#include <vector>

struct ParsedReminder {
    enum class Repeat { Once, Daily, Weekly, LunarYearly };

    bool ok = false;
    QString error; // what was not understood, in Chinese, when not ok
    int kind = TaskText;
    Repeat repeat = Repeat::Once;
    QDate date; // the first occurrence
    QTime time;
    QList<int> weekdays; // weekly: 0 Sunday .. 6 Saturday, in week order from Monday
    QString text;        // the reminder text; empty for a shutdown
    // The lunar month and day of a lunar yearly repeat.
    int lunarMonth = 0;
    int lunarDay = 0;
    bool lunarLeap = false;
    // How the sentence was read where it left a choice ("“三点”取接下来的15:00").
    QStringList notes;
};

class ReminderParser {
public:
    // now: the current moment; zone: the local zone whose wall clock the tasks follow.
    ReminderParser(const QDateTime& now, const QTimeZone& zone);

    ParsedReminder parse(const QString& sentence) const;

private:
    QDateTime now_; // wall clock of the zone
};

// The task records a reading stands for, as the task editor would have confirmed them at
// now: one per weekday of a weekly repeat. Empty when it was not understood.
std::vector<_RecordStruct> reminderTasks(const ParsedReminder& reminder, const QDateTime& now);
// Why reminderTasks gives nothing; empty when it gives tasks.
QString reminderStoreError(const ParsedReminder& reminder);

// When the tasks fire, as the task list shows them ("每周一 09:00:00"), several joined.
QString reminderSchedule(const ParsedReminder& reminder, const QDateTime& now);
// The line a preview shows: "每周一 09:00:00 · 周会", or the error.
QString reminderPreview(const ParsedReminder& reminder, const QDateTime& now);
// The reading as one line of JSON, as --parse and --remind print it.
QByteArray reminderJson(const ParsedReminder& reminder, const QDateTime& now);
// An error as the same kind of line.
QByteArray reminderErrorJson(const QString& error);
