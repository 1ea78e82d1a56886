#pragma once
// When tasks are due, and what one scheduler tick does with them.

#include "app/Records.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The task's date text as a date. Clock-time tasks write it in the short date format,
// running-time tasks as "yyyy/MM/dd"; either is read in both. Nothing when unreadable.
std::optional<QDate> taskDate(const _RecordStruct& task);
// Running time of the task up to now, in minutes: earlier runs plus this one.
double accumulatedMinutes(const _RecordStruct& task, const QDateTime& now);
// The due test, on the wall clock of now's zone (the computer's for local times). A date or
// time text that cannot be read is never due. A set minute the zone skips that day (the
// spring-forward hour) stands for the first minute after the gap.
bool IsTaskDue(const _RecordStruct& task, const QDateTime& now);

// A clock-time task's window on a day, as wall times of zone: from its set minute (moved out
// of a skipped hour) to grace minutes later, never past the end of the day. Nothing when its
// time text cannot be read.
struct ClockWindow {
    QTime start;
    QTime end;
};
std::optional<ClockWindow> clockWindow(const _RecordStruct& task, const QDate& day,
                                       const QTimeZone& zone);

// A clock-time task whose whole window passed while nobody watched, and the moment its
// latest such window opened.
struct MissedTask {
    std::size_t index = 0; // in the task list
    QDateTime due;
};
// The clock-time tasks whose whole window lies between since and now (on now's wall clock),
// each once with its latest missed window, in list order. A task that fired that day is not
// missed.
std::vector<MissedTask> FindMissedTasks(const std::vector<std::unique_ptr<_RecordStruct>>& tasks,
                                        const QDateTime& since, const QDateTime& now);

// Lunar yearly tasks among the missed ones move on to their next occurrence that has not
// passed (today's still counts), whether or not they are run late.
void MoveMissedLunarTasks(const std::vector<std::unique_ptr<_RecordStruct>>& tasks,
                          const std::vector<MissedTask>& missed, const QDate& today);

// What firing a task does outside the task list.
struct TaskActions {
    std::function<void(const _RecordStruct&)> openReminder;
    // Starts the system's shutdown command; the program then ends.
    std::function<void()> shutdownComputer;
    std::function<bool(const QString& path)> programExists;
    std::function<void(const _RecordStruct&)> startProgram;
};

// Runs a missed task late, as its window would have: a reminder opens, a program starts when
// it is there. A shutdown is never run late.
void RunTaskLate(const _RecordStruct& task, const TaskActions& actions);

// One tick over the whole list, in order: renews the day of clock-time tasks and fires the
// due ones; a lunar yearly task moves to next year's day when it fires, or when its day
// passed unwatched. Returns true when a shutdown task fired, so the program must end now.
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
