/*
 * Reads back what the audio capture wrote: a tab-separated log of played sounds plus one numbered
 * WAVE file per sound. readCapture pairs each log line with its file's bytes, and
 * capturedFileNames lists the numbered files on their own. caseName turns a description into a
 * name made only of letters and digits.
 */
#include "tests/support/CaptureLog.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <sstream>

std::uint32_t CapturedSound::field32(std::size_t offset) const {
    // Reads a little-endian 32-bit value; an offset less than 4 bytes from the end gives
    // 0xFFFFFFFF.
    if (offset + 4 > bytes.size())
        return 0xFFFFFFFFu;
    return std::uint32_t(bytes[offset]) | std::uint32_t(bytes[offset + 1]) << 8 |
           std::uint32_t(bytes[offset + 2]) << 16 | std::uint32_t(bytes[offset + 3]) << 24;
}

std::vector<std::uint8_t> CapturedSound::samples() const {
    // Everything after the 44-byte header; a file shorter than the header gives no samples.
    if (bytes.size() < 44)
        return {};
    return std::vector<std::uint8_t>(bytes.begin() + 44, bytes.end());
}

std::vector<CapturedSound> readCapture(const std::string& dir) {
    std::vector<CapturedSound> sounds;
    std::ifstream log(dir + "/log");
    std::string line;
    while (std::getline(log, line)) {
        std::istringstream fields(line);
        CapturedSound sound;
        std::string millis;
        std::getline(fields, millis, '\t');
        std::getline(fields, sound.kind, '\t');
        std::getline(fields, sound.source, '\t');
        std::getline(fields, sound.file, '\t');
        // std::stoll throws if the first field is not a number. A file that cannot be opened
        // leaves bytes empty.
        sound.millis = std::stoll(millis);
        std::ifstream wav(dir + "/" + sound.file, std::ios::binary);
        sound.bytes.assign(std::istreambuf_iterator<char>(wav), std::istreambuf_iterator<char>());
        sounds.push_back(std::move(sound));
    }
    return sounds;
}

std::vector<std::string> capturedFileNames(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* entry = readdir(d)) {
            const std::string name = entry->d_name;
            // Keeps only names of six characters followed by ".wav". Sorting puts the equal-length
            // names in numeric order.
            if (name.size() == 10 && name.compare(6, 4, ".wav") == 0)
                names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string caseName(const std::string& description) {
    std::string name;
    bool upper = true;
    // Any other character starts a new word. Trace of "run-out 2x": R, u, n, then O, u, t, then
    // '2' ends the word start without capitalising, then 'x', giving "RunOut2x".
    for (char c : description) {
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) {
            upper = true;
            continue;
        }
        name.push_back(upper && c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
        upper = false;
    }
    return name;
}
