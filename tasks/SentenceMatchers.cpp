// The words of a sentence, read by one matcher after the other into the facts they give.

#include "tasks/SentenceReading.h"

#include "tasks/SentenceText.h"

#include <QRegularExpression>

namespace sentence {
namespace {
// Numbers in digits or characters, lunar days, and the parts of a day.
const QString kNum = QStringLiteral("[0-9]+|[零〇一二两三四五六七八九十廿卅百]+");
// A lunar day: 初 and a character, one or two digits, or number characters such as 十五 or 廿三.
const QString kLunarDay =
    QStringLiteral("初[一二三四五六七八九十]|[0-9]{1,2}|[一二三四五六七八九十廿卅]+");
const QString kPeriod =
    QStringLiteral("凌晨|清晨|早上|早晨|上午|中午|午间|下午|午后|傍晚|晚上|晚间|夜里|夜间|夜晚");
// The characters that may follow 周, 星期 or 礼拜; weekdayOfChar turns them into numbers.
const QString kWeekdayChars = QStringLiteral("[一二三四五六日天1-7]");
} // namespace

// Any nonempty word not listed reads as Evening, so callers must pass only period words; only the
// empty word gives None.
Period periodOf(const QString& word) {
    if (word == u"凌晨")
        return Period::Small;
    if (word == u"清晨" || word == u"早上" || word == u"早晨" || word == u"上午" ||
        word == u"今早" || word == u"明早" || word == u"每早")
        return Period::Morning;
    if (word == u"中午" || word == u"午间")
        return Period::Noon;
    if (word == u"下午" || word == u"午后")
        return Period::Afternoon;
    if (word == u"傍晚")
        return Period::Dusk;
    if (word.isEmpty())
        return Period::None;
    return Period::Evening; // 晚上 晚间 夜里 夜间 夜晚 今晚 今夜 明晚 明夜 每晚
}

// Each entry lists its names separated by '|', then month, day and whether they are lunar. The
// solar-term entries carry 0 for month and day and name their term in the last field instead.
const Festival kFestivals[] = {
    {u"元旦节|元旦", 1, 1, false, nullptr},
    {u"情人节", 2, 14, false, nullptr},
    {u"三八妇女节|妇女节|三八节", 3, 8, false, nullptr},
    {u"五一劳动节|劳动节|五一节", 5, 1, false, nullptr},
    {u"六一儿童节|儿童节|六一节", 6, 1, false, nullptr},
    {u"国庆节|国庆", 10, 1, false, nullptr},
    {u"平安夜", 12, 24, false, nullptr},
    {u"圣诞节|圣诞", 12, 25, false, nullptr},
    {u"农历新年|大年初一|春节", 1, 1, true, nullptr},
    {u"元宵节|元宵", 1, 15, true, nullptr},
    {u"端午节|端午", 5, 5, true, nullptr},
    {u"七夕节|七夕", 7, 7, true, nullptr},
    {u"中秋节|中秋", 8, 15, true, nullptr},
    {u"重阳节|重阳", 9, 9, true, nullptr},
    {u"腊八节|腊八", 12, 8, true, nullptr},
    {u"小年", 12, 23, true, nullptr},
    // The last day of 腊月: 三十 falls on 廿九 in a short month.
    {u"大年三十|年三十|除夕", 12, 30, true, nullptr},
    {u"清明节|清明", 0, 0, false, u"清明"},
    {u"冬至节|冬至", 0, 0, false, u"冬至"},
};

// Longer names go first: at a given position the regex takes the first alternative that fits, so
// "元旦节" is taken whole rather than as "元旦". stable_sort keeps table order among names of equal
// length.
QString festivalPattern() {
    QStringList names;
    for (const Festival& f : kFestivals)
        names << QString::fromUtf16(f.names).split(QLatin1Char('|'));
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    // "五一" alone, but not the 五 and 一 of "周五一起".
    return QStringLiteral("(%1|(?<![周期拜0-9])五一(?![0-9零〇一二两三四五六七八九十点时号日月]))")
        .arg(names.join(QLatin1Char('|')));
}

// An exact lookup of one name. "五一" comes only from the extra alternative and is not in the table,
// so it is looked up as 劳动节. The result points into the static table; it is nullptr for an unknown
// word.
const Festival* festivalNamed(const QString& word) {
    if (word == u"五一")
        return festivalNamed(QStringLiteral("劳动节"));
    for (const Festival& f : kFestivals)
        if (QString::fromUtf16(f.names).split(QLatin1Char('|')).contains(word))
            return &f;
    return nullptr;
}

QString hm(const QTime& t) {
    return t.toString(QStringLiteral("HH:mm"));
}

QString weekdayName(int weekday) {
    static const char16_t names[] = u"日一二三四五六";
    // There is no range check: weekday must already be 0..6.
    return QStringLiteral("周") + QChar(names[weekday]);
}

// Qt's Monday 1 .. Sunday 7 becomes 0 Sunday .. 6 Saturday.
int weekdayOf(const QDate& d) {
    return d.dayOfWeek() % 7;
}

// The day as a person says it, with its weekday: "明天 周一", "12月24日 周四".
QString dayWords(const QDate& day, const QDate& today) {
    static const char16_t* near[] = {u"今天", u"明天", u"后天", u"大后天"};
    // Days 0 to 3 ahead get a word. A day in the past, or 4 or more days ahead, is written as a
    // date, with the year only when it differs from today's.
    const qint64 ahead = today.daysTo(day);
    const QString name =
        ahead >= 0 && ahead < 4
            ? QString::fromUtf16(near[ahead])
            : day.toString(day.year() == today.year() ? QStringLiteral("M月d日")
                                                      : QStringLiteral("yyyy年M月d日"));
    return name + QLatin1Char(' ') + weekdayName(weekdayOf(day));
}

QRegularExpression re(const QString& pattern) {
    return QRegularExpression(pattern);
}

// What one sentence says, before it is put on the calendar.

void Reading::each(const QString& pattern,
                   const std::function<bool(const QRegularExpressionMatch&)>& handle) {
    // Every match is gathered from the current text before any is handled. An accepted match is
    // overwritten with kTaken characters of the same length, so the offsets of the others stay
    // valid, work_ stays aligned with original_, and later patterns cannot read the same words
    // again. A handler returning false leaves its words for later patterns.
    if (failed())
        return;
    const QRegularExpression expression = re(pattern);
    std::vector<QRegularExpressionMatch> matches;
    for (auto it = expression.globalMatch(work_); it.hasNext();)
        matches.push_back(it.next());
    for (const QRegularExpressionMatch& m : matches) {
        // Once a handler fails, the remaining matches are not handled.
        if (failed())
            return;
        // Empty matches, possible when every part of a pattern is optional, are skipped.
        if (m.capturedLength() > 0 && handle(m))
            work_.replace(m.capturedStart(), m.capturedLength(),
                          QString(m.capturedLength(), QChar(kTaken)));
    }
}

template <typename T>
void Reading::claim(std::optional<T>& slot, QString& saidSlot, const T& value,
                    const QString& words) {
    // A second value for a slot already set fails the reading, quoting both wordings; the first
    // value is kept.
    if (slot) {
        fail(QStringLiteral("“%1”和“%2”说了两次，只能有一个").arg(saidSlot, words));
        return;
    }
    slot = value;
    saidSlot = words;
}

void Reading::readKind() {
    // The shutdown words are taken, so they do not end up in the reminder text.
    each(QStringLiteral("关机|关电脑|关闭电脑|关掉电脑|关闭计算机"), [this](const auto&) {
        kind_ = TaskShutdown;
        return true;
    });
}

// Order matters here: the specific 每年 forms come before the catch-all at the end, which would
// otherwise reject them.
void Reading::readRepeats() {
    // 每年农历八月十五, 每年正月初一
    each(QStringLiteral("每年\\s*(农历|阴历)?\\s*(闰)?\\s*(正|冬|腊|%1)\\s*月\\s*(%2)\\s*[日号]?")
             .arg(kNum, kLunarDay),
         [this](const QRegularExpressionMatch& m) {
             const QString month = m.captured(3), day = m.captured(4);
             // The date counts as lunar if 农历, 阴历 or 闰 is said, or the month is 正, 冬 or 腊, or the
             // day starts with 初. "每年八月十五" has none of these and fails.
             const bool lunar = !m.captured(1).isEmpty() || !m.captured(2).isEmpty() ||
                                month == u"正" || month == u"冬" || month == u"腊" ||
                                day.startsWith(u'初');
             if (!lunar) {
                 fail(QStringLiteral("“%1”：每年按公历日期重复还不支持，农历日期请写“每年农历…”")
                          .arg(said(m)));
                 return true;
             }
             RepeatFact r;
             r.repeat = Repeat::LunarYearly;
             // 正 is 1, 冬 is 11 and 腊 is 12; other months go through chineseNumber, and a result
             // outside 1..12 fails below.
             r.lunarMonth = month == u"正"   ? 1
                            : month == u"冬" ? 11
                            : month == u"腊" ? 12
                                             : chineseNumber(month);
             r.lunarDay = chineseNumber(day.startsWith(u'初') ? day.mid(1) : day);
             r.lunarLeap = !m.captured(2).isEmpty();
             // Only the ranges are checked here, not whether that day exists in a given lunar
             // year.
             if (r.lunarMonth < 1 || r.lunarMonth > 12 || r.lunarDay < 1 || r.lunarDay > 30) {
                 fail(QStringLiteral("农历没有这一天：“%1”").arg(said(m)));
                 return true;
             }
             claim(repeat_, repeatSaid_, r, said(m));
             return true;
         });
    // 每年中秋节
    each(QStringLiteral("每年\\s*") + festivalPattern(), [this](const QRegularExpressionMatch& m) {
        const Festival* f = festivalNamed(m.captured(1));
        if (!f || !f->lunar) {
            fail(QStringLiteral("“%1”：只有农历的节日能每年重复").arg(said(m)));
            return true;
        }
        RepeatFact r;
        r.repeat = Repeat::LunarYearly;
        r.lunarMonth = f->month;
        r.lunarDay = f->day;
        claim(repeat_, repeatSaid_, r, said(m));
        return true;
    });
    // 每周一三五, 每个星期五, 每周一、周三
    each(QStringLiteral(
             "每\\s*个?\\s*(?:周|星期|礼拜)\\s*(%1)((?:\\s*[、,和及与]?\\s*(?:周|星期|礼拜)?"
             "\\s*%1(?![点时:0-9十半]))*)")
             .arg(kWeekdayChars),
         [this](const QRegularExpressionMatch& m) {
             RepeatFact r;
             r.repeat = Repeat::Weekly;
             // Characters with no weekday number, such as separators or 周, are skipped; repeats
             // are kept once, in the order said.
             for (QChar c : m.captured(1) + m.captured(2))
                 if (const int wd = weekdayOfChar(c); wd >= 0 && !r.weekdays.contains(wd))
                     r.weekdays << wd;
             claim(repeat_, repeatSaid_, r, said(m));
             return true;
         });
    each(QStringLiteral("每?\\s*个?\\s*(工作日|周末)"), [this](const QRegularExpressionMatch& m) {
        RepeatFact r;
        r.repeat = Repeat::Weekly;
        // 工作日 is Monday to Friday (1..5); 周末 is Saturday 6, then Sunday 0.
        r.weekdays = m.captured(1) == u"工作日" ? QList<int>{1, 2, 3, 4, 5} : QList<int>{6, 0};
        claim(repeat_, repeatSaid_, r, said(m));
        return true;
    });
    each(QStringLiteral("每天|每日|天天|每晚|每夜|每早"), [this](const QRegularExpressionMatch& m) {
        RepeatFact r;
        r.repeat = Repeat::Daily;
        // 每晚, 每夜 and 每早 also carry their part of the day, e.g. 每夜 reads as Evening.
        if (m.captured(0) != u"每天" && m.captured(0) != u"每日" && m.captured(0) != u"天天")
            r.period = periodOf(m.captured(0));
        claim(repeat_, repeatSaid_, r, said(m));
        return true;
    });
    // This runs last, so only the repeat words no pattern above accepted reach it, and every one
    // of them fails the reading.
    each(QStringLiteral("每\\s*个?\\s*月|每年|每\\s*个?\\s*小时|每隔|隔天"),
         [this](const QRegularExpressionMatch& m) {
             fail(QStringLiteral(
                      "“%1”这样的重复还不支持：可以每天、每周几、工作日、周末或每年农历某日")
                      .arg(said(m)));
             return true;
         });
}

// Each relative form needs 过 in front or 以后, 之后 or 后 after it; without either, the handler returns
// false and leaves the words in the text.
void Reading::readRelative() {
    const QString after = QStringLiteral("\\s*(以后|之后|后)?");
    // 半小时后, 一个半小时后, 2个小时以后, 1小时20分钟后, 过两个钟头
    each(QStringLiteral("(过\\s*)?(?:(%1)\\s*个?\\s*(半)?|(半)\\s*个?)\\s*(?:小时|钟头)"
                        "(?:\\s*(%1)\\s*分钟?)?")
                 .arg(kNum) +
             after,
         [this](const QRegularExpressionMatch& m) {
             // Group 1 is 过 and group 6 the word after.
             if (m.captured(1).isEmpty() && m.captured(6).isEmpty())
                 return false;
             const int hours = m.captured(2).isEmpty() ? 0 : chineseNumber(m.captured(2));
             const int minutes = m.captured(5).isEmpty() ? 0 : chineseNumber(m.captured(5));
             if (hours < 0 || minutes < 0) {
                 fail(QStringLiteral("没看懂“%1”里的数").arg(said(m)));
                 return true;
             }
             // 半 after a number ("一个半小时") or alone ("半小时") adds 30. Example: "一个半小时后" gives 1 * 60
             // + 30 + 0 = 90 minutes.
             const int half = m.captured(3).isEmpty() && m.captured(4).isEmpty() ? 0 : 30;
             claim(relativeMinutes_, relativeSaid_, hours * 60 + half + minutes, said(m));
             return true;
         });
    // 30分钟后, 过10分钟, 一刻钟后
    each(QStringLiteral("(过\\s*)?(?:(?<![点时0-9零〇一二两三四五六七八九十])(%1)\\s*分钟?|"
                        "(?<![点时])(一刻钟?))")
                 .arg(kNum) +
             after,
         [this](const QRegularExpressionMatch& m) {
             // Here the word after is group 4, because this pattern has one group fewer than the
             // hour pattern.
             if (m.captured(1).isEmpty() && m.captured(4).isEmpty())
                 return false;
             const int minutes = m.captured(3).isEmpty() ? chineseNumber(m.captured(2)) : 15;
             if (minutes < 0) {
                 fail(QStringLiteral("没看懂“%1”里的数").arg(said(m)));
                 return true;
             }
             claim(relativeMinutes_, relativeSaid_, minutes, said(m));
             return true;
         });
    // 3天后, 过两天, 2个星期后: that day, at this time unless one is given
    each(QStringLiteral("(过\\s*)?(?<![月年])(%1)\\s*(?:(天|日)|个?\\s*(?:星期|礼拜|周))")
                 .arg(kNum) +
             after,
         [this](const QRegularExpressionMatch& m) {
             if (m.captured(1).isEmpty() && m.captured(4).isEmpty())
                 return false;
             const int n = chineseNumber(m.captured(2));
             // Counts outside 1..3660 days are refused as unreadable.
             if (n < 1 || n > 3660) {
                 fail(QStringLiteral("没看懂“%1”里的数").arg(said(m)));
                 return true;
             }
             DateFact d;
             d.kind = DateFact::Offset;
             d.day = m.captured(3).isEmpty() ? n * 7 : n;
             d.sameTime = true;
             claim(date_, dateSaid_, d, said(m));
             return true;
         });
}

// The numeric form runs first, so its digits are not read again by the character-date patterns
// below. Whether the date exists is not checked here.
void Reading::readDates() {
    // 2027-03-03, 2027/3/3
    each(QStringLiteral(
             "(?<![0-9])([0-9]{4})\\s*[-/.]\\s*([0-9]{1,2})\\s*[-/.]\\s*([0-9]{1,2})(?![0-9])"),
         [this](const QRegularExpressionMatch& m) {
             DateFact d;
             d.kind = DateFact::Iso;
             d.year = m.captured(1).toInt();
             d.month = m.captured(2).toInt();
             d.day = m.captured(3).toInt();
             claim(date_, dateSaid_, d, said(m));
             return true;
         });
    // 2027年3月3日, 3月3号, 农历八月十五, 腊月二十三, 2028年农历正月初一
    each(QStringLiteral(
             "(?:(%1)\\s*年\\s*)?(农历|阴历)?\\s*(闰)?\\s*(正|冬|腊|%1)\\s*月\\s*(%2)\\s*([日号])?")
             .arg(kNum, kLunarDay),
         [this](const QRegularExpressionMatch& m) {
             const QString month = m.captured(4), day = m.captured(5);
             DateFact d;
             // The same rule as for a lunar yearly repeat: 农历, 阴历, 闰, a named month, or a 初 day.
             const bool lunar = !m.captured(2).isEmpty() || !m.captured(3).isEmpty() ||
                                month == u"正" || month == u"冬" || month == u"腊" ||
                                day.startsWith(u'初');
             d.kind = lunar ? DateFact::Lunar : DateFact::Calendar;
             // Without a year the value is 0; a one- or two-digit year is put in this century.
             d.year = m.captured(1).isEmpty() ? 0 : chineseNumber(m.captured(1));
             if (d.year >= 0 && d.year < 100 && !m.captured(1).isEmpty())
                 d.year += 2000; // "27年" is this century's
             d.month = month == u"正"   ? 1
                       : month == u"冬" ? 11
                       : month == u"腊" ? 12
                                        : chineseNumber(month);
             d.day = chineseNumber(day.startsWith(u'初') ? day.mid(1) : day);
             d.leap = !m.captured(3).isEmpty();
             // A negative result from chineseNumber is taken as unreadable.
             if (d.year < 0 || d.month < 0 || d.day < 0) {
                 fail(QStringLiteral("没看懂日期“%1”").arg(said(m)));
                 return true;
             }
             claim(date_, dateSaid_, d, said(m));
             return true;
         });
    // 下个月3号, 这个月20号
    each(QStringLiteral("(下\\s*个?|这\\s*个?|本)\\s*月\\s*(%1)\\s*[号日]?").arg(kNum),
         [this](const QRegularExpressionMatch& m) {
             DateFact d;
             // 下 gives next month; 这 and 本 give this month.
             d.kind = m.captured(1).startsWith(u'下') ? DateFact::NextMonth : DateFact::ThisMonth;
             d.day = chineseNumber(m.captured(2));
             claim(date_, dateSaid_, d, said(m));
             return true;
         });
    // The pattern holds only known names and the guarded 五一, so festivalNamed finds an entry.
    each(festivalPattern(), [this](const QRegularExpressionMatch& m) {
        DateFact d;
        d.kind = DateFact::Feast;
        d.festival = festivalNamed(m.captured(1));
        claim(date_, dateSaid_, d, said(m));
        return true;
    });
    each(QStringLiteral("大后天|后天|明天|明日|今天|今日|今早|今晚|今夜|明早|明晚|明夜"),
         [this](const QRegularExpressionMatch& m) {
             const QString w = m.captured(0);
             DateFact d;
             d.kind = DateFact::Offset;
             // 大后天 is tested before 后天, and both before the 明 prefix: 大后天 3, 后天 2, words starting
             // with 明 1, words starting with 今 0.
             d.day = w == u"大后天" ? 3 : w == u"后天" ? 2 : w.startsWith(u'明') ? 1 : 0;
             // The two-character words left are 今早, 今晚, 今夜, 明早, 明晚 and 明夜, which also carry a part
             // of the day; 大后天 has three characters and is not among them.
             if (w.size() == 2 && w != u"明天" && w != u"明日" && w != u"今天" && w != u"今日" &&
                 w != u"后天")
                 datePeriod_ = periodOf(w);
             claim(date_, dateSaid_, d, said(m));
             return true;
         });
    // 周三, 星期天, 下周一, 这个礼拜五
    each(QStringLiteral("(?:(这|本|下)\\s*个?\\s*)?(?:周|星期|礼拜)\\s*(%1)").arg(kWeekdayChars),
         [this](const QRegularExpressionMatch& m) {
             DateFact d;
             d.kind = DateFact::Weekday;
             d.day = weekdayOfChar(m.captured(2).at(0));
             // 0 when no week is named, 1 for 这 or 本, 2 for 下.
             d.week = m.captured(1).isEmpty() ? 0 : m.captured(1) == u"下" ? 2 : 1;
             claim(date_, dateSaid_, d, said(m));
             return true;
         });
    // 3号, 二十日
    each(QStringLiteral("(?<![0-9])(%1)\\s*[号日]").arg(kNum),
         [this](const QRegularExpressionMatch& m) {
             DateFact d;
             d.kind = DateFact::DayOfMonth;
             d.day = chineseNumber(m.captured(1));
             claim(date_, dateSaid_, d, said(m));
             return true;
         });
}

void Reading::readTimes() {
    const QString period = QStringLiteral("(?:(%1)\\s*)?").arg(kPeriod);
    // Every time pattern starts with the optional period, so group 1 is always the part of the
    // day. A negative hour or minute fails the reading. colonWithZero records a written leading
    // zero, as in "08:30".
    const auto take = [this](const QRegularExpressionMatch& m, int hour, int minute, bool zero) {
        if (hour < 0 || minute < 0) {
            fail(QStringLiteral("没看懂时间“%1”").arg(said(m)));
            return true;
        }
        TimeFact t;
        t.hour = hour;
        t.minute = minute;
        t.period = periodOf(m.captured(1));
        t.colonWithZero = zero;
        claim(time_, timeSaid_, t, said(m));
        return true;
    };
    // 差五分九点, 差一刻八点
    each(period + QStringLiteral("差\\s*(?:(%1)\\s*分钟?|(一)\\s*刻钟?)\\s*(%1)\\s*[点时]\\s*钟?")
                      .arg(kNum),
         [&](const QRegularExpressionMatch& m) {
             // "差五分九点" gives 8:55; "差一刻八点" gives 7:45. A count outside 1..59 or an hour below 1
             // fails through take.
             const int before = m.captured(3).isEmpty() ? chineseNumber(m.captured(2)) : 15;
             const int hour = chineseNumber(m.captured(4));
             if (before < 1 || before > 59 || hour < 1)
                 return take(m, -1, -1, false);
             return take(m, hour - 1, 60 - before, false);
         });
    // 15:30, 8：30
    each(period + QStringLiteral(
                      "(?<![0-9])([0-9]{1,2})\\s*:\\s*([0-9]{2})(?:\\s*:\\s*([0-9]{2}))?(?![0-9])"),
         [&](const QRegularExpressionMatch& m) {
             const QString hour = m.captured(2);
             // Seconds (group 4) are matched but not used; "08:30" sets the zero flag, "8:30" does
             // not.
             return take(m, hour.toInt(), m.captured(3).toInt(),
                         hour.size() == 2 && hour.startsWith(QLatin1Char('0')));
         });
    // 8点, 8点半, 8点一刻, 八点零五, 8点20分, 十二点整
    each(period +
             QStringLiteral("(%1)\\s*[点时]钟?(?:(半)|([一三])\\s*刻钟?|(%1)\\s*分钟?|"
                            "(%1)(?![0-9零〇一二两三四五六七八九十廿个号日月年天人位次小周]))?整?")
                 .arg(kNum),
         [&](const QRegularExpressionMatch& m) {
             // Group 3 (半) gives 30, group 4 (一刻 or 三刻) gives 15 or 45, group 5 gives the minutes
             // before 分, and group 6 a bare number, so "八点零五" gives 5. The lookahead keeps a
             // number followed by 个, 号, 天 and the like from being read as minutes.
             int minute = 0;
             if (!m.captured(3).isEmpty())
                 minute = 30;
             else if (!m.captured(4).isEmpty())
                 minute = m.captured(4) == u"一" ? 15 : 45;
             else if (!m.captured(5).isEmpty())
                 minute = chineseNumber(m.captured(5));
             else if (!m.captured(6).isEmpty())
                 minute = chineseNumber(m.captured(6));
             return take(m, chineseNumber(m.captured(2)), minute, false);
         });
    // This runs after the times, which already took any period said next to them; what is left is
    // a part of the day said alone.
    each(kPeriod, [this](const QRegularExpressionMatch& m) {
        claim(periodAlone_, periodSaid_, periodOf(m.captured(0)), said(m));
        return true;
    });
}

// The reminder text: what the time words leave, without fillers and outer punctuation.
QString Reading::remainingText() {
    // "在" before the time words and "的" after them belong to them.
    for (int i = 0; i < work_.size(); ++i) {
        // The loop runs left to right, so a mark carries on: both 的 in "…的的" become taken.
        const bool before = i + 1 < work_.size() && work_.at(i + 1) == QChar(kTaken);
        const bool after = i > 0 && work_.at(i - 1) == QChar(kTaken);
        if ((before && (work_.at(i) == u'在' || work_.at(i) == u'于')) ||
            (after && work_.at(i) == u'的'))
            work_[i] = QChar(kTaken);
    }
    // rest keeps the user's own characters from original_; restNormal holds the normalised ones
    // from work_ at the same positions.
    QString rest, restNormal;
    for (int i = 0; i < work_.size(); ++i) {
        if (work_.at(i) != QChar(kTaken)) {
            rest += original_.at(i);
            restNormal += work_.at(i);
        }
    }
    // The check runs on all that remains before any filler is stripped.
    checkLeftovers(restNormal);
    // Fillers are found in the normalised text; both texts keep the same length.
    static const QStringList leading = {
        QStringLiteral("提醒一下我"), QStringLiteral("提醒我"), QStringLiteral("提醒一下"),
        QStringLiteral("提醒"),       QStringLiteral("记得要"), QStringLiteral("记得"),
        QStringLiteral("别忘了"),     QStringLiteral("叫我"),   QStringLiteral("喊我"),
        QStringLiteral("通知我"),     QStringLiteral("帮我"),   QStringLiteral("请"),
        QStringLiteral("要")};
    static const QStringList trailing = {QStringLiteral("提醒我"), QStringLiteral("提醒一下"),
                                         QStringLiteral("提醒"), QStringLiteral("叫我")};
    const auto isBlank = [](QChar c) {
        return c.isSpace() || c.isPunct() || c.isSymbol() || c == QChar(kTaken);
    };
    // This repeats until a pass changes nothing. Example: "请提醒我：开会" loses 请, then 提醒我, then the
    // "：" on the next pass, leaving "开会".
    for (bool changed = true; changed;) {
        changed = false;
        while (!rest.isEmpty() && isBlank(restNormal.front())) {
            rest.remove(0, 1);
            restNormal.remove(0, 1);
            changed = true;
        }
        while (!rest.isEmpty() && isBlank(restNormal.back())) {
            rest.chop(1);
            restNormal.chop(1);
            changed = true;
        }
        for (const QString& f : leading) {
            if (restNormal.startsWith(f)) {
                rest.remove(0, f.size());
                restNormal.remove(0, f.size());
                changed = true;
                break;
            }
        }
        for (const QString& f : trailing) {
            if (restNormal.endsWith(f)) {
                rest.chop(f.size());
                restNormal.chop(f.size());
                changed = true;
                break;
            }
        }
    }
    // Runs of whitespace inside the text shrink to single spaces.
    return rest.simplified();
}

// Time words nothing above could read: never dropped into the text silently.
void Reading::checkLeftovers(const QString& rest) {
    static const QRegularExpression leftover(
        QStringLiteral("(?:[0-9]+|[零〇一二两三四五六七八九十廿]+)\\s*[点时号月]|"
                       "(?:周|星期|礼拜)%1|[0-9]{1,2}:[0-9]{2}|今天|明天|后天|下周|这周|本周|"
                       "下个?月|农历|阴历|每\\s*个?\\s*(?:天|日|周|星期|礼拜)")
            .arg(kWeekdayChars));
    // Words right before or after the time words that would change them: "昨天3点",
    // "元旦前一天", "3点前". Elsewhere such words are the reminder's own.
    static const QRegularExpression beside(
        QStringLiteral("(昨天|前天|去年|上周|上个?月|下下|半夜|午夜|一会儿?|待会儿?|等会儿?)\\s*%1|"
                       "%1\\s*(前一天|后一天|之前|以前|以后|之后|前|后|左右)")
            .arg(QChar(kTaken)));
    QRegularExpressionMatch m = leftover.match(rest);
    if (m.hasMatch()) {
        // Only the first leftover found is named.
        fail(QStringLiteral("没看懂“%1”").arg(m.captured(0)));
        return;
    }
    m = beside.match(work_);
    if (m.hasMatch())
        fail(QStringLiteral("没看懂“%1”").arg(m.captured(1) + m.captured(2)));
}

// The hour of a time told with a part of the day; nothing when they do not fit together.
} // namespace sentence
