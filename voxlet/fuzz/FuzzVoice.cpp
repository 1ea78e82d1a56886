/*
 * Creates one private temporary folder per process for the fuzzers and writes small voice files
 * into it. The first fuzzFolder call makes the folder, points XDG_CONFIG_HOME at it so the profile
 * is written there, silences sound through TIKKO_AUDIO and registers removeFolder to run at exit.
 */
#include "FuzzVoice.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Set before removeFolder is registered, so the exit handler always has the folder's path.
std::string madeFolder;

void removeFolder() {
    for (const char* name : {"voxlet.ndx", "voxlet.lib", "voxletabc.lib", "voxlet.ini"})
        std::remove((madeFolder + "/" + name).c_str());
    rmdir(madeFolder.c_str());
}

} // namespace

const std::string& fuzzFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/voxlet-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            std::abort();
        madeFolder = made;
        std::atexit(removeFolder);
        std::string path = made;
        setenv("XDG_CONFIG_HOME", path.c_str(), 1);
        setenv("TIKKO_AUDIO", "none", 1);
        return path;
    }();
    return folder;
}

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

void writeSmallVoice(const std::string& folder) {
    // 6768 is 72 rows of 94, the syllables with lead bytes 0xB0 to 0xF7.
    constexpr int kRecords = 6768;
    std::vector<std::uint8_t> index, library;
    for (int k = 0; k < kRecords; ++k) {
        const auto offset = std::uint32_t(library.size());
        // Lengths cycle from 1 to 7: k=0 gets offset 0 and length 1, k=1 gets offset 1 and length
        // 2, and k=2 gets offset 3 and length 3.
        const std::uint16_t length = std::uint16_t(1 + k % 7);
        library.insert(library.end(), length, std::uint8_t(k));
        for (int i = 0; i < 4; ++i)
            index.push_back(std::uint8_t(offset >> (8 * i)));
        index.push_back(std::uint8_t(length));
        index.push_back(std::uint8_t(length >> 8));
    }
    writeFile(folder + "/voxlet.ndx", index.data(), index.size());
    writeFile(folder + "/voxlet.lib", library.data(), library.size());
    const std::vector<std::uint8_t> letters(std::size_t(193) * 5500, 0x80);
    writeFile(folder + "/voxletabc.lib", letters.data(), letters.size());
}
