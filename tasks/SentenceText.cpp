/*
 * Turns a sentence into the single spelling the parser matches, and reads Chinese numerals and
 * weekday characters as integers. normalizeSentence swaps each character for exactly one other,
 * using a table built once from two parallel strings. chineseNumber reads text either digit by
 * digit or with the units 十 and 百.
 */
#include "tasks/SentenceText.h"

#include <QHash>

namespace {
// Traditional forms of the characters the parser looks for, and of the usual fillers.
constexpr char16_t kTraditional[] = u"點時週禮號後鐘兩個過這農曆歷節臘閏陽聖誕勞動兒婦國慶關電腦間"
                                    u"裡裏頭陰記請幫別們於鬧鈴體機閉計";
constexpr char16_t kSimplified[] = u"点时周礼号后钟两个过这农历历节腊闰阳圣诞劳动儿妇国庆关电脑间"
                                   u"里里头阴记请帮别们于闹铃体机闭计";
// The table pairs the i-th character of each string, so both strings must hold the same number of
// characters.
static_assert(sizeof kTraditional == sizeof kSimplified);

const QHash<char16_t, char16_t>& variantTable() {
    // Built on the first call and kept for the life of the program. The loop stops at the
    // traditional string's terminating zero.
    static const QHash<char16_t, char16_t> table = [] {
        QHash<char16_t, char16_t> t;
        for (std::size_t i = 0; kTraditional[i]; ++i)
            t.insert(kTraditional[i], kSimplified[i]);
        return t;
    }();
    return table;
}

int digitValue(QChar c) {
    switch (c.unicode()) {
    case u'零':
    case u'〇':
        return 0;
    case u'一':
        return 1;
    case u'二':
    case u'两':
        return 2;
    case u'三':
        return 3;
    case u'四':
        return 4;
    case u'五':
        return 5;
    case u'六':
        return 6;
    case u'七':
        return 7;
    case u'八':
        return 8;
    case u'九':
        return 9;
    default:
        return -1;
    }
}

int unitValue(QChar c) {
    switch (c.unicode()) {
    case u'十':
        return 10;
    case u'百':
        return 100;
    default:
        return 0;
    }
}
} // namespace

QString normalizeSentence(const QString& text) {
    QString out = text;
    const auto& table = variantTable();
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        // 0xFF01..0xFF5E lie exactly 0xFEE0 above ASCII 0x21..0x7E, so '１' becomes '1' and '：'
        // becomes ':'.
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(u - 0xFEE0); // full-width digits, letters and signs
        else if (u == 0x3000)
            c = QLatin1Char(' ');
        else if (u == 0xFE30 || u == 0x2236)
            c = QLatin1Char(':'); // "︰" and "∶" as colons
        else if (const auto it = table.constFind(u); it != table.constEnd())
            c = QChar(*it);
    }
    return out;
}

int chineseNumber(const QString& text) {
    // Longer text is refused before any conversion, so at most nine ASCII digits reach toInt and
    // cannot overflow an int.
    if (text.isEmpty() || text.size() > 9)
        return -1;
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (ascii)
        return text.toInt();

    // Text with no unit character is read digit by digit, up to four characters, so "二〇二七" gives
    // 2027 and "零五" gives 5.
    const bool positional = !text.contains(u'十') && !text.contains(u'百') &&
                            !text.contains(u'廿') && !text.contains(u'卅');
    if (positional) {
        // Digit by digit: "二〇二七", "零五".
        if (text.size() > 4)
            return -1;
        int value = 0;
        for (QChar c : text) {
            const int d = digitValue(c);
            if (d < 0)
                return -1;
            value = value * 10 + d;
        }
        return value;
    }

    int total = 0;
    int pending = -1;       // a digit waiting for its unit
    int lastUnit = 1000;    // units must fall: 百 before 十
    bool afterZero = false; // "一百零五": the zero skips the tens
    // Trace of "一百零八": 一 sets pending to 1. 百 adds 100 and lowers lastUnit to 100. 零 is allowed
    // only right after 百, and it sets afterZero. 八 waits in pending and is added at the end,
    // giving 108. A unit with no digit before it counts once, so "十五" is 15.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'廿' || c == u'卅') {
            if (i != 0)
                return -1;
            total = c == u'廿' ? 20 : 30;
            lastUnit = 10;
            continue;
        }
        if (const int unit = unitValue(c)) {
            if (unit >= lastUnit || afterZero)
                return -1;
            total += (pending < 0 ? 1 : pending) * unit;
            pending = -1;
            lastUnit = unit;
            continue;
        }
        const int d = digitValue(c);
        // Two digits in a row, as in "三二", are refused.
        if (d < 0 || pending >= 0)
            return -1;
        if (d == 0) {
            if (lastUnit != 100)
                return -1;
            afterZero = true;
            continue;
        }
        pending = d;
    }
    if (pending >= 0)
        total += pending;
    return total;
}

int weekdayOfChar(QChar c) {
    switch (c.unicode()) {
    case u'日':
    case u'天':
    case u'7':
        return 0;
    default:
        break;
    }
    if (c >= QLatin1Char('1') && c <= QLatin1Char('6'))
        return c.unicode() - u'0';
    const int d = digitValue(c);
    return d >= 1 && d <= 6 && c != u'两' ? d : -1;
}
