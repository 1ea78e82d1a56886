#pragma once
// Checks a WAVE image and finds its format and samples without trusting its sizes.

#include <cstddef>
#include <cstdint>

namespace tikko::sound {

struct WaveView {
    unsigned channels = 0;      // 1 or 2
    unsigned bitsPerSample = 0; // 8 (unsigned) or 16 (signed little-endian)
    std::uint32_t sampleRate = 0;
    const std::uint8_t* samples = nullptr;
    std::size_t sampleBytes = 0; // whole frames only
    std::size_t imageBytes = 0;  // the image as its RIFF header declares it
};

// False when the image is not PCM WAVE in a supported format or any size in it points past
// the given bytes.
bool parseWave(const void* image, std::size_t size, WaveView& out);

} // namespace tikko::sound
