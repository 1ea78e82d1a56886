// Any voice index, voice library and letter library: the first two bytes give the index's
// length, the next four an index offset to load, then the index bytes, then the library
// bytes (which serve as the letter library too).
#include "FuzzVoice.h"

#include "voxlet/voxlet.h"

#include <string>

namespace {
// Hanzi from the first and the last rows, letters, digits and a pause-giving control byte.
const char* const kText = "\xB0\xA1\xB0\xA2\xB1\xA1\xF7\xFE\xD7\xFA\xA3\xAC\xA6\xF8"
                          "Az09 \x01\xA2\xD0\xA6\xA1";
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string& folder = fuzzFolder();
    talk_open();
    _talk_open(folder.c_str());
    talk_setup(11000, 0, 0, 1, 1, 1, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6)
        return 0;
    std::size_t indexBytes = std::size_t(data[0] | data[1] << 8);
    const int offset = int(std::uint32_t(data[2]) | std::uint32_t(data[3]) << 8 |
                           std::uint32_t(data[4]) << 16 | std::uint32_t(data[5]) << 24);
    data += 6;
    size -= 6;
    if (indexBytes > size)
        indexBytes = size;
    const std::string& folder = fuzzFolder();
    writeFile(folder + "/voxlet.ndx", data, indexBytes);
    writeFile(folder + "/voxlet.lib", data + indexBytes, size - indexBytes);
    writeFile(folder + "/voxletabc.lib", data + indexBytes, size - indexBytes);
    FileRead(offset);
    FileRead(offset & 0xFFFF);
    talking(kText);
    return 0;
}
