// The voice index, voice library and letter library, and playing the sound buffer.
#include "voxlet/Engine.h"

#include "platform/sound/SoundOutput.h"
#include "voxlet/voxlet.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace voxlet {
namespace {

constexpr std::size_t kIndexRecord = 6;
constexpr std::uint8_t kSilence = 0x80;

// Opened for one recording only; nothing is held between calls.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadOnlyFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }

    // Bytes read at the offset (fewer at the end of the file), or -1 on an error.
    long long readAt(std::uint8_t* into, std::size_t size, std::int64_t offset) const {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pread(fd_, into + done, size - done, off_t(offset) + off_t(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return -1;
            if (n == 0)
                break;
            done += std::size_t(n);
        }
        return static_cast<long long>(done);
    }

private:
    int fd_;
};

std::uint32_t get32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void setDataLength(Engine& e, std::size_t length) {
    put32(e.buffer + 4, static_cast<std::uint32_t>(length + 36));
    put32(e.buffer + 40, static_cast<std::uint32_t>(length));
}

} // namespace

int loadRecording(Engine& e, std::int64_t indexOffset) {
    if (indexOffset < 0)
        return 0;
    const ReadOnlyFile library(e.libraryPath);
    if (!library.isOpen())
        return 0;
    const ReadOnlyFile index(e.indexPath);
    if (!index.isOpen())
        return 0;
    std::uint8_t record[kIndexRecord];
    if (index.readAt(record, kIndexRecord, indexOffset) != long(kIndexRecord))
        return 0;
    const auto recordingOffset = static_cast<std::int32_t>(get32(record));
    const std::size_t declared = std::size_t(record[4]) | std::size_t(record[5]) << 8;
    if (recordingOffset < 0)
        return 0;
    // A recording longer than the buffer's room loads the part that fits.
    const std::size_t wanted = declared < kMaxRecording ? declared : kMaxRecording;
    const long long got = library.readAt(e.buffer + kHeaderBytes, wanted, recordingOffset);
    if (got < 0 || (wanted > 0 && got == 0))
        return 0;
    // A recording cut short by the end of the library plays what is there, never stale bytes.
    setDataLength(e, std::size_t(got));
    return 1;
}

int playBuffer(Engine& e) {
    std::size_t length = get32(e.buffer + 40);
    if (length > kMaxRecording)
        length = kMaxRecording;
    return tikko::sound::playWaveSync(e.buffer, kHeaderBytes + length) ? 1 : 0;
}

int sayChinese(Engine& e, const std::uint8_t* text, std::size_t length) {
    int result = 0;
    for (std::size_t i = 0; i < length; i += 2) {
        const unsigned lead = text[i];
        const unsigned trail = i + 1 < length ? text[i + 1] : 0;
        result = 0;
        // Outside the GB2312 hanzi rows the formula would name some other character's record.
        if (lead < 0xB0 || trail < 0xA1 || trail > 0xFE)
            continue;
        const std::int64_t syllable = std::int64_t(lead - 0xB0) * 94 + (trail - 0xA1);
        if (loadRecording(e, syllable * std::int64_t(kIndexRecord)) == 1)
            result = playBuffer(e);
    }
    return result;
}

int sayLetter(Engine& e, int c) {
    const unsigned record = ((unsigned(c) & 0xDFu) - 0x40u) & 0xFFu;
    const ReadOnlyFile letters(e.letterPath);
    if (!letters.isOpen())
        return -1;
    std::uint8_t* samples = e.buffer + kHeaderBytes;
    const long long got =
        letters.readAt(samples, kLetterRecord, std::int64_t(record) * std::int64_t(kLetterRecord));
    if (got < 0)
        return -1;
    if (got == 0)
        return 0;
    // A record cut short by the end of the file is completed with silence: it keeps its length
    // and plays nothing left over from an earlier sound.
    std::memset(samples + got, kSilence, kLetterRecord - std::size_t(got));
    setDataLength(e, kLetterRecord);
    playBuffer(e);
    return 0;
}

} // namespace voxlet

using voxlet::engine;

extern "C" {

int FileRead(int index_offset) {
    return voxlet::inTurn(0, [=] { return voxlet::loadRecording(engine(), index_offset); });
}

int say_chinese(const char* text) {
    return voxlet::inTurn(0, [text] {
        if (!text)
            return 0;
        return voxlet::sayChinese(engine(), reinterpret_cast<const std::uint8_t*>(text),
                                  std::strlen(text));
    });
}

int say_abc(int c) {
    return voxlet::inTurn(-1, [c] { return voxlet::sayLetter(engine(), c); });
}

} // extern "C"
