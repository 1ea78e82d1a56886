#pragma once
// How one sentence is read: the facts its words give, and the reading that puts them on the
// calendar. Shared by the word matchers and the resolution; nothing outside the parser uses it.

#include "app/DateText.h"
#include "tasks/ReminderParser.h"
#include "tasks/SentenceText.h"

#include <QRegularExpressionMatch>
#include <functional>
#include <optional>

namespace sentence {
using Repeat = ParsedReminder::Repeat;

// What the matchers put in place of the words they have read, so no later one reads them.
inline constexpr char16_t kTaken = 0xE000;

enum class Period { None, Small, Morning, Noon, Afternoon, Dusk, Evening };

Period periodOf(const QString& word);

struct Festival {
    const char16_t* names; // aliases, longest first, "|" between
    int month;
    int day;
    bool lunar;
    const char16_t* solarTerm; // the core's name of a festival that is a solar term
};

QString hm(const QTime& t);
int weekdayOf(const QDate& d);
// The day as a person says it, with its weekday: "明天 周一", "12月24日 周四".
QString dayWords(const QDate& day, const QDate& today);

struct DateFact {
    enum Kind { Offset, Calendar, Iso, Lunar, NextMonth, ThisMonth, DayOfMonth, Weekday, Feast };
    Kind kind = Offset;
    int year = 0, month = 0, day = 0; // year 0: not given
    bool leap = false;
    int week = 0; // Weekday: 0 the next one, 1 this week, 2 next week
    const Festival* festival = nullptr;
    bool sameTime = false; // "3天后": at this time of day unless one is given
};

struct TimeFact {
    int hour = 0;
    int minute = 0;
    Period period = Period::None;
    bool colonWithZero = false; // "08:30": a 24-hour time whatever its hour
};

struct RepeatFact {
    Repeat repeat = Repeat::Daily;
    QList<int> weekdays;
    int lunarMonth = 0, lunarDay = 0;
    bool lunarLeap = false;
    Period period = Period::None; // "每晚"
};

class Reading {
public:
    Reading(const QString& sentence, const QDateTime& now)
        : original_(sentence), work_(normalizeSentence(sentence)), now_(now), today_(now.date()) {}

    ParsedReminder run();

private:
    bool failed() const { return !error_.isEmpty(); }
    void fail(const QString& error) {
        if (error_.isEmpty())
            error_ = error;
    }
    QString said(const QRegularExpressionMatch& m) const {
        return original_.mid(m.capturedStart(), m.capturedLength()).trimmed();
    }
    // Runs handle on every match still unread; the words of those it accepts are taken.
    void each(const QString& pattern,
              const std::function<bool(const QRegularExpressionMatch&)>& handle);
    template <typename T>
    void claim(std::optional<T>& slot, QString& saidSlot, const T& value, const QString& words);

    void readKind();
    void readRepeats();
    void readRelative();
    void readDates();
    void readTimes();
    QString remainingText();
    void checkLeftovers(const QString& rest);

    std::optional<int> hourIn(const TimeFact& t, Period p, bool& nextDay);
    std::optional<QDate> resolveDate(const DateFact& d);
    bool passed(const QDate& day, const QTime& time) const {
        return naiveDateTime(QDateTime(day, time)) < naiveDateTime(now_);
    }
    void resolve(ParsedReminder& out);
    void resolveRepeat(ParsedReminder& out, QTime time);
    QTime otherDayHour(const TimeFact& t, int hour, QStringList& notes) const;

    QString original_;
    QString work_;
    QDateTime now_;
    QDate today_;
    QString error_;
    QStringList notes_;

    int kind_ = TaskText;
    std::optional<RepeatFact> repeat_;
    std::optional<int> relativeMinutes_;
    std::optional<DateFact> date_;
    std::optional<TimeFact> time_;
    std::optional<Period> periodAlone_;
    Period datePeriod_ = Period::None;
    QString repeatSaid_, relativeSaid_, dateSaid_, timeSaid_, periodSaid_;
};
} // namespace sentence
