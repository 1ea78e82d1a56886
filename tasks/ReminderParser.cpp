/*
 * Turns what the sentence readers found into one reminder: a date and a minute, or a repeat with
 * its first day, plus notes that explain each assumption. run reads the kind, repeats, relative
 * offset, dates and times in that order, takes the remaining text, then lets resolve check that
 * the pieces fit and choose the day and time. After any fail, run returns a ParsedReminder that
 * holds only the error. ReminderParser converts now into the given zone before reading.
 */
#include "tasks/ReminderParser.h"

#include "app/DateText.h"
#include "calendar/ChineseCalendar.h"
#include "tasks/SentenceReading.h"

#include <algorithm>

namespace sentence {
namespace {
// Counted in UTF-16 units, as QString::size counts them.
constexpr int kMaxTextUnits = 20;
// The minutes in a 366-day year: 527040.
constexpr int kMaxRelativeMinutes = 366 * 24 * 60;
} // namespace

// Maps a clock hour to 0..23 within a part of the day, or returns nothing when the hour cannot
// belong to it. For example, Afternoon 3 gives 15, Noon 2 gives 14, and Dusk 3 gives nothing.
// nextDay is set only for Evening with 12 or 0, which are read as 00:00 of the following day.
std::optional<int> Reading::hourIn(const TimeFact& t, Period p, bool& nextDay) {
    const int h = t.hour;
    nextDay = false;
    switch (p) {
    case Period::None:
        return h;
    case Period::Small:
        // 12 is read as 0; 1..6 stay as they are; any other hour fails.
        if (h == 12)
            return 0;
        if (h <= 6)
            return h;
        break;
    case Period::Morning:
        if (h <= 12)
            return h;
        break;
    case Period::Noon:
        if (h >= 11 && h <= 14)
            return h;
        if (h >= 1 && h <= 3)
            return h + 12;
        break;
    case Period::Afternoon:
        if (h >= 1 && h <= 11)
            return h + 12;
        if (h >= 12 && h <= 23)
            return h;
        break;
    case Period::Dusk:
        if (h >= 4 && h <= 11)
            return h + 12;
        if (h >= 16 && h <= 23)
            return h;
        break;
    case Period::Evening:
        if (h >= 5 && h <= 11)
            return h + 12;
        if (h >= 17 && h <= 23)
            return h;
        if (h == 12 || h == 0) {
            nextDay = true; // midnight at the end of that evening
            return 0;
        }
        break;
    }
    return std::nullopt;
}

// The day a date says, the next one on or after today where it leaves a choice.
std::optional<QDate> Reading::resolveDate(const DateFact& d) {
    // Records the failure, quoting the date as it was said, and yields no day.
    const auto noSuchDay = [this] {
        fail(QStringLiteral("没有这一天：“%1”").arg(dateSaid_));
        return std::nullopt;
    };
    switch (d.kind) {
    case DateFact::Offset:
        // The offset is a day count after today; 0 means today.
        return today_.addDays(d.day);
    case DateFact::Iso:
    case DateFact::Calendar: {
        if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31)
            return noSuchDay();
        if (d.year > 0) {
            const QDate day(d.year, d.month, d.day);
            if (!day.isValid())
                return noSuchDay();
            return day;
        }
        // This year, or the next that has the day once this year's has passed.
        for (int y = today_.year(); y <= today_.year() + 8; ++y) {
            const QDate day(y, d.month, d.day);
            if (day.isValid() && day >= today_) {
                if (y != today_.year())
                    notes_ << QStringLiteral("今年的%1月%2日已过，定在%3年")
                                  .arg(d.month)
                                  .arg(d.day)
                                  .arg(y);
                return day;
            }
        }
        // A day that is missing even from the leap year 2024, such as 2月30日, does not exist.
        if (!QDate(2024, d.month, d.day).isValid())
            return noSuchDay();
        return std::nullopt;
    }
    case DateFact::Lunar: {
        if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 30)
            return noSuchDay();
        if (d.year > 0) {
            // With a year given, the lunar date is converted exactly; a date that does not convert
            // fails.
            const QDate day = ChineseCalendar::toSolar(LunarDate{d.year, d.month, d.day, d.leap});
            if (!day.isValid())
                return noSuchDay();
            return day;
        }
        const QDate day = ChineseCalendar::nextYearly(d.month, d.day, d.leap, today_);
        if (!day.isValid())
            return noSuchDay();
        return day;
    }
    case DateFact::ThisMonth:
    case DateFact::NextMonth: {
        // The first of this or next month. There is no check against today here; a day already
        // gone fails later in resolve.
        const QDate first = QDate(today_.year(), today_.month(), 1)
                                .addMonths(d.kind == DateFact::NextMonth ? 1 : 0);
        const QDate day(first.year(), first.month(), d.day);
        // A day past the month's end fails, such as 31 in a 30-day month.
        if (d.day < 1 || !day.isValid())
            return noSuchDay();
        return day;
    }
    case DateFact::DayOfMonth: {
        if (d.day < 1 || d.day > 31)
            return noSuchDay();
        const QDate first(today_.year(), today_.month(), 1);
        // Tries up to twelve months, starting with this one, and skips months that are too short
        // or already past the day. For example, the 31st asked on 2 April becomes 31 May.
        for (int ahead = 0; ahead < 12; ++ahead) {
            const QDate month = first.addMonths(ahead);
            const QDate day(month.year(), month.month(), d.day);
            if (day.isValid() && day >= today_) {
                if (ahead > 0)
                    notes_ << QStringLiteral("本月%1号已过，定在%2月").arg(d.day).arg(day.month());
                return day;
            }
        }
        return noSuchDay();
    }
    case DateFact::Weekday: {
        // Week 0 means the next day with that weekday, today included.
        if (d.week == 0) {
            QDate day = today_;
            while (weekdayOf(day) != d.day)
                day = day.addDays(1);
            return day;
        }
        // Weeks run from Monday.
        const QDate monday = today_.addDays(1 - today_.dayOfWeek() + (d.week == 2 ? 7 : 0));
        // (d.day + 6) % 7 counts days from Monday: 1 gives Monday, and 0 gives Sunday, six days
        // later. Week 2 starts from next Monday, and any other week number uses this week, so this
        // week's Monday asked on a Wednesday fails.
        const QDate day = monday.addDays((d.day + 6) % 7);
        if (day < today_) {
            fail(QStringLiteral("“%1”已经过去了").arg(dateSaid_));
            return std::nullopt;
        }
        return day;
    }
    case DateFact::Feast: {
        const Festival& f = *d.festival;
        if (f.solarTerm) {
            // Scans 371 days from today for the day whose festival list names the solar term.
            for (QDate day = today_; day <= today_.addDays(370); day = day.addDays(1))
                if (ChineseCalendar::festivals(day).contains(QString::fromUtf16(f.solarTerm)))
                    return day;
            return noSuchDay();
        }
        if (f.lunar) {
            // Lunar festivals are always looked up in the ordinary, never the leap, month.
            const QDate day = ChineseCalendar::nextYearly(f.month, f.day, false, today_);
            if (!day.isValid())
                return noSuchDay();
            return day;
        }
        // A fixed solar date moves to next year once this year's has passed.
        QDate day(today_.year(), f.month, f.day);
        if (day < today_)
            day = day.addYears(1);
        return day;
    }
    }
    return std::nullopt;
}
// morning.
QTime Reading::otherDayHour(const TimeFact& t, int hour, QStringList& notes) const {
    // Hours 1..6 become 13..18, and 7..12 stay as they are, so 12 is noon.
    const bool afternoon = hour >= 1 && hour <= 6;
    const QTime time(afternoon ? hour + 12 : hour, t.minute);
    notes << QStringLiteral("“%1”没说上下午，%2：%3")
                 .arg(timeSaid_,
                      afternoon ? QStringLiteral("1–6点按下午") : QStringLiteral("7–12点按上午"),
                      hm(time));
    return time;
}

// Sets the repeat and its first day at the given time, and adds a note that names that day.
void Reading::resolveRepeat(ParsedReminder& out, QTime time) {
    const RepeatFact& r = *repeat_;
    out.repeat = r.repeat;
    QDate first;
    switch (r.repeat) {
    case Repeat::Daily:
        // Daily starts tomorrow once today's time has passed.
        first = passed(today_, time) ? today_.addDays(1) : today_;
        break;
    case Repeat::Weekly:
        out.weekdays = r.weekdays;
        // Sorted with Monday first and Sunday (0) last: the key (d + 6) % 7 runs from Monday 0 to
        // Sunday 6.
        std::sort(out.weekdays.begin(), out.weekdays.end(),
                  [](int a, int b) { return (a + 6) % 7 < (b + 6) % 7; });
        // Walks forward from today to the first listed weekday whose time has not passed yet.
        for (QDate day = today_; !first.isValid(); day = day.addDays(1))
            if (out.weekdays.contains(weekdayOf(day)) && !passed(day, time))
                first = day;
        break;
    case Repeat::LunarYearly:
        out.lunarMonth = r.lunarMonth;
        out.lunarDay = r.lunarDay;
        out.lunarLeap = r.lunarLeap;
        first = ChineseCalendar::nextYearly(r.lunarMonth, r.lunarDay, r.lunarLeap, today_);
        // nextYearly may return today; if today's time has passed, the search starts again from
        // tomorrow.
        if (first == today_ && passed(today_, time))
            first = ChineseCalendar::nextYearly(r.lunarMonth, r.lunarDay, r.lunarLeap,
                                                today_.addDays(1));
        if (!first.isValid()) {
            fail(QStringLiteral("农历没有这一天：“%1”").arg(repeatSaid_));
            return;
        }
        break;
    case Repeat::Once:
        // Once sets no first day, so first stays invalid.
        break;
    }
    out.date = first;
    out.time = time;
    notes_ << QStringLiteral("第一次：%1").arg(dayWords(first, today_));
}

void Reading::resolve(ParsedReminder& out) {
    // Nothing says when. A lone part of the day gets its own hint asking for an hour.
    if (!repeat_ && !relativeMinutes_ && !date_ && !time_) {
        if (periodAlone_)
            fail(QStringLiteral("“%1”几点？请写上钟点，如“晚上8点”").arg(periodSaid_));
        else
            fail(QStringLiteral("没看懂什么时候提醒：请写上日期或时间，如“明天下午3点 开会”"));
        return;
    }
    if (relativeMinutes_) {
        // A relative offset must stand alone, and the first other phrase found is named in the
        // error.
        const QString other = !repeatSaid_.isEmpty() ? repeatSaid_
                              : !dateSaid_.isEmpty() ? dateSaid_
                              : !timeSaid_.isEmpty() ? timeSaid_
                                                     : periodSaid_;
        if (!other.isEmpty()) {
            fail(QStringLiteral("“%1”已经说了什么时候，不能再有“%2”").arg(relativeSaid_, other));
            return;
        }
        if (*relativeMinutes_ < 1 || *relativeMinutes_ > kMaxRelativeMinutes) {
            fail(QStringLiteral("没看懂“%1”").arg(relativeSaid_));
            return;
        }
        // To the nearest minute: a task fires as its minute begins.
        const QDateTime at = now_.addSecs(qint64(*relativeMinutes_) * 60 + 30);
        // For example, 5 minutes at 10:05:40 is 10:10:40; adding 30 s gives 10:11:10, which is
        // kept as 10:11.
        out.date = at.date();
        out.time = QTime(at.time().hour(), at.time().minute());
        notes_ << QStringLiteral("%1：%2 %3")
                      .arg(relativeSaid_, dayWords(out.date, today_), hm(out.time));
        return;
    }
    if (repeat_ && date_) {
        fail(QStringLiteral("“%1”和“%2”不能同时用").arg(repeatSaid_, dateSaid_));
        return;
    }

    // The part of the day: the time's own, a word beside it, the day's ("今晚") or the
    // repeat's ("每晚").
    Period period = Period::None;
    if (time_ && time_->period != Period::None) {
        period = time_->period;
        // A separate word for the part of the day must match the time's own part.
        if (periodAlone_ && *periodAlone_ != period) {
            fail(QStringLiteral("“%1”和“%2”对不上").arg(periodSaid_, timeSaid_));
            return;
        }
    } else if (periodAlone_) {
        period = *periodAlone_;
    } else if (datePeriod_ != Period::None) {
        period = datePeriod_;
    } else if (repeat_) {
        period = repeat_->period;
    }
    // A part of the day without a clock time is refused, quoting the phrase that gave it.
    if (!time_ && period != Period::None) {
        const QString words = !periodSaid_.isEmpty() ? periodSaid_
                              : !dateSaid_.isEmpty() ? dateSaid_
                                                     : repeatSaid_;
        fail(QStringLiteral("“%1”几点？请写上钟点，如“晚上8点”").arg(words));
        return;
    }

    std::optional<int> hour;
    bool nextDay = false;
    bool bare = false;
    if (time_) {
        if (time_->hour > 23) {
            fail(QStringLiteral("没有这个钟点：“%1”").arg(timeSaid_));
            return;
        }
        if (time_->minute > 59) {
            fail(QStringLiteral("没有这个时间：“%1”").arg(timeSaid_));
            return;
        }
        hour = hourIn(*time_, period, nextDay);
        if (!hour) {
            fail(QStringLiteral("“%1”对不上：这个时段没有这个钟点").arg(timeSaid_));
            return;
        }
        // bare: an hour of 1..12 with no part of the day and no colonWithZero, so it could be
        // morning or afternoon.
        bare = period == Period::None && !time_->colonWithZero && *hour >= 1 && *hour <= 12;
    }

    if (repeat_) {
        // Repeats default to 09:00. A bare hour is read by otherDayHour, since the first
        // occurrence may fall on another day.
        QTime time(9, 0);
        if (!time_)
            notes_ << QStringLiteral("没说钟点，按09:00");
        else if (bare)
            time = otherDayHour(*time_, *hour, notes_);
        else
            time = QTime(*hour, time_->minute);
        resolveRepeat(out, time);
        return;
    }

    std::optional<QDate> day;
    if (date_) {
        day = resolveDate(*date_);
        // resolveDate has already recorded any failure it found.
        if (failed() || !day)
            return;
    }
    QTime time;
    if (!time_) {
        // With no time, date_ is always set here: the relative and repeat cases have returned, and
        // the first check guarantees at least one of the four.
        if (date_->sameTime) {
            time = QTime(now_.time().hour(), now_.time().minute());
            notes_ << QStringLiteral("“%1”的此刻：%2").arg(dateSaid_, hm(time));
        } else {
            time = QTime(9, 0);
            notes_ << QStringLiteral("没说钟点，按09:00");
        }
    } else if (bare && (!day || *day == today_)) {
        // Its next coming on a 12-hour dial.
        const int h = *hour % 12;
        const QDate tomorrow = today_.addDays(1);
        const std::pair<QDate, QTime> candidates[] = {
            {today_, QTime(h, time_->minute)},
            {today_, QTime(h + 12, time_->minute)},
            {tomorrow, QTime(h, time_->minute)},
        };
        for (const auto& [d, t] : candidates) {
            if (!passed(d, t)) {
                // Today was said, but only tomorrow's candidate remains.
                if (d != today_ && day) {
                    fail(QStringLiteral("今天的“%1”已经过去了").arg(timeSaid_));
                    return;
                }
                day = d;
                time = t;
                break;
            }
        }
        notes_ << QStringLiteral("“%1”没说上下午，取接下来的%2").arg(timeSaid_, hm(time));
    } else if (bare) {
        time = otherDayHour(*time_, *hour, notes_);
    } else {
        time = QTime(*hour, time_->minute);
        // Evening midnight moves to the next day of whichever day applies.
        if (nextDay) {
            day = (day ? *day : today_).addDays(1);
            notes_ << QStringLiteral("“%1”是夜里0点").arg(timeSaid_);
        }
    }

    // With no day said, today is used, or tomorrow once today's time has passed. A day that was
    // said and has already passed is refused.
    if (!day) {
        day = today_;
        if (passed(today_, time)) {
            day = today_.addDays(1);
            notes_ << QStringLiteral("今天%1已过，定在明天").arg(hm(time));
        }
    } else if (passed(*day, time)) {
        fail(QStringLiteral("这个时间已经过去了：%1 %2").arg(dayWords(*day, today_), hm(time)));
        return;
    }
    out.date = *day;
    out.time = time;
    // The summary of day and time goes first among the notes.
    notes_.prepend(dayWords(*day, today_) + QLatin1Char(' ') + hm(time));
}

ParsedReminder Reading::run() {
    // The readers run in this fixed order before the remaining text is taken.
    readKind();
    readRepeats();
    readRelative();
    readDates();
    readTimes();
    const QString text = remainingText();
    ParsedReminder out;
    if (!failed())
        resolve(out);
    if (!failed()) {
        // A shutdown task must have no text. Every other task needs text of at most 20 units.
        if (kind_ == TaskShutdown && !text.isEmpty())
            fail(QStringLiteral("关机任务不带提醒内容，没看懂“%1”").arg(text));
        else if (kind_ != TaskShutdown && text.isEmpty())
            fail(QStringLiteral("没有提醒内容：请在时间后写上要提醒的事，如“明天下午3点 开会”"));
        else if (text.size() > kMaxTextUnits)
            fail(QStringLiteral("提醒内容最多%1个字，“%2”有%3个字")
                     .arg(kMaxTextUnits)
                     .arg(text)
                     .arg(text.size()));
    }
    if (failed()) {
        // A refused reading carries only the error.
        ParsedReminder refused;
        refused.error = error_;
        return refused;
    }
    out.ok = true;
    out.kind = kind_;
    out.text = kind_ == TaskShutdown ? QString() : text;
    out.notes = notes_;
    return out;
}
} // namespace sentence

// now is held in the given zone, so today and every time comparison use that zone's clock.
ReminderParser::ReminderParser(const QDateTime& now, const QTimeZone& zone)
    : now_(now.toTimeZone(zone)) {}

ParsedReminder ReminderParser::parse(const QString& sentence) const {
    return sentence::Reading(sentence, now_).run();
}
