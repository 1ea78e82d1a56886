#pragma once
// TIKKO_AUDIO=capture:DIR: sounds become numbered files and log lines instead of noise.

#include <cstddef>
#include <cstdint>

namespace tikko::sound {

// Writes the image as the next DIR/NNNNNN.wav and appends its log line. `kind` is "sync" or
// "async", `source` a file path or "memory". False when nothing could be written.
bool captureSound(const char* dir, const std::uint8_t* image, std::size_t size, const char* kind,
                  const char* source);

// Milliseconds since this process started, the same in every copy of this module.
long long millisSinceProcessStart();

} // namespace tikko::sound
