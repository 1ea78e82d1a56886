// The reading tables as built, and private-profile reading and writing.
#include "tests/support/TestEnvironment.h"

#include "voxlet/Profile.h"
#include "voxlet/ReadingTables.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

using voxlet::Reading;
using voxlet::Switch;

namespace {

// Counts entries governed by s whose letter field is nonzero exactly when `letters` is true; each
// match adds the bool as 1.
int countOf(const std::vector<Reading>& table, Switch s, bool letters) {
    int n = 0;
    for (const Reading& r : table)
        n += r.governedBy == s && (r.letter != 0) == letters;
    return n;
}

// Fixed counts per table, switch and letter/non-letter. A code listed twice fails the set check
// below, because insert().second is false for the second copy.
TEST(VoxletTables, HoldEveryListedCharacterOnce) {
    const voxlet::ReadingTables t = voxlet::buildReadingTables();
    EXPECT_EQ(countOf(t.doubleByte, Switch::Punctuation, false), 19);
    EXPECT_EQ(countOf(t.doubleByte, Switch::Symbols, false), 148);
    EXPECT_EQ(countOf(t.doubleByte, Switch::Letters, true), 52);
    EXPECT_EQ(countOf(t.doubleByte, Switch::Letters, false), 48);
    EXPECT_EQ(countOf(t.singleByte, Switch::Punctuation, false), 8);
    EXPECT_EQ(countOf(t.singleByte, Switch::Symbols, false), 23);
    EXPECT_EQ(countOf(t.singleByte, Switch::Always, false), 10);
    EXPECT_EQ(countOf(t.singleByte, Switch::Letters, true), 52);
    // A code listed twice would make its second entry unreachable.
    for (const auto* table : {&t.doubleByte, &t.singleByte}) {
        std::set<std::uint16_t> codes;
        for (const Reading& r : *table)
            EXPECT_TRUE(codes.insert(r.code).second) << std::hex << r.code;
    }
    std::set<std::string> greekNames;
    for (const Reading& r : t.doubleByte) {
        if (r.governedBy == Switch::Letters && !r.letter)
            greekNames.insert(r.name);
    }
    // 24 − 12 + 1 = 13 distinct names.
    EXPECT_EQ(greekNames.size(), 13u); // 24 names, twelve of them the same 塔
}

// Lookups take a whole 16-bit code. The byte-swapped 0xACA3 must miss, and so must 0xB0A3, which
// is what reading from the middle of the byte stream A3 B0 A3 B1 gives.
TEST(VoxletTables, LookupFindsWholeCharactersOnly) {
    const voxlet::ReadingTables t = voxlet::buildReadingTables();
    ASSERT_NE(t.findDoubleByte(0xA3AC), nullptr);
    EXPECT_EQ(t.findDoubleByte(0xACA3), nullptr);
    EXPECT_EQ(t.findDoubleByte(0xB0A3), nullptr);       // between ０ (A3B0) and １ (A3B1)
    EXPECT_EQ(t.findDoubleByte(0xA2DA)->nameLength, 2); // ② 二
    EXPECT_EQ(t.findSingleByte('`'), nullptr);
    // Lowercase 'z' maps to letter 26, while the backtick, which comes just before 'a', has no
    // entry.
    EXPECT_EQ(t.findSingleByte('z')->letter, 26);
}

// file() truncates and writes p.ini, and contents() reads the same file back, so each test works
// with a single profile.
class VoxletProfile : public ::testing::Test {
protected:
    std::string file(const std::string& text) {
        const std::string path = scratch_.file(QStringLiteral("p.ini")).toStdString();
        std::ofstream(path, std::ios::trunc) << text;
        return path;
    }
    std::string contents() {
        std::ifstream in(scratch_.file(QStringLiteral("p.ini")).toStdString());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    ScratchDir scratch_;
};

// Section and key names match regardless of case. Spaces around keys and values are trimmed, lines
// starting with ';' are comments (so ys falls back to 10) and lines end in CRLF. "-12x" reads as
// -12 and "0x1F" as 31. An empty value gives the fallback, but a non-numeric one gives 0.
// profileString drops the quotes, and a missing section or missing file gives the default.
TEST_F(VoxletProfile, ReadsLikeWindowsPrivateProfiles) {
    const std::string path = file("; comment\r\n[Other]\r\nf=1\r\n[WAVE_param]\r\n"
                                  "  F  =  22050 \r\n;ys=5\r\nname = \"quoted\" \r\nempty=\r\n"
                                  "neg=-12x\r\nhex=0x1F\r\n");
    struct Row {
        const char* key;
        int fallback;
        int expected;
    };
    for (const Row& row :
         {Row{"f", 0, 22050}, Row{"ys", 10, 10}, Row{"empty", 7, 7}, Row{"neg", 0, -12},
          Row{"hex", 0, 31}, Row{"name", 3, 0}, Row{"absent", 9, 9}})
        EXPECT_EQ(voxlet::profileInt(path, "wave_param", row.key, row.fallback), row.expected)
            << row.key;
    EXPECT_EQ(voxlet::profileString(path, "Wave_Param", "NAME", "x"), "quoted");
    EXPECT_EQ(voxlet::profileString(path, "nosection", "f", "dflt"), "dflt");
    EXPECT_EQ(voxlet::profileString(path + ".missing", "other", "f", "dflt"), "dflt");
}

// An existing key keeps its line and takes the new spelling (Sound1_Dat). A new key goes after the
// last line of its section, before the blank line. A new section is appended after a blank line,
// and the comment and the other sections stay byte-for-byte.
TEST_F(VoxletProfile, WritingKeepsEverythingElse) {
    const std::string path =
        file("; mine\n[filename]\nsound1_dat=old\nextra=1\n\n[wave_param]\nf=8000\n");
    ASSERT_TRUE(voxlet::writeProfileString(path, "FILENAME", "Sound1_Dat", "/new/voxlet.lib"));
    ASSERT_TRUE(voxlet::writeProfileString(path, "filename", "sound2_dat", "/new/abc"));
    ASSERT_TRUE(voxlet::writeProfileString(path, "added", "k", "v"));
    EXPECT_EQ(contents(), "; mine\n[filename]\nSound1_Dat=/new/voxlet.lib\nextra=1\n"
                          "sound2_dat=/new/abc\n\n[wave_param]\nf=8000\n\n[added]\nk=v\n");
}

// The folders a/b do not exist yet; writing must create them and the file.
TEST_F(VoxletProfile, WritingCreatesTheFolderAndFile) {
    const std::string path = scratch_.file(QStringLiteral("a/b/voxlet.ini")).toStdString();
    ASSERT_TRUE(voxlet::writeProfileString(path, "filename", "sound1_dat", "x"));
    EXPECT_EQ(voxlet::profileString(path, "filename", "sound1_dat", ""), "x");
}

// Leading spaces and a sign are accepted, "0x" means hex, and trailing text is ignored. No digits
// gives 0, and so does 4294967296, one past the 32-bit unsigned range.
TEST(VoxletProfileValue, IntegersComeFromLeadingDigits) {
    struct Row {
        const char* text;
        int expected;
    };
    for (const Row& row : {Row{"11000", 11000}, Row{" 42abc", 42}, Row{"abc", 0}, Row{"+7", 7},
                           Row{"-1", -1}, Row{"0x10", 16}, Row{"4294967296", 0}})
        EXPECT_EQ(voxlet::profileValueToInt(row.text), row.expected) << row.text;
}

} // namespace
