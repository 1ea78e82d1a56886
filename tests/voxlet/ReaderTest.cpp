// The text reader: what talking() plays for each kind of character under the switches.
#include "tests/voxlet/VoxletFixture.h"

#include "voxlet/voxlet.h"

#include <chrono>

namespace {

// what names the case in output and in the generated test name; switches follow talk_setup's order
// kg, qt, bd, xw, td.
struct ReadingCase {
    const char* what;
    std::string text; // GBK bytes
    Switches switches;
    std::vector<std::string> expected;
};

// Note kg = 1 skips spaces and kg = 0 reads them as pauses, while td = 1 turns unread characters
// into pauses.
const Switches kLettersOffPauseOn{1, 1, 1, 0, 1};
const Switches kAllOff{0, 0, 0, 0, 0};
const Switches kPunctuationOffPauseOff{1, 1, 0, 1, 0};
const Switches kSymbolsOffPauseOn{1, 0, 1, 1, 1};
const Switches kSpacesRead{0, 1, 1, 1, 1};

// Each case shows what one switch setting does to one kind of character; an empty expected list
// means nothing plays at all.
std::vector<ReadingCase> readingCases() {
    return {
        {"A then 1, all on", "A1", kAllOn, std::vector<std::string>{"L1"} + syllables("一")},
        {"A then 1, letters off", "A1", kLettersOffPauseOn, pauseSound() + syllables("一")},
        {"full-width comma, punctuation on", gbk("，"), kAllOn, syllables("逗号")},
        {"full-width comma, punctuation and pause off", gbk("，"), kPunctuationOffPauseOff, {}},
        {"full-width comma, punctuation off, pause on", gbk("，"), Switches{1, 1, 0, 1, 1},
         pauseSound()},
        {"ASCII comma, punctuation on", ",", kAllOn, syllables("逗号")},
        {"ASCII comma, punctuation and pause off", ",", kPunctuationOffPauseOff, {}},
        {"parenthesised 12, symbols on", gbk("⑿"), kAllOn, syllables("十二")},
        {"parenthesised 12, symbols off", gbk("⑿"), kSymbolsOffPauseOn, pauseSound()},
        {"capital and small omega", gbk("Ωω"), kAllOn, syllables("奥密咖奥密咖")},
        {"two spaces skipped", "  ", kAllOn, {}},
        {"two spaces read as pauses", "  ", kSpacesRead, pauseSound() + pauseSound()},
        {"trailing lead byte dropped", gbk("十") + "\xB0", kAllOn, syllables("十")},
        {"lead byte before ASCII dropped",
         "\xB0"
         "A",
         kAllOn,
         {"L1"}},
        {"empty text", "", kAllOn, {}},
        {"digits read whatever the switches", "2013", kAllOff, syllables("二零一三")},
        {"full-width digit is a symbol", gbk("９"), kAllOn, syllables("九")},
        {"full-width letters", gbk("Ａｚ"), kAllOn, {"L1", "L26"}},
        {"Greek off, pause off", gbk("α"), Switches{1, 1, 1, 0, 0}, {}},
        {"ASCII plus and full-width plus", gbk("+＋"), kAllOn, syllables("加号加")},
        {"bracket kinds", gbk("《】"), kAllOn, syllables("书名号括号")},
        {"control byte unread gives a pause", "\x01", kAllOn, pauseSound()},
        {"grave accent unread", "`", Switches{1, 1, 1, 1, 0}, {}},
        {"unlisted GB2312 symbol stays silent, no pause", gbk("※"), kAllOn, {}},
        // 埃 (B0A3) is the trail of ０ (A3B0) and the lead of １ (A3B1) side by side: a table
        // match straddling two characters would read it as a digit.
        {"hanzi hidden across two table characters", gbk("埃"), kAllOn, syllables("埃")},
        {"hanzi and symbols mixed", gbk("十4点整"), kAllOn, syllables("十四点整")},
    };
}

void PrintTo(const ReadingCase& c, std::ostream* os) {
    *os << c.what;
}

class ReadingTest : public VoxletTest, public ::testing::WithParamInterface<ReadingCase> {};

TEST_P(ReadingTest, PlaysTheExpectedRecordings) {
    const ReadingCase& c = GetParam();
    useSwitches(c.switches);
    // talking always returns the number of bytes it walked, whatever was actually played.
    EXPECT_EQ(talking(c.text.c_str()), int(c.text.size()));
    EXPECT_EQ(played(), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Voxlet, ReadingTest, ::testing::ValuesIn(readingCases()),
                         [](const auto& tested) { return caseName(tested.param.what); });

// Text is a space, plus, comma, A and a control byte; each row shows which of them the switches
// turn into sound.
TEST_F(VoxletTest, EachSwitchArgumentGovernsItsOwnClass) {
    // One switch on at a time, in talk_setup's order kg, qt, bd, xw, td; pauses off except
    // where td itself is on.
    struct Row {
        Switches switches;
        std::vector<std::string> expected;
    };
    const std::string text = gbk(" +,A") + "\x01";
    const std::vector<Row> rows = {
        {{1, 0, 0, 0, 0}, {}},
        {{0, 0, 0, 0, 0}, pauseSound()},
        {{1, 1, 0, 0, 0}, syllables("加号")},
        {{1, 0, 1, 0, 0}, syllables("逗号")},
        {{1, 0, 0, 1, 0}, {"L1"}},
        {{1, 0, 0, 0, 1}, pauseSound() + pauseSound() + pauseSound() + pauseSound()},
    };
    for (const Row& row : rows) {
        // Captures are reset for each row so played() holds only that row's reading.
        newCapture();
        useSwitches(row.switches);
        talking(text.c_str());
        EXPECT_EQ(played(), row.expected) << row.switches.kg << row.switches.qt << row.switches.bd
                                          << row.switches.xw << row.switches.td;
    }
}

// Comma, 9, A, 9 (from 0x139) and the final space produce the playbacks checked at the end.
TEST_F(VoxletTest, SingleCharacterCallsReturnTheirLastPlayback) {
    EXPECT_EQ(say_chinese_oneword(gbk("，").c_str()), 1);
    EXPECT_EQ(say_chinese_oneword(nullptr), 0);
    EXPECT_EQ(say_chinese_oneword(""), 0);
    EXPECT_EQ(say_fh('9'), 1);
    EXPECT_EQ(say_fh('A'), 0);         // a letter reports say_abc's result
    EXPECT_EQ(say_fh(0x100 + '9'), 1); // only the low byte counts
    // say_fh_z on a space returns the fh_kg value itself: 1, then 7, then 0, and only the kg = 0
    // call plays a pause.
    EXPECT_EQ(say_fh_z(' '), 1);       // skipped: the value of fh_kg
    useSwitches({7, 1, 1, 1, 1});
    EXPECT_EQ(say_fh_z(' '), 7);
    useSwitches({0, 1, 1, 1, 1});
    EXPECT_EQ(say_fh_z(' '), 0);
    EXPECT_EQ(played(), syllables("逗号九") + std::vector<std::string>{"L1"} + syllables("九") +
                            pauseSound());
}

// With pauses off, the control bytes play nothing, yet 100 bytes at 10 ms each still take at least
// one second.
TEST_F(VoxletTest, SilentTextStillWaitsTheDelayAfterEveryByte) {
    useSwitches({1, 1, 1, 1, 0}, 10);
    const std::string text(100, '\x01');
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(talking(text.c_str()), 100);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::seconds(1));
    EXPECT_TRUE(played().empty());
}

} // namespace
