#pragma once
// What the task editor and the task list compute, without widgets: the record a confirmed
// editor stores, the texts of a list row and the files of the media folder.

#include "app/Records.h"
#include "tasks/LunarRepeat.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>
#include <vector>

// The texts a task record holds, in UTF-16 units.
inline constexpr int kSoundNameUnits = 50;
inline constexpr int kRemindTextUnits = 20;
inline constexpr int kProgramPathUnits = 256;
inline constexpr int kProgramArgsUnits = 50;

// Limits of the run minutes: within one day, or over ten years when counting across days.
inline constexpr int kDayRunMinutes = 1439;
inline constexpr int kForeverRunMinutes = 5256000;

// Help lines of the two timing groups.
QString clockTimeHelp();
QString runTimeDayHelp();
QString runTimeForeverHelp();

// The editor's controls as the confirm button reads them.
struct EditorChoice {
    int taskType = TaskSound;
    QString soundName;
    bool speak = false;
    QString remindText;
    QString programPath;
    QString programArgs;
    int runMode = 0;
    bool clockTime = true; // which trigger's radio button is chosen
    int clockRepeat = RepeatDaily;
    int clockWeekday = 0;
    QTime setTime = QTime(9, 30);
    QDate clockDate;
    // A clock-time task on one date that comes back every year on this lunar date instead.
    std::optional<LunarRepeat> lunar;
    int runRepeat = RepeatDaily;
    int runWeekday = 0;
    int runMinutes = 120;
    QDate runDate; // the picked date of a running-time task on one date
    int graceMinutes = 5;
};

// The lunar months the editor offers on that day, in calendar order: the twelve, and the 闰
// months of this lunar year and the next (the next occurrence falls in one of them), and the
// one a task holds already.
std::vector<LunarRepeat> lunarMonthChoices(const QDate& today,
                                           const std::optional<LunarRepeat>& held);

// The first day a lunar yearly task set at that time falls on: today when its window has not
// passed yet, else its next occurrence. Invalid past the calendar's range.
QDate firstLunarOccurrence(const LunarRepeat& lunar, const QTime& setTime, int graceMinutes,
                           const QDateTime& now);

// The task copy after "确定保存": every field of the choice over the copy, and the task
// restarted from now (not fired, no running time, counting from now). A lunar yearly task is
// dated on its first occurrence whose window has not passed.
_RecordStruct confirmedTask(const _RecordStruct& copy, const EditorChoice& choice,
                            const QDateTime& now);

// The run minutes in words, as "1天 1小时 " or "23小时 59分钟".
QString runMinutesInWords(int minutes);

// Texts of one row of the task list. rewritten: the row is being updated after a change,
// which names a text reminder "语音提醒". A type without a name gives a null text.
QString rowCaption(const _RecordStruct& task, bool rewritten);
// The schedule text without the reminder window's validity part.
QString rowScheduleText(const _RecordStruct& task);
// The same in the task list at now: a lunar yearly task with no day left in the calendar's
// range to fire on ends in " (超出日历范围)".
QString rowScheduleText(const _RecordStruct& task, const QDateTime& now);
// What the task does: "播放声音", the reminder text, nothing, or the program path.
QString rowContentText(const _RecordStruct& task);
// How much running time a running-time task has collected by now: "已经过去了约37分,30秒"
// while it counts today, "已累积约1天,2小时,3分,4秒" when it counts across days.
QString elapsedNote(const _RecordStruct& task, const QDateTime& now);

// File names of the folder's non-empty "*.wav" files (any letter case) that fit a record's
// sound name, sorted by name ignoring case.
QStringList soundFileNames(const QString& folder);
// Copies the file into the folder under its own name. A file of that name there is replaced
// only once the copy is complete, so a failed copy leaves it as it was and no temporary file.
// On failure *why holds the reason in Chinese.
bool copyFileIntoFolder(const QString& source, const QString& folder, QString* why = nullptr);
// Whether two paths name the same folder (links resolved); a missing folder matches nothing.
bool sameFolder(const QString& a, const QString& b);
