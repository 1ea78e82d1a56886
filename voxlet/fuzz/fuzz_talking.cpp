// Any text under any switches: the first byte picks the switches, the rest is the text.
#include "FuzzVoice.h"

#include "voxlet/voxlet.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string& folder = fuzzFolder();
    writeSmallVoice(folder);
    talk_open();
    _talk_open(folder.c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const unsigned s = data[0];
    // Bit 5 tries a switch value other than 1, which say_fh_z hands back.
    const int on = (s & 0x20) ? -3 : 1;
    talk_setup((s & 0x40) ? 22050 : 11000, 0, (s & 1) ? on : 0, (s & 2) ? on : 0, (s & 4) ? on : 0,
               (s & 8) ? on : 0, (s & 16) ? on : 0);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    talking(text.c_str());
    say_chinese(text.c_str());
    say_chinese_oneword(text.c_str());
    if (size > 1) {
        say_fh(data[1]);
        say_fh_z(data[1]);
        say_abc(data[1]);
    }
    return 0;
}
