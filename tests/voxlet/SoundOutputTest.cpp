// The sound output module: which WAVE images it accepts, and the capture and silent modes.
#include "tests/support/CaptureLog.h"
#include "tests/support/TestEnvironment.h"

#include "platform/sound/SoundOutput.h"
#include "platform/sound/WaveImage.h"

#include <QDir>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using tikko::sound::parseWave;
using tikko::sound::playWaveFileAsync;
using tikko::sound::playWaveSync;
using tikko::sound::WaveView;

namespace {

// Writes v little-endian, low byte first, into `bytes` bytes starting at `at`; for example put(b,
// 4, 0x12345678, 4) stores 78 56 34 12 at bytes 4..7. b.at throws std::out_of_range if a write
// would pass the end of the vector, so a case that patches outside its image fails instead of
// growing it.
void put(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b.at(at + std::size_t(i)) = std::uint8_t(v >> (8 * i));
}

// A canonical 44-byte-header WAVE image; `marker` fills the samples.
std::vector<std::uint8_t> wave(unsigned channels, unsigned bits, std::uint32_t rate,
                               std::size_t sampleBytes, std::uint8_t marker = 0x80) {
    // The whole buffer starts filled with marker and the header fields then overwrite the first 44
    // bytes, so only the samples after byte 44 keep the marker.
    std::vector<std::uint8_t> b(44 + sampleBytes, marker);
    const char* tags[] = {"RIFF", "WAVE", "fmt ", "data"};
    const std::size_t at[] = {0, 8, 12, 36};
    for (int i = 0; i < 4; ++i)
        std::copy(tags[i], tags[i] + 4, b.begin() + std::ptrdiff_t(at[i]));
    // The RIFF size counts everything after its own 8 bytes: (44 + sampleBytes) - 8, so 10 sample
    // bytes give 46.
    put(b, 4, std::uint32_t(36 + sampleBytes), 4);
    put(b, 16, 16, 4);
    put(b, 20, 1, 2);
    put(b, 22, channels, 2);
    put(b, 24, rate, 4);
    // Byte rate is rate × channels × bits / 8, and block align below is channels × bits / 8; for
    // 16-bit stereo at 44100 Hz that is 176400 and 4.
    put(b, 28, rate * channels * bits / 8, 4);
    put(b, 32, channels * bits / 8, 2);
    put(b, 34, bits, 2);
    // The data chunk's size field must equal the sample bytes that follow it; the "data size past
    // the buffer" case sets it one higher.
    put(b, 40, std::uint32_t(sampleBytes), 4);
    return b;
}

// One parameter of WaveImageTest: an image and whether it must be accepted. The same `what` text
// labels failures and, through caseName, names the test.
struct ImageCase {
    const char* what;
    std::vector<std::uint8_t> image;
    bool accepted;
};

std::vector<ImageCase> imageCases() {
    // `with` takes the image by value, so each case patches its own copy and base stays the
    // canonical image.
    auto with = [](std::vector<std::uint8_t> b, std::size_t at, std::uint32_t v, int bytes) {
        put(b, at, v, bytes);
        return b;
    };
    auto base = wave(1, 8, 11000, 10);
    auto listFirst = base; // an extra chunk before fmt is skipped
    // Inserts a 10-byte chunk (4-byte tag, length 2, two payload bytes) at offset 12, right before
    // fmt, then rewrites the RIFF size as size − 8, so the extra chunk is the only difference from
    // base and the parser has to step over it by its length.
    listFirst.insert(listFirst.begin() + 12, {'L', 'I', 'S', 'T', 2, 0, 0, 0, 'x', 'y'});
    put(listFirst, 4, std::uint32_t(listFirst.size() - 8), 4);
    // The refused cases each change one field of base: RIFF size 100 against a 46-byte body, data
    // size 11 against 10 sample bytes, a data size near the 32-bit maximum so offset plus size
    // wraps if summed in 32 bits, a fmt size too short or past the end, an unsupported format tag,
    // channel count, bit depth or rate of 0, a changed tag, and an image cut to 11 bytes.
    return {
        {"8-bit mono", base, true},
        {"16-bit stereo", wave(2, 16, 44100, 40), true},
        {"no samples", wave(1, 8, 11000, 0), true},
        {"extra chunk", listFirst, true},
        {"RIFF size past the buffer", with(base, 4, 100, 4), false},
        {"data size past the buffer", with(base, 40, 11, 4), false},
        {"huge data size", with(base, 40, 0xFFFFFFF0u, 4), false},
        {"fmt size past the buffer", with(base, 16, 0x7FFFFFFF, 4), false},
        {"fmt too short", with(base, 16, 8, 4), false},
        {"not PCM", with(base, 20, 3, 2), false},
        {"three channels", with(base, 22, 3, 2), false},
        {"24-bit", with(base, 34, 24, 2), false},
        {"rate 0", with(base, 24, 0, 4), false},
        {"not RIFF", with(base, 0, 0x46464952u + 1, 4), false},
        {"header only", std::vector<std::uint8_t>(base.begin(), base.begin() + 11), false},
        {"no data chunk", with(base, 36, 0x61746164u + 1, 4), false},
    };
}

// Lets gtest print a failing parameter as its description instead of dumping the image bytes.
void PrintTo(const ImageCase& c, std::ostream* os) {
    *os << c.what;
}

class WaveImageTest : public ::testing::TestWithParam<ImageCase> {};

// Each image is checked twice, by parseWave alone and by playWaveSync in silent mode; both must
// give the same verdict, so silent mode still refuses an image it would never play.
TEST_P(WaveImageTest, AcceptsOnlyHonestSupportedImages) {
    const ImageCase& c = GetParam();
    WaveView view;
    EXPECT_EQ(parseWave(c.image.data(), c.image.size(), view), c.accepted) << c.what;
    // Silent mode is set before playing, so accepted images reach no real audio device.
    setenv("TIKKO_AUDIO", "none", 1);
    EXPECT_EQ(playWaveSync(c.image.data(), c.image.size()), c.accepted) << c.what;
}

INSTANTIATE_TEST_SUITE_P(SoundOutput, WaveImageTest, ::testing::ValuesIn(imageCases()),
                         [](const auto& tested) { return caseName(tested.param.what); });

// SetUp points TIKKO_AUDIO at "capture:" plus a folder inside this test's scratch directory, so
// every sound played during the test is recorded there. TearDown puts it back to "none", so later
// tests in the same process do not capture into this folder.
class SoundOutputCapture : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = scratch_.file(QStringLiteral("capture")).toStdString();
        setenv("TIKKO_AUDIO", ("capture:" + dir_).c_str(), 1);
    }
    void TearDown() override { setenv("TIKKO_AUDIO", "none", 1); }

    ScratchDir scratch_;
    std::string dir_;
};

// The capture log is expected to number files from 000001 in play order and to record the kind
// ("sync" or "async"), the source ("memory" or the file path), the exact image bytes and a time in
// milliseconds.
TEST_F(SoundOutputCapture, WritesEachSoundWithALogLine) {
    const auto first = wave(1, 8, 11000, 5, 0x11);
    const auto second = wave(2, 16, 22050, 8, 0x22);
    ASSERT_TRUE(playWaveSync(first.data(), first.size()));
    const std::string path = scratch_.file(QStringLiteral("bell.wav")).toStdString();
    // The temporary ofstream is flushed and closed at the end of this statement, so the file is
    // complete before playWaveFileAsync reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(second.data()), std::streamsize(second.size()));
    ASSERT_TRUE(playWaveFileAsync(path));

    // Read straight after the async call, so this test depends on the capture being recorded by
    // the time playWaveFileAsync returns.
    const auto sounds = readCapture(dir_);
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].file, "000001.wav");
    EXPECT_EQ(sounds[0].kind, "sync");
    EXPECT_EQ(sounds[0].source, "memory");
    EXPECT_EQ(sounds[0].bytes, first);
    EXPECT_EQ(sounds[1].file, "000002.wav");
    EXPECT_EQ(sounds[1].kind, "async");
    EXPECT_EQ(sounds[1].source, path);
    EXPECT_EQ(sounds[1].bytes, second);
    EXPECT_GE(sounds[0].millis, 0);
    // Times must not be negative and must not decrease in play order.
    EXPECT_LE(sounds[0].millis, sounds[1].millis);
}

TEST_F(SoundOutputCapture, RefusedSoundsLeaveNoTrace) {
    auto lying = wave(1, 8, 11000, 5);
    // Claims 500 data bytes while only 5 follow the header.
    put(lying, 40, 500, 4);
    EXPECT_FALSE(playWaveSync(lying.data(), lying.size()));
    EXPECT_FALSE(playWaveFileAsync(scratch_.file(QStringLiteral("missing.wav")).toStdString()));
    // Neither the log nor the folder may show anything from either refusal.
    EXPECT_TRUE(readCapture(dir_).empty());
    EXPECT_TRUE(capturedFileNames(dir_).empty());
}

// A file named 000041.wav already in the folder makes the next capture 000042.wav. Numbering
// continues from the existing number, not from a count of files, which would give 000002.
TEST_F(SoundOutputCapture, NumberingContinuesAfterFilesAlreadyThere) {
    QDir().mkpath(QString::fromStdString(dir_));
    std::ofstream(dir_ + "/000041.wav") << "earlier run";
    const auto image = wave(1, 8, 11000, 1);
    ASSERT_TRUE(playWaveSync(image.data(), image.size()));
    EXPECT_EQ(readCapture(dir_).at(0).file, "000042.wav");
}

TEST_F(SoundOutputCapture, ThreadsAndProcessesNeverShareANumber) {
    constexpr int kThreads = 3;
    constexpr int kProcesses = 2;
    constexpr int kEach = 20;
    const auto image = wave(1, 8, 11000, 3);
    auto burst = [&] {
        for (int i = 0; i < kEach; ++i)
            playWaveSync(image.data(), image.size());
    };
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        // Children are forked before any thread is started, so each child is a copy of a process
        // with a single thread.
        const pid_t pid = fork();
        if (pid == 0) {
            burst();
            // _exit ends the child at once, without returning into the rest of the test or running
            // exit handlers, so only the parent makes the checks.
            _exit(0);
        }
        children.push_back(pid);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(burst);
    for (auto& t : threads)
        t.join();
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // (3 + 2) × 20 = 100 sounds. Files on disk and log entries are counted separately, and the set
    // of names must also hold 100, so two writers given the same number would show up as a
    // shortfall.
    const int total = (kThreads + kProcesses) * kEach;
    EXPECT_EQ(capturedFileNames(dir_).size(), std::size_t(total));
    const auto sounds = readCapture(dir_);
    ASSERT_EQ(sounds.size(), std::size_t(total));
    std::set<std::string> files;
    for (const CapturedSound& s : sounds) {
        files.insert(s.file);
        EXPECT_EQ(s.bytes, image) << s.file;
    }
    EXPECT_EQ(files.size(), std::size_t(total));
}

TEST(SoundOutputSilent, NoneModePlaysNothingAndSucceeds) {
    setenv("TIKKO_AUDIO", "none", 1);
    // 11000 × 5 = 55000 one-byte mono samples at 11000 Hz.
    const auto image = wave(1, 8, 11000, 11000 * 5); // five seconds, returned at once
    EXPECT_TRUE(playWaveSync(image.data(), image.size()));
    // Called with nothing playing in silent mode.
    tikko::sound::stopAsync();
}

} // namespace
