// Engine state, parameters and the lifecycle exports.
#include "voxlet/Engine.h"

#include "voxlet/Profile.h"
#include "voxlet/voxlet.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace voxlet {
namespace {

// A ticket lock: each new Turn takes nextTicket, and the Turn holding the ticket equal to
// nowServing is the one that runs; both counters change only under mutex.
struct Turns {
    std::mutex mutex;
    std::condition_variable changed;
    unsigned long long nextTicket = 0;
    unsigned long long nowServing = 0;
};

// Never destroyed, like the engine: speech threads may still run while the process exits.
Turns& turns() {
    static Turns* instance = new Turns;
    return *instance;
}

void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Builds the 44-byte RIFF/WAVE header for 8-bit mono PCM. The RIFF size of 36 and the data size of
// 0 describe a header with an empty data chunk. Block align is 1, which is why the byte rate
// equals the sample rate.
void writeHeader(std::uint8_t* b, std::uint32_t sampleRate) {
    std::memcpy(b, "RIFF", 4);
    put32(b + 4, 36);
    std::memcpy(b + 8, "WAVE", 4);
    std::memcpy(b + 12, "fmt ", 4);
    put32(b + 16, 16);
    put16(b + 20, 1); // PCM
    put16(b + 22, 1); // mono
    put32(b + 24, sampleRate);
    put32(b + 28, sampleRate); // one byte per sample
    put16(b + 32, 1);
    put16(b + 34, 8);
    std::memcpy(b + 36, "data", 4);
    put32(b + 40, 0);
}

} // namespace

// Never destroyed: a speech thread still reading while the process exits must not find its
// tables or buffer gone.
Engine& engine() {
    static Engine* instance = new Engine;
    return *instance;
}

// Takes the next ticket and blocks until nowServing reaches it, so callers run strictly in the
// order they arrived.
Turn::Turn() {
    Turns& t = turns();
    std::unique_lock<std::mutex> lock(t.mutex);
    const unsigned long long ticket = t.nextTicket++;
    t.changed.wait(lock, [&t, ticket] { return t.nowServing == ticket; });
}

// Advances nowServing and wakes every waiter after releasing the lock. Only the waiter holding the
// matching ticket passes its predicate; the others check and sleep again.
Turn::~Turn() {
    Turns& t = turns();
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        ++t.nowServing;
    }
    t.changed.notify_all();
}

// Stores the parameters and rewrites the header for the new rate, always returning 1. The switches
// come in the order kg, qt, bd, xw, td, which is not the field order of Engine, so callers must
// keep qt before bd.
int setup(Engine& e, int sampleRate, int delayMs, int fhKg, int fhQt, int fhBd, int fhXw,
          int fhTd) {
    e.sampleRate = sampleRate;
    e.delayMs = delayMs;
    e.fhKg = fhKg;
    e.fhQt = fhQt;
    e.fhBd = fhBd;
    e.fhXw = fhXw;
    e.fhTd = fhTd;
    writeHeader(e.buffer, static_cast<std::uint32_t>(sampleRate));
    return 1;
}

// A zero or negative delay returns at once.
void waitDelay(int delayMs) {
    if (delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
}

namespace {

// Re-reads the profile on every call. Missing paths become empty strings, and the defaults are
// 11000 Hz, 10 ms and every switch set to 1; the result is setup's 1.
int readParameters(Engine& e) {
    const std::string profile = profilePath(kProfileName);
    e.libraryPath = profileString(profile, "filename", "sound1_dat", "");
    e.indexPath = profileString(profile, "filename", "sound1_ndx", "");
    e.letterPath = profileString(profile, "filename", "sound2_dat", "");
    const int rate = profileInt(profile, "wave_param", "f", 11000);
    const int delay = profileInt(profile, "wave_param", "ys", 10);
    const int kg = profileInt(profile, "wave_param", "fh_kg", 1);
    const int bd = profileInt(profile, "wave_param", "fh_bd", 1);
    const int qt = profileInt(profile, "wave_param", "fh_qt", 1);
    const int xw = profileInt(profile, "wave_param", "fh_xw", 1);
    const int td = profileInt(profile, "wave_param", "fh_td", 1);
    return setup(e, rate, delay, kg, qt, bd, xw, td);
}

} // namespace

} // namespace voxlet

using voxlet::engine;

extern "C" {

// Only builds the reading tables; the voice paths and parameters come from the other exports. It
// returns the fallback 0 if anything throws.
int talk_open(void) {
    return voxlet::inTurn(0, [] {
        engine().tables = voxlet::buildReadingTables();
        return 1;
    });
}

// Writes the three default paths under folder into the profile, then reloads every parameter from
// it. A null folder gives paths beginning with "/".
void _talk_open(const char* folder) {
    voxlet::inTurn(0, [folder] {
        const std::string base = folder ? folder : "";
        const std::string profile = voxlet::profilePath(voxlet::kProfileName);
        voxlet::writeProfileString(profile, "filename", "sound1_dat", base + "/voxlet.lib");
        voxlet::writeProfileString(profile, "filename", "sound1_ndx", base + "/voxlet.ndx");
        voxlet::writeProfileString(profile, "filename", "sound2_dat", base + "/voxletabc.lib");
        return voxlet::readParameters(engine());
    });
}

// Keeps the profile's voice only when all three paths are set and readable; the && stops checking
// at the first failure. Otherwise it rewrites the folder defaults, and the result is 1 or 0
// accordingly.
int talk_open_chosen(const char* folder) {
    return voxlet::inTurn(0, [folder] {
        const std::string profile = voxlet::profilePath(voxlet::kProfileName);
        bool usable = true;
        for (const char* key : {"sound1_dat", "sound1_ndx", "sound2_dat"}) {
            const std::string path = voxlet::profileString(profile, "filename", key, "");
            usable = usable && !path.empty() && ::access(path.c_str(), R_OK) == 0;
        }
        if (usable) {
            voxlet::readParameters(engine());
            return 1;
        }
        // A voice that is gone (or never chosen): the default, without a word.
        const std::string base = folder ? folder : "";
        voxlet::writeProfileString(profile, "filename", "sound1_dat", base + "/voxlet.lib");
        voxlet::writeProfileString(profile, "filename", "sound1_ndx", base + "/voxlet.ndx");
        voxlet::writeProfileString(profile, "filename", "sound2_dat", base + "/voxletabc.lib");
        voxlet::readParameters(engine());
        return 0;
    });
}

// Changes only the in-memory paths and leaves the profile alone, so a later read_param restores
// the profile's paths.
int talk_use_folder(const char* folder) {
    return voxlet::inTurn(0, [folder] {
        const std::string base = folder ? folder : "";
        voxlet::Engine& e = engine();
        e.libraryPath = base + "/voxlet.lib";
        e.indexPath = base + "/voxlet.ndx";
        e.letterPath = base + "/voxletabc.lib";
        return 1;
    });
}

int read_param(void) {
    return voxlet::inTurn(0, [] { return voxlet::readParameters(engine()); });
}

int talk_setup(int sample_rate, int delay_ms, int fh_kg, int fh_qt, int fh_bd, int fh_xw,
               int fh_td) {
    return voxlet::inTurn(0, [=] {
        return voxlet::setup(engine(), sample_rate, delay_ms, fh_kg, fh_qt, fh_bd, fh_xw, fh_td);
    });
}

// Re-applies the current values, which rewrites the WAV header from the stored sample rate.
int talk_setup_new(void) {
    return voxlet::inTurn(0, [] {
        voxlet::Engine& e = engine();
        return voxlet::setup(e, e.sampleRate, e.delayMs, e.fhKg, e.fhQt, e.fhBd, e.fhXw, e.fhTd);
    });
}

int talk_free(void) {
    return 0;
}

// The delay is read inside a Turn, but the sleep happens after the turn is released, so waiting
// never holds up queued callers; a fallback of 0 skips the sleep.
void do_delay(void) {
    const int delay = voxlet::inTurn(0, [] { return engine().delayMs; });
    voxlet::waitDelay(delay);
}

} // extern "C"
