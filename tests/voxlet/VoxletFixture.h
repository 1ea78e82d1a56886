#pragma once
// Small voice files whose recordings tell which record they came from, and an engine opened
// on them with its sounds captured.

#include "tests/support/CaptureLog.h"
#include "tests/support/TestEnvironment.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

// GB2312 syllable records 0..6767: record k is the 3 bytes 'S', k low, k high. Letter records
// 0..192: every byte of record n is n.
class FixtureVoice {
public:
    static constexpr int kSyllables = 6768;
    static constexpr int kLetterRecords = 193;

    explicit FixtureVoice(const std::string& folder);

    // Replaces index record k (written by write()).
    void setIndexRecord(int k, std::int32_t offset, std::uint16_t length);
    // Appends bytes to the voice library; returns their offset.
    std::int32_t appendRecording(const std::vector<std::uint8_t>& bytes);
    void setLetterLibraryBytes(std::size_t size) { letterBytes_ = size; }
    void write() const;

    std::string folder() const { return folder_; }

private:
    std::string folder_;
    std::vector<std::uint8_t> library_;
    std::map<int, std::pair<std::int32_t, std::uint16_t>> index_;
    std::size_t letterBytes_ = std::size_t(kLetterRecords) * 5500;
};

// What a captured sound was: "S<k>" for syllable record k, "L<n>" for letter record n,
// "empty", or "?<size>".
std::string describe(const CapturedSound& sound);

std::string gbk(const std::string& utf8);
// The descriptions of the syllables of UTF-8 hanzi text: syllables("一二") = {"S<k>", ...}.
std::vector<std::string> syllables(const std::string& utf8);
std::vector<std::string> pauseSound();
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b);

struct Switches {
    int kg, qt, bd, xw, td; // talk_setup's order
};
constexpr Switches kAllOn{1, 1, 1, 1, 1};

// Every test starts on a fresh profile and capture folder, with the engine opened on the
// fixture voice, all switches on and no delay.
class VoxletTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void useSwitches(const Switches& s, int delayMs = 0, int rate = 11000);
    void writeVoice() { voice_.write(); }
    // Sends the following sounds to a fresh capture folder.
    void newCapture();
    std::vector<CapturedSound> captured() const { return readCapture(captureDir_); }
    std::vector<std::string> played() const;
    std::string profileFile() const { return configDir_ + "/voxlet.ini"; }

    ScratchDir scratch_;
    std::string configDir_;
    std::string captureDir_;
    int captureCount_ = 0;
    FixtureVoice voice_{scratch_.file(QStringLiteral("voice")).toStdString()};
};
