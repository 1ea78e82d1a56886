/*
 * Checks a RIFF/WAVE image and fills a WaveView that points into it. The RIFF size bounds every
 * later read. Chunks are walked until the first "fmt " and the first "data" chunk are both found,
 * and the format is then checked against the supported range. Nothing is copied, so the view is
 * valid only while the caller's image is.
 */
#include "platform/sound/WaveImage.h"

#include <cstring>

namespace tikko::sound {
namespace {

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

unsigned le16(const std::uint8_t* p) {
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

constexpr std::uint32_t kMaxRate = 768000;

} // namespace

bool parseWave(const void* image, std::size_t size, WaveView& out) {
    const auto* bytes = static_cast<const std::uint8_t*>(image);
    if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 ||
        std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;
    const std::uint32_t riffSize = le32(bytes + 4);
    // Comparing against size - 8 avoids overflow, since size is at least 12 here. For example,
    // size 100 allows riffSize up to 92, so end is at most 100.
    if (riffSize < 4 || riffSize > size - 8)
        return false;
    const std::size_t end = std::size_t(riffSize) + 8;

    WaveView view;
    bool haveFormat = false;
    bool haveData = false;
    std::size_t pos = 12;
    // end - pos cannot underflow, because pos only ever advances by at most end - pos.
    while (end - pos >= 8 && !(haveFormat && haveData)) {
        const std::uint8_t* chunk = bytes + pos;
        const std::uint32_t chunkSize = le32(chunk + 4);
        // Written as a subtraction from end, so a huge declared chunk size cannot wrap around.
        if (chunkSize > end - pos - 8)
            return false;
        const std::uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
            // Format tag 1 is PCM. Sixteen bytes is the smallest PCM format body and covers the
            // channels, rate and bits read below.
            if (chunkSize < 16 || le16(body) != 1)
                return false;
            view.channels = le16(body + 2);
            view.sampleRate = le32(body + 4);
            view.bitsPerSample = le16(body + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
            view.samples = body;
            view.sampleBytes = chunkSize;
            haveData = true;
        }
        // Chunks are padded to an even size; a missing pad byte at the very end is tolerated.
        const std::size_t advance = 8 + std::size_t(chunkSize) + (chunkSize & 1u);
        if (advance > end - pos)
            break;
        pos += advance;
    }
    if (!haveFormat || !haveData)
        return false;
    if ((view.channels != 1 && view.channels != 2) ||
        (view.bitsPerSample != 8 && view.bitsPerSample != 16) || view.sampleRate == 0 ||
        view.sampleRate > kMaxRate)
        return false;
    const std::size_t frameBytes = view.channels * (view.bitsPerSample / 8);
    // Drops a partial last frame. For stereo 16-bit audio with 10 data bytes, frameBytes is 4 and
    // 8 bytes are kept.
    view.sampleBytes -= view.sampleBytes % frameBytes;
    view.imageBytes = end;
    out = view;
    return true;
}

} // namespace tikko::sound
