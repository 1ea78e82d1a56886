// Engine lifecycle, profile, voice files and the WAVE image.
#include "tests/voxlet/VoxletFixture.h"

#include "platform/sound/SoundOutput.h"
#include "voxlet/voxlet.h"

#include <QFile>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace {

// Reads the whole file into one string by streaming the file buffer into a string stream.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary, so it is flushed and closed at the end of this statement, before the
// caller reads the file back.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::trunc) << text;
}

// utf8 is converted to GBK before it reaches the engine; expected is the recording label that
// played() should report.
struct RecordCase {
    const char* utf8;
    const char* expected;
};

// Lets gtest print a failing case as the character and its expected record instead of raw bytes.
void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << c.utf8 << " -> " << c.expected;
}

class RecordNumberTest : public VoxletTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(RecordNumberTest, CharacterReadsItsIndexRecord) {
    // say_chinese returns 1 here because the last (and only) character pair produced a playback.
    EXPECT_EQ(say_chinese(gbk(GetParam().utf8).c_str()), 1);
    EXPECT_EQ(played(), std::vector<std::string>{GetParam().expected});
}

// Records follow GB2312 order, 94 per row: 啊 is entry 0 and 阿 is entry 1, and 薄 at B1A1 opens the
// next row, so it lands on 94.
INSTANTIATE_TEST_SUITE_P(Voxlet, RecordNumberTest,
                         ::testing::Values(RecordCase{"啊", "S0"}, RecordCase{"阿", "S1"},
                                           RecordCase{"薄", "S94"} /* B1A1 */),
                         [](const auto& tested) { return caseName(tested.param.expected); });

struct LetterCase {
    int c;
    const char* expected;
};

void PrintTo(const LetterCase& c, std::ostream* os) {
    *os << c.c << " -> " << c.expected;
}

class LetterRecordTest : public VoxletTest, public ::testing::WithParamInterface<LetterCase> {};

// say_abc reports 0 on success, unlike say_chinese's 1; a missing letter library gives -1, as a
// later test shows.
TEST_P(LetterRecordTest, CharacterReadsItsLetterRecord) {
    EXPECT_EQ(say_abc(GetParam().c), 0);
    EXPECT_EQ(played(), std::vector<std::string>{GetParam().expected});
}

// Upper and lower case share one record, and 0x300 + 'b' reads as L2, so only the low byte picks
// the letter; code 0 selects L192.
INSTANTIATE_TEST_SUITE_P(Voxlet, LetterRecordTest,
                         ::testing::Values(LetterCase{'a', "L1"}, LetterCase{'A', "L1"},
                                           LetterCase{'Z', "L26"}, LetterCase{0, "L192"},
                                           LetterCase{0x300 + 'b', "L2"}),
                         [](const auto& tested) {
                             // Test names cannot hold arbitrary characters, so cases are named by
                             // their numeric code.
                             return "Code" + std::to_string(tested.param.c);
                         });

// The result is that of the last pair only: the calls that play 十 and then hit an odd or invalid
// pair return 0.
TEST_F(VoxletTest, SayChineseWalksPairsAndReportsTheLastOne) {
    EXPECT_EQ(say_chinese(""), 0);
    EXPECT_EQ(say_chinese(nullptr), 0);
    EXPECT_EQ(say_chinese(gbk("十二").c_str()), 1);
    // The odd byte at the end pairs with the terminating NUL and plays nothing.
    EXPECT_EQ(say_chinese((gbk("十") + "A").c_str()), 0);
    // Trail bytes outside A1..FE are not GB2312 hanzi, whatever the formula would give.
    EXPECT_EQ(say_chinese("\xB0\x40"), 0);
    // Both B040 and B0FF fall outside the A1..FE trail range, so neither is mapped to a record.
    EXPECT_EQ(say_chinese("\xB0\xFF"), 0);
    // Rows past the index have no record.
    EXPECT_EQ(say_chinese("\xF8\xA1"), 0);
    // Only three playbacks happen: 十 and 二 from the second call, and 十 from the call with the odd
    // trailing byte.
    EXPECT_EQ(played(), syllables("十二十"));
}

// Index entry 0 is given offset 0 and length 0; FileRead(0) still succeeds, showing that a zero
// length is not treated as an error.
TEST_F(VoxletTest, EmptyRecordPlaysAnEmptyImage) {
    voice_.setIndexRecord(0, 0, 0);
    writeVoice();
    EXPECT_EQ(FileRead(0), 1);
    EXPECT_EQ(say_chinese(gbk("啊").c_str()), 1);
    const auto sounds = captured();
    ASSERT_EQ(sounds.size(), 1u);
    // A 44-byte image is the header alone: the RIFF size at offset 4 is 36 plus the data size, and
    // the data size at offset 40 is 0.
    EXPECT_EQ(sounds[0].bytes.size(), 44u);
    EXPECT_EQ(sounds[0].field32(4), 36u);
    EXPECT_EQ(sounds[0].field32(40), 0u);
}

// The index claims 9000 bytes, but only 7000 are loaded, so the RIFF size becomes 7000 + 36 =
// 7036.
TEST_F(VoxletTest, OverlongRecordLoadsWhatFitsTheBuffer) {
    std::vector<std::uint8_t> long_recording(9000, 0x55);
    voice_.setIndexRecord(0, voice_.appendRecording(long_recording), 9000);
    writeVoice();
    EXPECT_EQ(say_chinese(gbk("啊").c_str()), 1);
    const auto sounds = captured();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].field32(40), 7000u);
    EXPECT_EQ(sounds[0].field32(4), 7036u);
    EXPECT_EQ(sounds[0].samples(), std::vector<std::uint8_t>(7000, 0x55));
}

// FileRead takes a byte offset into the index, six bytes per entry: 0 and 6 reach the two broken
// entries, 12 reaches an intact one.
TEST_F(VoxletTest, BadIndexRecordsLoadNothing) {
    voice_.setIndexRecord(0, -5, 3);         // negative offset
    voice_.setIndexRecord(1, 0x7FFFFF00, 3); // past the end of the library
    writeVoice();
    EXPECT_EQ(FileRead(0), 0);
    EXPECT_EQ(FileRead(6), 0);
    EXPECT_EQ(FileRead(-6), 0);
    // Starting five bytes before the index ends leaves less than one whole six-byte entry, so the
    // read fails.
    EXPECT_EQ(FileRead(FixtureVoice::kSyllables * 6 - 5), 0); // runs past the index's end
    EXPECT_EQ(FileRead(12), 1);
    // Both characters map to the broken entries 0 and 1, so nothing plays and the last result is
    // 0.
    EXPECT_EQ(say_chinese(gbk("啊阿").c_str()), 0);
    EXPECT_TRUE(played().empty());
}

// The record claims 100 bytes but only three exist before the library ends; those three still play
// and give the label S7.
TEST_F(VoxletTest, RecordCutShortByTheLibraryEndPlaysWhatIsThere) {
    const std::int32_t offset = voice_.appendRecording({'S', 7, 0});
    voice_.setIndexRecord(0, offset, 100);
    writeVoice();
    EXPECT_EQ(say_chinese(gbk("啊").c_str()), 1);
    EXPECT_EQ(played(), std::vector<std::string>{"S7"});
}

// The folder does not exist, so every voice file fails to open.
TEST_F(VoxletTest, MissingVoiceFilesAreSilentButReadingGoesOn) {
    _talk_open(scratch_.file(QStringLiteral("nowhere")).toStdString().c_str());
    useSwitches(kAllOn);
    EXPECT_EQ(FileRead(0), 0);
    EXPECT_EQ(say_abc('A'), -1);
    EXPECT_EQ(say_chinese(gbk("十").c_str()), 0);
    const std::string text = gbk("十A，") + " \x01";
    // talking still walks the whole text and returns its full byte count even though nothing can
    // be played.
    EXPECT_EQ(talking(text.c_str()), int(text.size()));
    EXPECT_TRUE(played().empty());
}

// Letter records sit 5500 bytes apart at code × 5500, so Z (26) ends exactly at 27 × 5500 and the
// pause record for code 0 lies past the end.
TEST_F(VoxletTest, ShortLetterLibrarySilencesThePause) {
    voice_.setLetterLibraryBytes(27 * 5500);
    writeVoice();
    // The pause call still returns 0 although nothing is played.
    EXPECT_EQ(say_abc(0), 0);
    EXPECT_EQ(say_abc('Z'), 0);
    EXPECT_EQ(played(), std::vector<std::string>{"L26"});
}

// Only the first 100 bytes of Z's record exist in the library.
TEST_F(VoxletTest, TruncatedLetterRecordIsCompletedWithSilence) {
    voice_.setLetterLibraryBytes(26 * 5500 + 100);
    writeVoice();
    EXPECT_EQ(say_abc('Z'), 0);
    const auto sounds = captured();
    ASSERT_EQ(sounds.size(), 1u);
    // The rest of the 5500-byte record is filled with 0x80, the midpoint (silence) of 8-bit
    // unsigned samples.
    std::vector<std::uint8_t> expected(5500, 0x80);
    std::fill(expected.begin(), expected.begin() + 100, 26);
    EXPECT_EQ(sounds[0].samples(), expected);
}

TEST_F(VoxletTest, TalkOpenWritesThePathsWithAndWithoutAFolder) {
    struct Row {
        const char* folder;
        std::string prefix;
    };
    // A null folder and an empty folder both yield paths that begin directly with a slash.
    for (const Row& row : {Row{"/srv/voice", "/srv/voice"}, Row{"", ""}, Row{nullptr, ""}}) {
        _talk_open(row.folder);
        const std::string ini = readText(profileFile());
        EXPECT_NE(ini.find("[filename]\nsound1_dat=" + row.prefix +
                           "/voxlet.lib\nsound1_ndx=" + row.prefix +
                           "/voxlet.ndx\nsound2_dat=" + row.prefix + "/voxletabc.lib\n"),
                  std::string::npos)
            << ini;
    }
}

// With the profile gone, read_param still returns 1 and falls back to built-in defaults.
TEST_F(VoxletTest, DefaultsWithoutAProfile) {
    QFile::remove(QString::fromStdString(profileFile()));
    EXPECT_EQ(read_param(), 1);
    // Paths are empty now: point the engine at the voice again without touching parameters.
    writeText(profileFile(), "[filename]\nsound1_dat=" + voice_.folder() +
                                 "/voxlet.lib\nsound1_ndx=" + voice_.folder() +
                                 "/voxlet.ndx\nsound2_dat=" + voice_.folder() + "/voxletabc.lib\n");
    // Only the [filename] section is written, so the switches, rate and delay all stay at their
    // defaults.
    EXPECT_EQ(read_param(), 1);
    // Six bytes: comma, plus, A and a control byte are read, and the two spaces are skipped under
    // the default switches.
    const std::string text = ",+A\x01  ";
    const auto start = std::chrono::steady_clock::now();
    talking(text.c_str());
    // At least 10 ms per byte for six bytes means the default delay is applied after each byte.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(10 * 6));
    const auto sounds = captured();
    ASSERT_FALSE(sounds.empty());
    // 11000 is the default sample rate written into the header.
    EXPECT_EQ(sounds[0].field32(24), 11000u);
    EXPECT_EQ(played(), syllables("逗号加号") + std::vector<std::string>{"L1"} + pauseSound());
}

// Values are written with spaces around '=', a hex spelling, quotes and trailing junk to check how
// the profile is parsed.
TEST_F(VoxletTest, ProfileValuesReplaceTheDefaults) {
    std::string ini = readText(profileFile());
    ini += "\n[Wave_Param]\n; spaces are pauses here\nF = 22050\nYS=0\nfh_kg=0x0\n"
           "fh_xw=\"0\"\nfh_td=0junk\n";
    writeText(profileFile(), ini);
    EXPECT_EQ(read_param(), 1);
    talking(" A");
    const auto sounds = captured();
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].field32(24), 22050u);
    // The space plays a pause because fh_kg is 0, and A is not read as a letter, so the parsed
    // fh_xw counts as off.
    EXPECT_EQ(played(), pauseSound());
}

// talk_setup sets the rate directly; talk_setup_new must keep that rate for the next playback.
TEST_F(VoxletTest, SetupWritesTheRateIntoTheHeader) {
    EXPECT_EQ(talk_setup(22050, 0, 1, 1, 1, 1, 1), 1);
    say_abc('A');
    EXPECT_EQ(talk_setup_new(), 1);
    say_chinese(gbk("一").c_str());
    const auto sounds = captured();
    ASSERT_EQ(sounds.size(), 2u);
    for (const CapturedSound& sound : sounds) {
        EXPECT_EQ(sound.field32(24), 22050u); // sample rate
        // Byte rate equals sample rate only for mono 8-bit samples.
        EXPECT_EQ(sound.field32(28), 22050u); // byte rate
    }
    EXPECT_EQ(std::string(sounds[1].bytes.begin(), sounds[1].bytes.begin() + 4), "RIFF");
    // The fixture's recording for 一 is three bytes long, so the RIFF size is 3 + 36 = 39.
    EXPECT_EQ(sounds[1].field32(4), 3u + 36u);
}

// talk_free returns 0, and afterwards the engine still reads "1" as 一, so the voice stays usable.
TEST_F(VoxletTest, TalkFreeReleasesNothing) {
    EXPECT_EQ(talk_free(), 0);
    EXPECT_EQ(talking("1"), 1);
    EXPECT_EQ(played(), syllables("一"));
}

// Delay 1 keeps each reading slow enough for the two threads to overlap in time.
TEST_F(VoxletTest, ConcurrentReadingsTakeTurns) {
    useSwitches(kAllOn, 1);
    const std::string first = gbk("一二三四五");
    const std::string second = gbk("六七八九十");
    std::thread a([&] { talking(first.c_str()); });
    std::thread b([&] { talking(second.c_str()); });
    a.join();
    b.join();
    const auto order = played();
    const auto oneThenTwo = syllables("一二三四五六七八九十");
    const auto twoThenOne = syllables("六七八九十一二三四五");
    // Either order is accepted, but each five-character reading must stay whole, with no mixing.
    EXPECT_TRUE(order == oneThenTwo || order == twoThenOne);
}

TEST_F(VoxletTest, CapturesFromBothCopiesOfTheSoundModuleNeverCollide) {
    // This test program holds its own copy of the sound module beside the engine's.
    std::vector<std::uint8_t> image(44 + 1, 0);
    // A hand-built 44-byte WAVE header in front of one data byte.
    const std::uint8_t header[] = {'R', 'I', 'F',  'F',  37,  0,   0,    0,    'W', 'A', 'V',
                                   'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,   1,   0,
                                   1,   0,   0x20, 0x56, 0,   0,   0x20, 0x56, 0,   0,   1,
                                   0,   8,   0,    'd',  'a', 't', 'a',  1,    0,   0,   0};
    std::copy(std::begin(header), std::end(header), image.begin());
    // Each round makes one capture through the engine's copy and one through this program's copy.
    for (int i = 0; i < 5; ++i) {
        say_chinese(gbk("一").c_str());
        EXPECT_TRUE(tikko::sound::playWaveSync(image.data(), image.size()));
    }
    const auto names = capturedFileNames(captureDir_);
    EXPECT_EQ(names.size(), 10u);
    // All ten captures must land in distinct files; a shared name would overwrite one and drop the
    // count below ten.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 10u);
    EXPECT_EQ(captured().size(), 10u);
}

} // namespace

TEST_F(VoxletTest, TheChosenVoiceIsKeptPreviewedAndReplacedWhenItIsGone) {
    // A second voice that says 一 with its own recording.
    FixtureVoice other(scratch_.file(QStringLiteral("other")).toStdString());
    // The label of 一 is a letter followed by its record number, so dropping the first character
    // gives the index entry to override.
    const int one = std::stoi(syllables("一").front().substr(1));
    other.setIndexRecord(one, other.appendRecording({1, 2, 3, 4, 5}), 5);
    other.write();
    const std::vector<std::string> otherOne{"?5"};
    // newCapture clears earlier captures so each call returns only the playbacks of this one
    // reading.
    const auto say = [this](const char* utf8) {
        newCapture();
        talking(gbk(utf8).c_str());
        return played();
    };

    // Writes the other voice into the profile as the current choice.
    _talk_open(other.folder().c_str()); // the user's choice
    // The chosen voice still exists, so it is opened and the given folder is ignored.
    EXPECT_EQ(talk_open_chosen(voice_.folder().c_str()), 1);
    EXPECT_EQ(say("一"), otherOne);

    // A preview speaks with another folder and leaves the choice alone.
    EXPECT_EQ(talk_use_folder(voice_.folder().c_str()), 1);
    EXPECT_EQ(say("一"), syllables("一"));
    // The preview leaves the profile naming the other voice, and read_param switches back to it.
    EXPECT_NE(readText(profileFile()).find(other.folder() + "/voxlet.lib"), std::string::npos);
    read_param();
    EXPECT_EQ(say("一"), otherOne);

    // The chosen voice is gone: the given one speaks, and the profile names it.
    QFile::remove(QString::fromStdString(other.folder() + "/voxlet.ndx"));
    // Without its index file the chosen voice cannot open, so the given folder is used, the result
    // is 0, and the profile is rewritten to name it.
    EXPECT_EQ(talk_open_chosen(voice_.folder().c_str()), 0);
    EXPECT_EQ(say("一"), syllables("一"));
    EXPECT_NE(readText(profileFile()).find("sound1_ndx=" + voice_.folder() + "/voxlet.ndx"),
              std::string::npos);
}
