/*
 * Builds the tables that tell the text reader how to voice characters other than hanzi. The
 * double-byte table covers GB punctuation, symbols, numbered forms, brackets, full-width letters
 * and Greek; the single-byte table covers ASCII punctuation, symbols, digits and letters. Each
 * Reading holds its code, the Switch that governs it, and either a name converted from UTF-8 to
 * GBK or a letter number. A lookup scans its table linearly and returns the first entry with the
 * code.
 */
#include "voxlet/ReadingTables.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <string>

namespace voxlet {
namespace {

struct Named {
    // Holds the GB2312 lead byte in the high half and the trail byte in the low half, as in 0xA3B0
    // for ０.
    std::uint16_t code;
    const char* name; // UTF-8 here; GBK once built
};

// Double-byte punctuation, read under fh_bd.
constexpr Named kPunctuation[] = {
    {0xA3AC, "逗号"},   {0xA3AE, "点"},     {0xA1A2, "顿号"},   {0xA1A3, "句号"},
    {0xA3BF, "问号"},   {0xA3A1, "感叹号"}, {0xA3BA, "冒号"},   {0xA3BB, "分号"},
    {0xA1A4, "点"},     {0xA1C3, "冒号"},   {0xA1AD, "省略号"}, {0xA1DF, "因为"},
    {0xA1E0, "所以"},   {0xA1AE, "单引号"}, {0xA1AF, "单引号"}, {0xA1B0, "双引号"},
    {0xA1B1, "双引号"}, {0xA1E4, "单瞥号"}, {0xA1E5, "双瞥号"},
};

// Double-byte symbols with names of their own, read under fh_qt.
constexpr Named kSymbols[] = {
    {0xA1C0, "正负"},     {0xA3AB, "加"},     {0xA3AD, "减"},     {0xA1C1, "乘"},
    {0xA1C2, "除"},       {0xA3BC, "小于"},   {0xA3BD, "等于"},   {0xA3BE, "大于"},
    {0xA3DC, "反斜杠"},   {0xA3AF, "斜杠"},   {0xA3AA, "星号"},   {0xA3A3, "井号"},
    {0xA1CF, "角"},       {0xA1CC, "勾"},     {0xA1E3, "度"},     {0xA1E6, "摄氏度"},
    {0xA1E7, "美圆"},     {0xA3A4, "圆"},     {0xA1D4, "等于"},   {0xA1D9, "不等于"},
    {0xA1D6, "约等于"},   {0xA1DA, "不小于"}, {0xA1DB, "不大于"}, {0xA1DC, "小于等于"},
    {0xA1DD, "大于等于"}, {0xA1DE, "无穷大"}, {0xA1FA, "右箭头"}, {0xA1FB, "左箭头"},
    {0xA1FC, "上箭头"},   {0xA1FD, "下箭头"}, {0xA1EB, "千分号"}, {0xA3A5, "百分号"},
    {0xA1EC, "小节号"},   {0xA1ED, "南本"},   {0xA1EE, "星"},     {0xA1EF, "星"},
};

// Runs of numbered forms with consecutive codes, each read as its number (fh_qt).
struct NumberedRun {
    // Code first + i is read as the number firstNumber + i; 0xA2C9 in the run from 0xA2C5 is 5.
    // firstNumber + count - 1 must stay at or below 20 to index kNumberNames.
    std::uint16_t first;
    int count;
    int firstNumber;
};
constexpr NumberedRun kNumberedRuns[] = {
    {0xA2A1, 10, 1}, // ⅰ..ⅹ
    {0xA2F1, 12, 1}, // Ⅰ..Ⅻ
    {0xA3B0, 10, 0}, // ０..９
    {0xA2B1, 20, 1}, // ⒈..⒛
    {0xA2C5, 20, 1}, // ⑴..⒇
    {0xA2D9, 10, 1}, // ①..⑩
    {0xA2E5, 10, 1}, // ㈠..㈩
};

// Brackets, opening and closing alike (fh_qt).
constexpr Named kBrackets[] = {
    {0xA1B2, "括号"},   {0xA1B3, "括号"},   {0xA1B4, "尖括号"}, {0xA1B5, "尖括号"},
    {0xA1B8, "括号"},   {0xA1B9, "括号"},   {0xA1BA, "括号"},   {0xA1BB, "括号"},
    {0xA1BC, "括号"},   {0xA1BD, "括号"},   {0xA1BE, "括号"},   {0xA1BF, "括号"},
    {0xA1B6, "书名号"}, {0xA1B7, "书名号"}, {0xA3FB, "大括号"}, {0xA3FD, "大括号"},
    {0xA3A8, "括号"},   {0xA3A9, "括号"},   {0xA3DB, "方括号"}, {0xA3DD, "方括号"},
};

// Each letter block is 26 consecutive codes, and each Greek block is 24.
constexpr std::uint16_t kFullWidthUpper = 0xA3C1; // Ａ..Ｚ
constexpr std::uint16_t kFullWidthLower = 0xA3E1; // ａ..ｚ
constexpr std::uint16_t kGreekUpper = 0xA6A1;     // Α..Ω
constexpr std::uint16_t kGreekLower = 0xA6C1;     // α..ω

// One name per Greek letter, upper and lower case alike (fh_xw).
constexpr const char* kGreekNames[24] = {
    "啊而法", "备而塔", "咖码",   "带而塔", "塔",   "塔", "牛", "四塔",
    "塔",     "塔",     "那么塔", "谬",     "塔",   "塔", "塔", "怕爱",
    "老二",   "塔",     "塔",     "塔",     "法爱", "塔", "塔", "奥密咖",
};

// ASCII punctuation (fh_bd).
constexpr Named kAsciiPunctuation[] = {
    {0x21, "感叹号"}, {0x3A, "冒号"}, {0x3B, "分号"}, {0x2C, "逗号"},
    {0x2E, "句号"},   {0x3F, "问号"}, {0x22, "引号"}, {0x27, "单引号"},
};

// ASCII symbols (fh_qt).
constexpr Named kAsciiSymbols[] = {
    {0x7E, "波浪号"}, {0x40, "圈爱"},   {0x23, "井号"},   {0x24, "美圆"}, {0x25, "百分号"},
    {0x5E, "上角"},   {0x26, "并且"},   {0x2A, "星号"},   {0x28, "括号"}, {0x29, "括号"},
    {0x5F, "下画线"}, {0x2D, "减号"},   {0x2B, "加号"},   {0x3D, "等于"}, {0x7B, "大括号"},
    {0x5B, "方括号"}, {0x7D, "大括号"}, {0x5D, "方括号"}, {0x3C, "小于"}, {0x3E, "大于"},
    {0x2F, "斜杠"},   {0x7C, "竖杠"},   {0x5C, "反斜杠"},
};

// Indexed by the number itself, from 0 to 20, for both the numbered runs and the ASCII digits.
constexpr const char* kNumberNames[21] = {
    "零",   "一",   "二",   "三",   "四",   "五",   "六",   "七",   "八",   "九",   "十",
    "十一", "十二", "十三", "十四", "十五", "十六", "十七", "十八", "十九", "二十",
};

// Keeps one iconv descriptor for all names; if it cannot be opened, every name stays empty.
class GbkConverter {
public:
    GbkConverter() : cd_(iconv_open("GBK", "UTF-8")) {}
    ~GbkConverter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
    GbkConverter(const GbkConverter&) = delete;
    GbkConverter& operator=(const GbkConverter&) = delete;

    // Converts a name into the entry; a name that cannot be converted whole stays empty.
    void setName(Reading& entry, const char* utf8) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            return;
        std::string in(utf8);
        char* inPtr = &in[0];
        std::size_t inLeft = in.size();
        char* outPtr = entry.name;
        // Stops one byte short of kNameBytes, leaving the last byte of the buffer unwritten.
        std::size_t outLeft = kNameBytes - 1;
        // Resets the shift state so that each name converts independently.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // A failed conversion, or input left over because the name did not fit, zeroes the name
        // instead of keeping part of it.
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
            inLeft != 0) {
            std::memset(entry.name, 0, kNameBytes);
            return;
        }
        // Counts GBK bytes, not characters: a two-hanzi name is 4 bytes.
        entry.nameLength = static_cast<std::uint8_t>(outPtr - entry.name);
    }

private:
    iconv_t cd_;
};

// Shares its one converter across every named entry it adds.
class TableBuilder {
public:
    void named(std::vector<Reading>& table, Switch governedBy, std::uint16_t code,
               const char* utf8) {
        Reading entry;
        entry.code = code;
        entry.governedBy = governedBy;
        gbk_.setName(entry, utf8);
        table.push_back(entry);
    }

    template <std::size_t N>
    void named(std::vector<Reading>& table, Switch governedBy, const Named (&list)[N]) {
        for (const Named& item : list)
            named(table, governedBy, item.code, item.name);
    }

    // Numbers the letters 1 to 26 (A is 1), the same numbering pack uses for the letter records in
    // voxletabc.lib; letter entries carry no name.
    void letters(std::vector<Reading>& table, std::uint16_t first) {
        for (int p = 0; p < 26; ++p) {
            Reading entry;
            entry.code = static_cast<std::uint16_t>(first + p);
            entry.governedBy = Switch::Letters;
            entry.letter = static_cast<std::uint8_t>(p + 1);
            table.push_back(entry);
        }
    }

private:
    GbkConverter gbk_;
};

// Returns a pointer into the table, or null when no entry has the code. The pointer stays valid
// only until that vector is changed or replaced.
const Reading* findIn(const std::vector<Reading>& table, std::uint16_t code) {
    for (const Reading& entry : table) {
        if (entry.code == code)
            return &entry;
    }
    return nullptr;
}

} // namespace

const Reading* ReadingTables::findDoubleByte(std::uint16_t code) const {
    return findIn(doubleByte, code);
}

// The byte is widened to 16 bits, so it compares directly with single-byte codes such as 'A' =
// 0x41.
const Reading* ReadingTables::findSingleByte(std::uint8_t byte) const {
    return findIn(singleByte, byte);
}

ReadingTables buildReadingTables() {
    ReadingTables tables;
    TableBuilder build;

    // The order is the reader's order of precedence.
    std::vector<Reading>& wide = tables.doubleByte;
    build.named(wide, Switch::Punctuation, kPunctuation);
    build.named(wide, Switch::Symbols, kSymbols);
    // Adds one entry per code in each run, named by its number; 0xA3B0 through 0xA3B9 become zero
    // through nine.
    for (const NumberedRun& run : kNumberedRuns) {
        for (int i = 0; i < run.count; ++i)
            build.named(wide, Switch::Symbols, static_cast<std::uint16_t>(run.first + i),
                        kNumberNames[run.firstNumber + i]);
    }
    build.named(wide, Switch::Symbols, kBrackets);
    build.letters(wide, kFullWidthUpper);
    build.letters(wide, kFullWidthLower);
    // Upper- and lower-case Greek letters in the same position get the same name.
    for (std::uint16_t first : {kGreekUpper, kGreekLower}) {
        for (int p = 0; p < 24; ++p)
            build.named(wide, Switch::Letters, static_cast<std::uint16_t>(first + p),
                        kGreekNames[p]);
    }

    std::vector<Reading>& narrow = tables.singleByte;
    build.named(narrow, Switch::Punctuation, kAsciiPunctuation);
    build.named(narrow, Switch::Symbols, kAsciiSymbols);
    // The digits are the only entries tagged Switch::Always.
    for (int digit = 0; digit <= 9; ++digit)
        build.named(narrow, Switch::Always, static_cast<std::uint16_t>('0' + digit),
                    kNumberNames[digit]);
    // ASCII letters become letter entries, like the full-width letters.
    build.letters(narrow, 'A');
    build.letters(narrow, 'a');
    return tables;
}

} // namespace voxlet
