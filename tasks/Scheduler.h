#pragma once
// When tasks are due, and what one scheduler tick does with them.

#include "app/Records.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The task's date text as a date. Clock-time tasks write it in the short date format,
// running-time tasks as "yyyy/MM/dd"; either is read in both. Nothing when unreadable.
std::optional<QDate> taskDate(const _RecordStruct& task);
// Running time of the task up to now, in minutes: earlier runs plus this one.
double accumulatedMinutes(const _RecordStruct& task, const QDateTime& now);
// The due test. A date or time text that cannot be read is never due.
bool IsTaskDue(const _RecordStruct& task, const QDateTime& now);

// What firing a task does outside the task list.
struct TaskActions {
    std::function<void(const _RecordStruct&)> openReminder;
    // Starts the system's shutdown command; the program then ends.
    std::function<void()> shutdownComputer;
    std::function<bool(const QString& path)> programExists;
    std::function<void(const _RecordStruct&)> startProgram;
};

// One tick over the whole list, in order: renews the day of clock-time tasks and fires the
// due ones. Returns true when a shutdown task fired, so the program must end now.
bool RunSchedulerTick(const std::vector<std::unique_ptr<_RecordStruct>>& tasks,
                      const QDateTime& now, const TaskActions& actions);

// Milliseconds from now to just after the next :00 or :30 second of the wall clock, where the
// ticks fall so that a task fires within about a second of its minute.
int msUntilNextTick(const QTime& now);

// The system's shutdown command, power off in one minute with a message:
// $TIKKO_SYSTEM_DIR or /sbin, then "shutdown". Returns whether it was started.
bool ShutdownComputer();
// Splits arguments as a shell would: blanks separate, '…' keeps everything, "…" keeps all
// but \", \\, \$ and \`, and a backslash outside quotes takes the next character as it is.
QStringList splitArguments(const QString& text);
// Starts the program with its arguments split as a shell would; true when it started.
bool StartTaskProgram(const _RecordStruct& task);
