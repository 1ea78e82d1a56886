// voxlet-say: reads UTF-8 text (the arguments, or standard input) aloud with voxlet.
#include "voxlet/voxlet.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <iostream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Follows symbolic links; false when the path is missing or is not a directory.
bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder of the voice files: <prefix>/share/tikko-timer for an installed copy, otherwise
// the folder of this executable (the portable program folder).
std::string dataFolder() {
    char exe[PATH_MAX];
    // readlink adds no NUL, so one byte is kept free and the terminator is written by hand.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return ".";
    exe[n] = '\0';
    std::string folder(exe);
    // Drops the executable's name and keeps its directory.
    folder.erase(folder.rfind('/'));
    char installed[PATH_MAX];
    // realpath resolves the .. and fails when the path is absent; when the installed folder
    // exists, it wins over the program folder.
    if (::realpath((folder + "/../share/tikko-timer").c_str(), installed) && isFolder(installed))
        return installed;
    return folder;
}

// A voice by name (a folder in <data>/voices) or by the path of its folder; empty when it does
// not hold the three voice files.
std::string voiceFolder(const std::string& voice) {
    const std::string folder =
        voice.find('/') == std::string::npos ? dataFolder() + "/voices/" + voice : voice;
    for (const char* file : {"/voxlet.lib", "/voxlet.ndx", "/voxletabc.lib"}) {
        // One unreadable file of the three is enough for an empty result, which main turns into
        // exit code 2.
        if (::access((folder + file).c_str(), R_OK) != 0)
            return std::string();
    }
    return folder;
}

std::size_t utf8SequenceLength(unsigned char lead) {
    // The length comes from the lead byte alone, so 0xE4 gives 3; a stray continuation byte (0x80
    // to 0xBF) counts as 1.
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// Characters GBK cannot hold are left out; the rest is read.
std::string toGbk(const std::string& utf8) {
    std::string out;
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return out;
    // A copy is needed because iconv advances a non-const pointer into the input.
    std::string in = utf8;
    char* inPtr = &in[0];
    std::size_t inLeft = in.size();
    char chunk[4096];
    while (inLeft > 0) {
        char* outPtr = chunk;
        std::size_t outLeft = sizeof chunk;
        const std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // Bytes converted before a stop are kept before the error is looked at.
        out.append(chunk, std::size_t(outPtr - chunk));
        // E2BIG only means the chunk is full, so the loop goes round again; any other failure
        // skips the sequence at the stop, but never more than what is left, so a cut-off tail ends
        // the loop.
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            const std::size_t skip =
                std::min(inLeft, utf8SequenceLength(static_cast<unsigned char>(*inPtr)));
            inPtr += skip;
            inLeft -= skip;
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        std::cout
            << "Usage: voxlet-say [--voice NAME] [TEXT...]\n"
               "Reads TEXT (UTF-8), or standard input when no TEXT is given, aloud in\n"
               "Mandarin with the speech engine voxlet.\n"
               "\n"
               "Options:\n"
               "  --voice NAME  speak with the voice NAME (male, female, synthetic) or with\n"
               "                the voice files in the folder NAME, this time only; without\n"
               "                it, with the voice chosen in voxlet.ini\n"
               "  -h, --help    show this help and exit\n"
               "  --version     show the version and exit\n"
               "\n"
               "Environment:\n"
               "  TIKKO_AUDIO=none         speak silently\n"
               "  TIKKO_AUDIO=capture:DIR  write the sounds into DIR instead of playing them\n";
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::cout << "voxlet-say " VOXLET_VERSION "\n";
        return 0;
    }
    int first = 1;
    std::string voice;
    // --voice counts only as the first argument and only with a value after it; otherwise it is
    // read as text.
    if (argc > 2 && std::strcmp(argv[1], "--voice") == 0) {
        voice = voiceFolder(argv[2]);
        if (voice.empty()) {
            std::cerr << "voxlet-say: no voice " << argv[2] << '\n';
            return 2;
        }
        first = 3;
    }
    std::string text;
    if (argc > first) {
        for (int i = first; i < argc; ++i) {
            if (i > first)
                text.push_back(' ');
            text.append(argv[i]);
        }
    } else {
        // Standard input is read to its end before anything is spoken.
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    }
    const std::string gbk = toGbk(text);
    talk_open();
    talk_open_chosen(dataFolder().c_str());
    // Applied after the profile's voice is opened, so it overrides that voice for this run without
    // changing voxlet.ini.
    if (!voice.empty())
        talk_use_folder(voice.c_str());
    talking(gbk.c_str());
    talk_free();
    return 0;
}
