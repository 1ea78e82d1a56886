/*
 * Plays one parsed wave on ALSA's default device. open() silences ALSA's error printing once per
 * process, then opens the device and sets format, channels and rate from the WaveView. play()
 * writes interleaved frames in short pieces and checks the stop flag between them.
 */
#include "platform/sound/SoundAlsa.h"

#include <alsa/asoundlib.h>
#include <mutex>

namespace tikko::sound {
namespace {

// ALSA prints its complaints (no card, no server) to stderr; a missing device is an ordinary,
// silent condition here.
void quietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

constexpr unsigned kLatencyMicros = 100000;

} // namespace

AlsaStream::~AlsaStream() {
    if (pcm_)
        snd_pcm_close(pcm_);
}

bool AlsaStream::open(const WaveView& wave) {
    static std::once_flag quiet;
    std::call_once(quiet, [] { snd_lib_error_set_handler(quietAlsaErrors); });

    wave_ = wave;
    if (snd_pcm_open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
        // Reset so that play() refuses and the destructor closes nothing after a failed open.
        pcm_ = nullptr;
        return false;
    }
    const snd_pcm_format_t format =
        wave.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
    if (snd_pcm_set_params(pcm_, format, SND_PCM_ACCESS_RW_INTERLEAVED, wave.channels,
                           wave.sampleRate, 1, kLatencyMicros) < 0) {
        snd_pcm_close(pcm_);
        pcm_ = nullptr;
        return false;
    }
    return true;
}

bool AlsaStream::play(const std::atomic<bool>* stop) {
    if (!pcm_)
        return false;
    const std::size_t frameBytes = wave_.channels * (wave_.bitsPerSample / 8);
    const std::size_t totalFrames = wave_.sampleBytes / frameBytes;
    // Small pieces, so that a stop request is noticed within about 50 ms.
    const std::size_t piece = wave_.sampleRate / 20 + 1;
    std::size_t done = 0;
    while (done < totalFrames) {
        if (stop && stop->load()) {
            snd_pcm_drop(pcm_);
            return true;
        }
        const std::size_t want = totalFrames - done < piece ? totalFrames - done : piece;
        snd_pcm_sframes_t n = snd_pcm_writei(pcm_, wave_.samples + done * frameBytes, want);
        if (n < 0)
            n = snd_pcm_recover(pcm_, int(n), 1);
        if (n < 0)
            return false;
        done += std::size_t(n);
    }
    snd_pcm_drain(pcm_);
    return true;
}

} // namespace tikko::sound
