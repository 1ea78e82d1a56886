/*
 * Builds small voice files whose recordings tell which record they are, opens the engine on them
 * with sounds captured, and turns captured sounds back into short labels so tests compare lists of
 * strings. FixtureVoice gathers the library and index in memory until write() lays them out on
 * disk. VoxletTest::SetUp points profile and capture at scratch folders, writes the voice and only
 * then opens the engine. played() runs every capture through describe.
 */
#include "tests/voxlet/VoxletFixture.h"

#include "voxlet/voxlet.h"

#include <QDir>
#include <QStringEncoder>
#include <cstdlib>
#include <fstream>

FixtureVoice::FixtureVoice(const std::string& folder) : folder_(folder) {
    // Recordings are appended in order, so record k is the three bytes at offset 3k; k = 300 gives
    // 'S', 0x2C, 0x01 at offset 900.
    for (int k = 0; k < kSyllables; ++k) {
        const std::int32_t offset =
            appendRecording({'S', std::uint8_t(k & 0xFF), std::uint8_t(k >> 8)});
        index_[k] = {offset, 3};
    }
}

// Only the index entry changes, so offset and length may deliberately point outside the library.
void FixtureVoice::setIndexRecord(int k, std::int32_t offset, std::uint16_t length) {
    index_[k] = {offset, length};
}

std::int32_t FixtureVoice::appendRecording(const std::vector<std::uint8_t>& bytes) {
    const auto offset = std::int32_t(library_.size());
    library_.insert(library_.end(), bytes.begin(), bytes.end());
    return offset;
}

void FixtureVoice::write() const {
    QDir().mkpath(QString::fromStdString(folder_));
    std::ofstream lib(folder_ + "/voxlet.lib", std::ios::binary | std::ios::trunc);
    lib.write(reinterpret_cast<const char*>(library_.data()), std::streamsize(library_.size()));
    std::ofstream ndx(folder_ + "/voxlet.ndx", std::ios::binary | std::ios::trunc);
    // Each entry is written at byte 6k by seeking, so the map order does not matter. The
    // constructor fills every k, so all 6768 slots are written.
    for (const auto& [k, record] : index_) {
        const std::uint32_t offset = std::uint32_t(record.first);
        const char bytes[6] = {char(offset),       char(offset >> 8),   char(offset >> 16),
                               char(offset >> 24), char(record.second), char(record.second >> 8)};
        ndx.seekp(std::streamoff(k) * 6);
        ndx.write(bytes, 6);
    }
    std::ofstream abc(folder_ + "/voxletabc.lib", std::ios::binary | std::ios::trunc);
    // Byte i is i / 5500, so every byte of letter record n is n; setLetterLibraryBytes can make
    // the file shorter than 193 records.
    for (std::size_t i = 0; i < letterBytes_; ++i)
        abc.put(char(i / 5500));
}

std::string describe(const CapturedSound& sound) {
    const std::vector<std::uint8_t> data = sound.samples();
    if (data.empty())
        return "empty";
    // A 3-byte recording starting with 'S' becomes "S" plus its little-endian number ('S', 0x2C,
    // 0x01 gives "S300"), and a 5500-byte one becomes "L" plus its first byte.
    if (data.size() == 3 && data[0] == 'S')
        return "S" + std::to_string(data[1] | data[2] << 8);
    if (data.size() == 5500)
        return "L" + std::to_string(data[0]);
    return "?" + std::to_string(data.size());
}

std::string gbk(const std::string& utf8) {
    QStringEncoder encoder("GBK");
    const QByteArray bytes = encoder.encode(QString::fromStdString(utf8));
    return bytes.toStdString();
}

std::vector<std::string> syllables(const std::string& utf8) {
    std::vector<std::string> out;
    const std::string bytes = gbk(utf8);
    // Each GBK pair maps by the same row and column rule as the index (B0 A1 gives "S0"). The i +
    // 1 < size test drops a lone trailing byte.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const int lead = static_cast<unsigned char>(bytes[i]);
        const int trail = static_cast<unsigned char>(bytes[i + 1]);
        out.push_back("S" + std::to_string((lead - 0xB0) * 94 + (trail - 0xA1)));
    }
    return out;
}

std::vector<std::string> pauseSound() {
    // Two plays of letter record 192.
    return {"L192", "L192"};
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void VoxletTest::SetUp() {
    configDir_ = scratch_.file(QStringLiteral("config")).toStdString();
    // The profile folder and the capture folder are set before talk_open, and the voice files are
    // written before _talk_open opens their folder.
    setenv("XDG_CONFIG_HOME", configDir_.c_str(), 1);
    newCapture();
    voice_.write();
    talk_open();
    _talk_open(voice_.folder().c_str());
    useSwitches(kAllOn);
}

void VoxletTest::newCapture() {
    // Each call makes a fresh folder capture-1, capture-2, …, so sounds after the call are kept
    // apart from earlier ones.
    captureDir_ = scratch_.file(QStringLiteral("capture-%1").arg(++captureCount_)).toStdString();
    QDir().mkpath(QString::fromStdString(captureDir_));
    setenv("TIKKO_AUDIO", ("capture:" + captureDir_).c_str(), 1);
}

void VoxletTest::TearDown() {
    setenv("TIKKO_AUDIO", "none", 1);
}

void VoxletTest::useSwitches(const Switches& s, int delayMs, int rate) {
    // talk_setup takes rate and delay first, then the switches in Switches order.
    talk_setup(rate, delayMs, s.kg, s.qt, s.bd, s.xw, s.td);
}

std::vector<std::string> VoxletTest::played() const {
    std::vector<std::string> out;
    for (const CapturedSound& sound : captured())
        out.push_back(describe(sound));
    return out;
}
