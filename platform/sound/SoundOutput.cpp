/*
 * Routes each sound by TIKKO_AUDIO. The image is parsed first, so a refused image fails in every
 * mode. It is then dropped, handed to captureSound, or played on ALSA. Synchronous sounds use a
 * local AlsaStream on the calling thread. Asynchronous ones go to one AsyncPlayer that lives for
 * the whole process and stops and joins the previous worker before starting the next. The exported
 * functions catch everything, so no exception leaves their noexcept signatures.
 */
#include "platform/sound/SoundOutput.h"

#include "platform/sound/SoundAlsa.h"
#include "platform/sound/SoundCapture.h"
#include "platform/sound/WaveImage.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tikko::sound {
namespace {

enum class Mode { Device, None, Capture };

struct Route {
    Mode mode = Mode::Device;
    const char* captureDir = nullptr; // points into the environment
};

// Read on each call, so a change to the environment takes effect at the next sound. "capture:"
// with nothing after it gives an empty captureDir, which captureSound refuses.
Route currentRoute() {
    Route route;
    const char* value = std::getenv("TIKKO_AUDIO");
    if (!value || !*value)
        return route;
    if (std::strcmp(value, "none") == 0) {
        route.mode = Mode::None;
    } else if (std::strncmp(value, "capture:", 8) == 0) {
        route.mode = Mode::Capture;
        route.captureDir = value + 8;
    }
    return route;
}

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The one asynchronous sound of this copy of the module.
class AsyncPlayer {
public:
    // Opens the device here, so that a missing one is reported to the caller.
    bool start(std::vector<std::uint8_t> image, const WaveView& wave) {
        std::lock_guard<std::mutex> lock(mutex_);
        stopLocked();
        // The offset of the samples within the image is kept, so the view can be pointed into the
        // shared copy that the worker keeps alive.
        const std::size_t offset = std::size_t(wave.samples - image.data());
        auto owned = std::make_shared<std::vector<std::uint8_t>>(std::move(image));
        WaveView view = wave;
        view.samples = owned->data() + offset;
        auto stream = std::make_shared<AlsaStream>();
        // The previous sound has already been stopped, so a failed open leaves nothing playing.
        // The image and stream are freed on return.
        if (!stream->open(view))
            return false;
        auto flag = std::make_shared<std::atomic<bool>>(false);
        stopFlag_ = flag;
        // The worker holds the samples, the stop flag and the device by shared pointer, so all
        // three stay alive until play() returns.
        worker_ = std::thread([flag, owned, stream] { stream->play(flag.get()); });
        return true;
    }

    void stop() {
        std::lock_guard<std::mutex> lock(mutex_);
        stopLocked();
    }

private:
    // The flag is set before the join so play() returns within one piece instead of running to the
    // end. Both callers hold mutex_, so worker_ is never touched concurrently.
    void stopLocked() {
        if (stopFlag_)
            stopFlag_->store(true);
        if (worker_.joinable())
            worker_.join();
        stopFlag_.reset();
    }

    std::mutex mutex_;
    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> stopFlag_;
};

// Never destroyed: a sound still playing at exit simply ends with the process.
AsyncPlayer& asyncPlayer() {
    static AsyncPlayer* player = new AsyncPlayer;
    return *player;
}

bool playSync(const void* image, std::size_t size) {
    WaveView wave;
    if (!parseWave(image, size, wave))
        return false;
    const Route route = currentRoute();
    switch (route.mode) {
    case Mode::None:
        return true;
    case Mode::Capture:
        // imageBytes is the length the RIFF header declares, so bytes after it are not captured.
        return captureSound(route.captureDir, static_cast<const std::uint8_t*>(image),
                            wave.imageBytes, "sync", "memory");
    case Mode::Device:
        break;
    }
    AlsaStream stream;
    // play() runs only if open succeeded. Without a stop flag it blocks until the device has
    // drained.
    return stream.open(wave) && stream.play(nullptr);
}

bool playFileAsync(const std::string& path) {
    std::vector<std::uint8_t> image;
    WaveView wave;
    if (!readWholeFile(path, image) || !parseWave(image.data(), image.size(), wave))
        return false;
    const Route route = currentRoute();
    switch (route.mode) {
    // Silent and capture modes still stop a sound started earlier, just as a new asynchronous
    // sound would.
    case Mode::None:
        asyncPlayer().stop();
        return true;
    case Mode::Capture:
        asyncPlayer().stop();
        return captureSound(route.captureDir, image.data(), wave.imageBytes, "async", path.c_str());
    case Mode::Device:
        break;
    }
    return asyncPlayer().start(std::move(image), wave);
}

} // namespace

// Nothing may escape to the callers, among them a C library.

bool playWaveSync(const void* image, std::size_t size) noexcept {
    try {
        return playSync(image, size);
    } catch (...) {
        return false;
    }
}

bool playWaveFileAsync(const std::string& path) noexcept {
    try {
        return playFileAsync(path);
    } catch (...) {
        return false;
    }
}

void stopAsync() noexcept {
    try {
        asyncPlayer().stop();
    } catch (...) {
    }
}

} // namespace tikko::sound
