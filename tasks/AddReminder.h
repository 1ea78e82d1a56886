#pragma once
// Adding what a sentence says to the task list, and the answer --remind prints.

#include "app/Records.h"
#include "tasks/ReminderParser.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <memory>
#include <vector>

using TaskRecords = std::vector<std::unique_ptr<_RecordStruct>>;

// Appends the reading's tasks at the end of the list, as a confirmed task list keeps added
// tasks. Nothing is added when the reading cannot be stored; the reason is in error then.
bool appendReminderTasks(TaskRecords& tasks, const ParsedReminder& reminder, const QDateTime& now,
                         QString* error = nullptr);

struct ReminderAnswer {
    enum Outcome { Added, NotUnderstood, Failed };
    Outcome outcome = Failed;
    QByteArray json; // one line of JSON, as --parse prints it
};

// Reads the sentence at now and adds its tasks to the list.
ReminderAnswer addReminder(TaskRecords& tasks, const QString& sentence, const QDateTime& now,
                           const QTimeZone& zone);
ReminderAnswer failedAnswer(const QString& error);

// The answer as it travels back over the command socket, and back again; an answer line
// that cannot be read is a failure.
QByteArray answerLine(const ReminderAnswer& answer);
ReminderAnswer answerFromLine(const QByteArray& line);
