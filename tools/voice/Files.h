#pragma once
// Whole files in and out for the voice tools, and their one way of giving up.
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace voicegen {

// The longest recording the library takes, in bytes of 8-bit samples.
constexpr std::size_t kMaxRecording = 7000;

[[noreturn]] inline void fail(const std::string& message) {
    std::cerr << "voxlet-voicegen: " << message << '\n';
    std::exit(1);
}

// Empty when the file is missing.
inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        fail("cannot write " + path);
}

} // namespace voicegen
