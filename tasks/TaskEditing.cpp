/*
 * Helpers for editing and listing tasks: building a confirmed record from the editor's choices,
 * the texts of a task-list row, the lunar month choices, the sound file list and copying a file
 * into a folder. confirmedTask starts from the task being edited, overwrites every field the
 * editor covers and resets run counting to now. It also keeps or clears the lunar bytes in
 * reserved2, as the choice requires. firstDayToCome underlies both the first lunar date of a new
 * task and the out-of-range mark on a listed one. File copying reads the whole source through
 * POSIX calls before writing the target atomically.
 */
#include "tasks/TaskEditing.h"

#include "app/AtomicFile.h"
#include "app/DateText.h"
#include "app/FileError.h"
#include "calendar/ChineseCalendar.h"
#include "tasks/ScheduleText.h"
#include "tasks/Scheduler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qint64 kMsPerSecond = 1000;
constexpr qint64 kMsPerMinute = 60 * kMsPerSecond;
constexpr qint64 kMsPerHour = 60 * kMsPerMinute;
constexpr qint64 kMsPerDay = 24 * kMsPerHour;
const QString kRunDateFormat = QStringLiteral("yyyy/MM/dd");

// Seconds are always written as zero: 09:05 becomes "09:05:00".
QString timeText(const QTime& t) {
    return t.toString(QStringLiteral("hh:mm")) + QStringLiteral(":00");
}

// Whole milliseconds of running time. Rounding first keeps 37.5 minutes from being read
// as 37 minutes 29.999 seconds; a clock set back never shows a negative time.
qint64 elapsedMs(const _RecordStruct& task, const QDateTime& now) {
    const double minutes = accumulatedMinutes(task, now);
    if (!std::isfinite(minutes) || minutes <= 0)
        return 0;
    // Capped at 1e12 minutes before rounding so that llround stays in range; 37.5 minutes becomes
    // 2,250,000 ms.
    return std::llround(std::min(minutes, 1e12) * kMsPerMinute);
}

// The first day a clock-time task may still fire on: today while its window has not
// passed, else tomorrow.
QDate firstDayToCome(const _RecordStruct& task, const QDateTime& now) {
    const std::optional<ClockWindow> window = clockWindow(task, now.date(), now.timeZone());
    // A task with no clock window today starts today.
    return window && now.time() > window->end ? now.date().addDays(1) : now.date();
}

// Reads the whole file into data: 0, or the system's error number (EINVAL for anything but a
// plain file or a folder, which could hold the editor forever).
int readWholeFile(const QString& path, QByteArray& data) {
    // O_NONBLOCK keeps open from waiting on a FIFO with no writer; the type checks that follow
    // then refuse it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    // Closes the descriptor on every return below.
    const auto close = qScopeGuard([fd] { ::close(fd); });
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        return errno;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read cut short by a signal is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        // Appends to whatever data already holds; a read of zero bytes means end of file and
        // success.
        data.append(buffer, qsizetype(n));
    }
}

bool countsToday(const _RecordStruct& task, const QDate& today) {
    switch (task.repeatKind) {
    case RepeatDaily:
        return true;
    case RepeatWeekly:
        // dayOfWeek gives 1 for Monday through 7 for Sunday, and % 7 turns Sunday into 0, so
        // weekday runs from 0 for Sunday to 6 for Saturday.
        return today.dayOfWeek() % 7 == task.weekday;
    case RepeatOnDate:
        return taskDate(task) == today;
    // Any other repeat kind counts on no day, so elapsedNote shows nothing for it.
    default:
        return false;
    }
}
} // namespace

QString clockTimeHelp() {
    return QStringLiteral("？当到达给定时间，触发定时任务。");
}
QString runTimeDayHelp() {
    return QStringLiteral(
        "？日累计运行到给定时长，触发定时任务，当日程序退出再次开启，时间累计计算。");
}
QString runTimeForeverHelp() {
    return QStringLiteral("？累计运行到给定时长，触发定时任务，程序退出再次开启，时间累计计算。");
}

std::vector<LunarRepeat> lunarMonthChoices(const QDate& today,
                                           const std::optional<LunarRepeat>& held) {
    std::vector<int> leapMonths;
    if (const std::optional<LunarDate> lunar = ChineseCalendar::toLunar(today)) {
        // Leap months of this lunar year and the next are offered; if today fails to convert, none
        // are offered but the held one.
        for (int year : {lunar->year, lunar->year + 1}) {
            if (const int leap = ChineseCalendar::leapMonth(year); leap > 0)
                leapMonths.push_back(leap);
        }
    }
    // A task's own leap month stays choosable even when neither year has it.
    if (held && held->leap)
        leapMonths.push_back(held->month);
    std::vector<LunarRepeat> months;
    for (int month = 1; month <= 12; ++month) {
        months.push_back({month, 1, false});
        // find only asks whether the month is leap in either year, so a month listed twice still
        // adds one entry. With leap month 6, the list runs 1 to 6, leap 6, then 7 to 12: 13
        // entries.
        if (std::find(leapMonths.begin(), leapMonths.end(), month) != leapMonths.end())
            months.push_back({month, 1, true});
    }
    return months;
}

QDate firstLunarOccurrence(const LunarRepeat& lunar, const QTime& setTime, int graceMinutes,
                           const QDateTime& now) {
    // Only the time and grace minutes are set, which is what firstDayToCome needs to find the
    // clock window.
    _RecordStruct probe;
    setFieldText(probe.timeText, timeText(setTime));
    probe.graceMinutes = graceMinutes;
    return lunar.next(firstDayToCome(probe, now));
}

_RecordStruct confirmedTask(const _RecordStruct& copy, const EditorChoice& c,
                            const QDateTime& now) {
    // Fields the editor does not cover come from the copy unchanged.
    _RecordStruct t = copy;
    t.taskType = c.taskType;
    setFieldText(t.soundName, c.soundName);
    t.speak = c.speak ? 1 : 0;
    setFieldText(t.remindText, c.remindText);
    setFieldText(t.programPath, c.programPath);
    setFieldText(t.programArgs, c.programArgs);
    t.runMode = c.runMode;
    if (c.clockTime) {
        t.triggerKind = TriggerClockTime;
        t.repeatKind = c.clockRepeat;
        t.weekday = c.clockWeekday;
        setFieldText(t.timeText, timeText(c.setTime));
        // A clock-time task keeps no run length.
        t.runMinutes = 0;
        setFieldText(t.dateText, formatShortDate(c.clockDate));
    } else {
        t.triggerKind = TriggerRunTime;
        t.repeatKind = c.runRepeat;
        t.weekday = c.runWeekday;
        t.runMinutes = c.runMinutes;
        // For a running-time task, the time field records when the task was confirmed.
        setFieldText(t.timeText, timeText(now.time()));
        // The one date such a task may fire on is the one the user picked.
        const QDate date =
            c.runRepeat == RepeatOnDate && c.runDate.isValid() ? c.runDate : now.date();
        setFieldText(t.dateText, date.toString(kRunDateFormat));
    }
    // Running time counts from here; a clock-time task thus writes a sane run time at exit.
    t.countBase = toDateTimeValue(now);
    t.runTime = 0;
    t.graceMinutes = c.graceMinutes;
    t.fired = 0;
    t.savedAt = toDateTimeValue(now);
    setFieldText(t.lastDate, formatShortDate(now.date()));
    if (c.clockTime && c.clockRepeat == RepeatOnDate && c.lunar) {
        // The date written above is replaced by the first lunar occurrence from the first day
        // still to come; an invalid result leaves the chosen date.
        c.lunar->encode(t.reserved2);
        const QDate first = firstLunarOccurrence(*c.lunar, c.setTime, c.graceMinutes, now);
        if (first.isValid())
            setFieldText(t.dateText, formatShortDate(first));
    } else if (LunarRepeat::decode(t.reserved2)) {
        // Our own bytes, no longer meant; anything else there is kept as it was.
        std::memset(t.reserved2, 0, sizeof(t.reserved2));
    }
    return t;
}

QString runMinutesInWords(int minutes) {
    // 1505 minutes gives "1天 1小时 5分钟". Zero parts are left out, so 0 gives an empty text and 120
    // gives "2小时 " with its trailing space.
    const int d = minutes / 1440;
    const int h = (minutes - 1440 * d) / 60;
    const int n = minutes - 1440 * d - 60 * h;
    QString words;
    if (d > 0)
        words += QStringLiteral("%1天 ").arg(d);
    if (h > 0)
        words += QStringLiteral("%1小时 ").arg(h);
    if (n > 0)
        words += QStringLiteral("%1分钟").arg(n);
    return words;
}

QString rowCaption(const _RecordStruct& task, bool rewritten) {
    switch (task.taskType) {
    case TaskSound:
        return QStringLiteral("声音提醒");
    case TaskText:
        // rewritten picks the spoken caption for a text task.
        return rewritten ? QStringLiteral("语音提醒") : QStringLiteral("文字提醒");
    case TaskShutdown:
        return QStringLiteral("关机");
    case TaskProgram:
        return QStringLiteral("启动外部程序");
    default:
        return QString();
    }
}

QString rowScheduleText(const _RecordStruct& task) {
    QString text = scheduleText(task);
    if (task.triggerKind == TriggerRunTime) {
        // Only a running-time task loses its trailing validity range; lastIndexOf cuts from the
        // final occurrence.
        const qsizetype validity = text.lastIndexOf(QStringLiteral(" 有效范围："));
        if (validity >= 0)
            text.truncate(validity);
    }
    return text;
}

QString rowScheduleText(const _RecordStruct& task, const QDateTime& now) {
    QString text = rowScheduleText(task);
    if (const std::optional<LunarRepeat> lunar = LunarRepeat::of(task)) {
        // A task fired today looks from tomorrow on, so today's firing is not taken as its next
        // date.
        const bool firedToday =
            task.fired != 0 && parseShortDate(fieldText(task.lastDate)) == now.date();
        const QDate from = firedToday ? now.date().addDays(1) : firstDayToCome(task, now);
        // Its date stays on the last day it had, so the schedule alone would not tell.
        if (!lunar->next(from).isValid())
            text += QStringLiteral(" (超出日历范围)");
    }
    return text;
}

QString rowContentText(const _RecordStruct& task) {
    switch (task.taskType) {
    case TaskSound:
        return QStringLiteral("播放声音");
    case TaskText:
        return fieldText(task.remindText);
    case TaskProgram:
        return fieldText(task.programPath);
    default:
        return QString();
    }
}

QString elapsedNote(const _RecordStruct& task, const QDateTime& now) {
    if (task.triggerKind != TriggerRunTime)
        return QString();
    const qint64 ms = elapsedMs(task, now);
    // 90,061,000 ms gives "已累积约1天,1小时,1分,1秒"; under a day the days are left out, and under an hour
    // the hours too.
    if (task.repeatKind == RepeatForever) {
        const qint64 d = ms / kMsPerDay;
        const qint64 h = ms % kMsPerDay / kMsPerHour;
        const qint64 n = ms % kMsPerHour / kMsPerMinute;
        const qint64 s = ms % kMsPerMinute / kMsPerSecond;
        QString text;
        if (d > 0)
            text = QStringLiteral("%1天,%2小时,%3分,%4秒").arg(d).arg(h).arg(n).arg(s);
        else if (h > 0)
            text = QStringLiteral("%1小时,%2分,%3秒").arg(h).arg(n).arg(s);
        else
            text = QStringLiteral("%1分,%2秒").arg(n).arg(s);
        return QStringLiteral("已累积约") + text;
    }
    // Daily, weekly and dated tasks show time only on a day they count, and minutes are not split
    // into hours: 2,250,000 ms reads "37分,30秒".
    if (!countsToday(task, now.date()))
        return QString();
    return QStringLiteral("已经过去了约%1分,%2秒")
        .arg(ms / kMsPerMinute)
        .arg(ms % kMsPerMinute / kMsPerSecond);
}

QStringList soundFileNames(const QString& folder) {
    QStringList names;
    // Only files are listed, sorted by name regardless of letter case; the loop below also drops
    // empty files.
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.wav")}, QDir::Files,
                                                           QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        // A name the record cannot hold whole would be stored as another file's name.
        if (file.size() > 0 && file.fileName().size() <= kSoundNameUnits)
            names << file.fileName();
    }
    return names;
}

bool copyFileIntoFolder(const QString& source, const QString& folder, QString* why) {
    const auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const auto unreadable = [&](const QString& reason) {
        return fail(QStringLiteral("无法读取“%1”：%2").arg(source, reason));
    };
    // A missing target folder is reported as a write error for a missing entry.
    if (!QFileInfo(folder).isDir())
        return fail(fileErrorText(ENOENT, FileAccess::Write));
    QByteArray data;
    // The whole source is read into memory before anything is written.
    if (const int readError = readWholeFile(source, data); readError != 0)
        return unreadable(readError == EINVAL ? QStringLiteral("不是普通文件")
                                              : fileErrorText(readError, FileAccess::Read));
    int error = 0;
    // The copy keeps the source's file name and gets read-write for the owner and read-only for
    // group and others.
    if (!writeFileAtomically(QDir(folder).filePath(QFileInfo(source).fileName()), data,
                             QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                 QFileDevice::ReadGroup | QFileDevice::ReadOther,
                             &error))
        return fail(fileErrorText(error, FileAccess::Write));
    return true;
}

bool sameFolder(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    // A path that does not exist has an empty canonical form, so two missing paths are never the
    // same folder.
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}
