// The generated voices (the default one in the program folder and each in voices/), and
// voxlet-say reading from them.
#include "tests/support/CaptureLog.h"
#include "tests/support/TestEnvironment.h"

#include "voxlet/ReadingTables.h"

#include <QProcess>
#include <QStringEncoder>
#include <fstream>
#include <gtest/gtest.h>
#include <iconv.h>
#include <iterator>

namespace {

// 72 lead bytes from 0xB0 × 94 trail bytes from 0xA1 = 6768 index records, each 6 bytes long.
constexpr int kRecords = 72 * 94;

// The program folder; the build passes it in case the environment does not.
QString binDir() {
    // An empty or unset TIKKO_BIN_DIR falls back to the folder compiled into the test.
    return qEnvironmentVariableIsEmpty("TIKKO_BIN_DIR") ? QStringLiteral(VOXLET_TEST_BIN_DIR)
                                                        : programBinDir();
}

// Whether the two bytes are a character of GB2312 (glibc's table, independent of Qt's).
bool isGb2312(unsigned lead, unsigned trail) {
    // Converts the pair to UTF-32LE. A real character yields exactly one 4-byte code point, and a
    // pair that is not a character makes iconv return (size_t)-1.
    iconv_t cd = iconv_open("UTF-32LE", "GB2312");
    char in[2] = {char(lead), char(trail)};
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 2, outLeft = sizeof out;
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != std::size_t(-1);
    iconv_close(cd);
    return ok && outPtr - out == 4;
}

std::vector<std::uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file gives an empty stream and so an empty vector, which the size checks in SetUp
    // then reject.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

// The parameter: the voice's folder under the program folder, "" for the default voice.
class VoxletVoiceData : public ::testing::TestWithParam<std::string> {
protected:
    std::string folder() const {
        // "" gives the program folder itself, and "voices/male" gives <bin>/voices/male.
        return binDir().toStdString() + (GetParam().empty() ? "" : "/" + GetParam());
    }

    struct Record {
        std::uint32_t offset;
        std::uint32_t length;
    };
    void SetUp() override {
        index_ = readAll(folder() + "/voxlet.ndx");
        library_ = readAll(folder() + "/voxlet.lib");
        letters_ = readAll(folder() + "/voxletabc.lib");
        // The index must be exactly 6768 × 6 = 40608 bytes and the letter library at least 193 ×
        // 5500 = 1061500 bytes. An ASSERT failing in SetUp skips the test body.
        ASSERT_EQ(index_.size(), std::size_t(kRecords) * 6);
        ASSERT_FALSE(library_.empty());
        ASSERT_GE(letters_.size(), std::size_t(193) * 5500);
    }

    Record record(int k) const {
        const std::uint8_t* p = index_.data() + 6 * k;
        // Record k sits at byte 6k: a 4-byte little-endian offset, then a 2-byte length. p[3] is
        // widened to 32 bits before the 24-bit shift, since shifting a promoted int 0xFF left by
        // 24 overflows it.
        return {std::uint32_t(p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24),
                std::uint32_t(p[4] | p[5] << 8)};
    }
    std::vector<std::uint8_t> recording(int k) const {
        const Record r = record(k);
        // Reads offset..offset+length unchecked; EveryHanziHasARecordingThatFitsTheBuffer is the
        // test that checks these bounds.
        return std::vector<std::uint8_t>(library_.begin() + r.offset,
                                         library_.begin() + r.offset + r.length);
    }
    static int syllableOf(unsigned lead, unsigned trail) {
        // Row (lead − 0xB0) × 94 plus column (trail − 0xA1): B0 A1 is 0, and B1 A1 is 94.
        return int(lead - 0xB0) * 94 + int(trail - 0xA1);
    }

    std::vector<std::uint8_t> index_, library_, letters_;
};

// Index slots that are not GB2312 characters must be empty. Real ones must hold 1 to 7000 bytes
// inside the library, and the sum is taken in 64 bits so a huge offset cannot wrap past the check.
TEST_P(VoxletVoiceData, EveryHanziHasARecordingThatFitsTheBuffer) {
    for (int k = 0; k < kRecords; ++k) {
        const Record r = record(k);
        if (!isGb2312(0xB0u + unsigned(k / 94), 0xA1u + unsigned(k % 94))) {
            EXPECT_EQ(r.length, 0u) << "empty slot " << k;
            continue;
        }
        EXPECT_GE(r.length, 1u) << "record " << k;
        EXPECT_LE(r.length, 7000u) << "record " << k;
        EXPECT_LE(std::uint64_t(r.offset) + r.length, library_.size()) << "record " << k;
    }
}

// Every non-letter name is a run of byte pairs. The range checks on lead, trail and k keep
// record(k) inside the index before it is read, and each syllable must have a non-empty recording.
TEST_P(VoxletVoiceData, EverySpokenNameIsHeldByTheLibrary) {
    const voxlet::ReadingTables tables = voxlet::buildReadingTables();
    for (const auto* table : {&tables.doubleByte, &tables.singleByte}) {
        for (const voxlet::Reading& entry : *table) {
            if (entry.letter)
                continue;
            ASSERT_GT(entry.nameLength, 0) << "code " << std::hex << entry.code;
            ASSERT_EQ(entry.nameLength % 2, 0);
            for (int i = 0; i < entry.nameLength; i += 2) {
                const unsigned lead = static_cast<unsigned char>(entry.name[i]);
                const unsigned trail = static_cast<unsigned char>(entry.name[i + 1]);
                ASSERT_GE(lead, 0xB0u);
                ASSERT_GE(trail, 0xA1u);
                const int k = syllableOf(lead, trail);
                ASSERT_LT(k, kRecords);
                EXPECT_GT(record(k).length, 0u) << "code " << std::hex << entry.code;
            }
        }
    }
}

TEST_P(VoxletVoiceData, LetterLibraryHoldsLettersAndASilentPause) {
    // Letter record n is the 5500 bytes at 5500n.
    auto recordOf = [this](int n) {
        return std::vector<std::uint8_t>(letters_.begin() + n * 5500,
                                         letters_.begin() + (n + 1) * 5500);
    };
    // 0x80 is the midpoint of 8-bit unsigned PCM. Records 1..26 (A..Z) must differ from it and
    // record 192 must be exactly it.
    const std::vector<std::uint8_t> silence(5500, 0x80);
    for (int n = 1; n <= 26; ++n)
        EXPECT_NE(recordOf(n), silence) << "letter " << char('A' + n - 1);
    EXPECT_EQ(recordOf(192), silence);
}

// Runs voxlet-say as its own process, capturing into scratch with a private config folder. The
// digit in "十4点整" must be read as 四, giving four sounds that each equal that syllable's library
// recording, with 11000 in the rate field at byte 24.
TEST_P(VoxletVoiceData, VoxletSayReadsUtf8TextThroughTheEngine) {
    ScratchDir scratch;
    const QString capture = scratch.file(QStringLiteral("capture"));
    QProcess say;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TIKKO_AUDIO"), QStringLiteral("capture:") + capture);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.file(QStringLiteral("config")));
    say.setProcessEnvironment(env);
    QStringList args;
    if (!GetParam().empty()) // by name: "voices/female" is the voice "female"
        args << QStringLiteral("--voice") << QString::fromStdString(GetParam()).section('/', 1);
    say.start(binDir() + QStringLiteral("/voxlet-say"), args << QStringLiteral("十4点整"));
    // waitForFinished returns false after 60 s, which fails the test instead of hanging.
    ASSERT_TRUE(say.waitForFinished(60000));
    EXPECT_EQ(say.exitCode(), 0) << say.readAllStandardError().toStdString();

    const auto sounds = readCapture(capture.toStdString());
    QStringEncoder encoder("GBK");
    const QByteArray expected = encoder.encode(QStringLiteral("十四点整"));
    ASSERT_EQ(sounds.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const int k = syllableOf(std::uint8_t(expected[2 * i]), std::uint8_t(expected[2 * i + 1]));
        EXPECT_EQ(sounds[std::size_t(i)].samples(), recording(k)) << "character " << i;
        EXPECT_EQ(sounds[std::size_t(i)].field32(24), 11000u);
    }
}

INSTANTIATE_TEST_SUITE_P(Voices, VoxletVoiceData,
                         ::testing::Values("", "voices/male", "voices/female", "voices/synthetic"),
                         [](const ::testing::TestParamInfo<std::string>& voice) {
                             // substr(7) drops "voices/", so "voices/female" names the test
                             // "female".
                             return voice.param.empty() ? std::string("Default")
                                                        : voice.param.substr(7);
                         });

} // namespace
