#pragma once
// The one engine of the process and the building blocks behind the exports. Every function
// here expects its caller to hold a Turn.

#include "voxlet/ReadingTables.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace voxlet {

constexpr std::size_t kHeaderBytes = 44;
constexpr std::size_t kMaxRecording = 7000;
constexpr std::size_t kBufferBytes = kHeaderBytes + kMaxRecording;
constexpr std::size_t kLetterRecord = 5500;
constexpr int kPauseCode = 0;
constexpr const char* kProfileName = "voxlet.ini";

struct Engine {
    std::string libraryPath;
    std::string indexPath;
    std::string letterPath;
    int sampleRate = 0;
    int delayMs = 0;
    int fhKg = 0; // spaces skipped
    int fhBd = 0; // punctuation read
    int fhQt = 0; // symbols read
    int fhXw = 0; // Western letters read
    int fhTd = 0; // unread characters give a pause
    // Zero until talk_setup writes the header: the sound module refuses it, so speaking
    // before the parameters are loaded stays silent.
    alignas(4) std::uint8_t buffer[kBufferBytes] = {};
    ReadingTables tables;
};

Engine& engine();

// Callers take turns in the order they arrived, so queued speech keeps its order.
class Turn {
public:
    Turn();
    ~Turn();
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
};

// Voice files and playback.
int loadRecording(Engine& e, std::int64_t indexOffset);
int playBuffer(Engine& e);
int sayChinese(Engine& e, const std::uint8_t* text, std::size_t length);
int sayLetter(Engine& e, int c);

// Text reader.
int sayOneWord(Engine& e, const std::uint8_t* word, std::size_t length);
int saySingle(Engine& e, int c);
int saySingleOrSpace(Engine& e, int c);
int readText(Engine& e, const char* text);

// Runs an export's body in turn with the other calls; nothing escapes to a C caller.
template <typename Body>
auto inTurn(decltype(std::declval<Body>()()) fallback, Body body) noexcept {
    try {
        Turn turn;
        return body();
    } catch (...) {
        return fallback;
    }
}

// Lifecycle.
int setup(Engine& e, int sampleRate, int delayMs, int fhKg, int fhQt, int fhBd, int fhXw, int fhTd);
void waitDelay(int delayMs);

} // namespace voxlet
