#pragma once

#include "platform/sound/WaveImage.h"

#include <atomic>

typedef struct _snd_pcm snd_pcm_t;

namespace tikko::sound {

// One sound on ALSA's "default" PCM device.
class AlsaStream {
public:
    AlsaStream() = default;
    ~AlsaStream();
    AlsaStream(const AlsaStream&) = delete;
    AlsaStream& operator=(const AlsaStream&) = delete;

    // Opens and configures the device for the wave's format. False when there is no device.
    bool open(const WaveView& wave);
    // Plays the wave given to open() and returns when it has ended or `stop` became true.
    bool play(const std::atomic<bool>* stop);

private:
    snd_pcm_t* pcm_ = nullptr;
    WaveView wave_;
};

} // namespace tikko::sound
