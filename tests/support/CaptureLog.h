#pragma once
// Reads back what TIKKO_AUDIO=capture:DIR recorded.

#include <cstdint>
#include <string>
#include <vector>

struct CapturedSound {
    long long millis = 0;
    std::string kind;   // "sync" or "async"
    std::string source; // file path or "memory"
    std::string file;   // NNNNNN.wav
    std::vector<std::uint8_t> bytes;

    std::uint32_t field32(std::size_t offset) const;
    std::vector<std::uint8_t> samples() const; // the data chunk of the engine's 44-byte header
};

// Every sound logged in DIR, in log order; empty when nothing was captured.
std::vector<CapturedSound> readCapture(const std::string& dir);

// The numbered files in DIR, sorted.
std::vector<std::string> capturedFileNames(const std::string& dir);

// A test-name-safe form of a case description: "A then 1, all on" -> "AThen1AllOn".
std::string caseName(const std::string& description);
