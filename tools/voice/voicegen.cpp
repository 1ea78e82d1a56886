// voxlet-voicegen: the bookkeeping half of the voice library build (make-voice.sh renders).
//
//   voxlet-voicegen plan OVERRIDES WORKDIR < Unihan_Readings.txt
//       Gives every GB2312 hanzi its toned syllable (Unihan kMandarin, first reading, unless
//       OVERRIDES names one) and writes WORKDIR/slots.txt (one line per GB2312 slot from
//       0xB0A1, "-" for an empty slot) and WORKDIR/syllables.txt (each syllable once).
//       WORKDIR/frequent.txt holds the slots of the 500 most frequent of them (Unihan
//       kHanyuPinlu counts).
//   voxlet-voicegen pack WORKDIR CLIPDIR OUTDIR
//       Joins CLIPDIR/<syllable>.raw into OUTDIR/voxlet.lib with its index OUTDIR/voxlet.ndx,
//       and CLIPDIR/letter-<A..Z>.raw into OUTDIR/voxletabc.lib.
//   voxlet-voicegen trim DIR | finish INDIR OUTDIR TARGET_DB | pitch CLIPDIR |
//                   choose VOICE CANDIDATES CLIPDIR PITCH_HZ | measure VOICE VOICEDIR WORKDIR
//                   STANDINS
//       The recorded voices (Recorded.h).
#include "Files.h"
#include "Recorded.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iconv.h>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
using voicegen::fail;
using voicegen::kMaxRecording;
using voicegen::writeFile;

// Lead bytes 0xB0 through 0xF7 give 72 rows, and each row has kTrails = 94 trail bytes
// (0xA1..0xFE), so the slot grid holds 72 × 94 = 6768 slots; pack checks slots.txt against that
// count.
constexpr int kLeads = 0xF7 - 0xB0 + 1;
constexpr int kTrails = 94;
// Each letter gets a fixed-size record in voxletabc.lib; the whole file is kLetterRecords records
// long, and any record no letter clip writes keeps the kSilence fill byte.
constexpr std::size_t kLetterRecord = 5500;
constexpr int kLetterRecords = 193; // up to the pause, record 192
constexpr char kSilence = char(0x80);

// The lead byte decides how many continuation bytes follow (0xF0 and up: 3, 0xE0: 2, 0xC0: 1, else
// 0), keeps its payload bits, then appends 6 bits per continuation byte; "ǜ" as C7 9C gives 0x07,
// then 0x07 << 6 | 0x1C = U+01DC.
std::vector<char32_t> decodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        char32_t cp = extra == 3 ? c & 0x07u : extra == 2 ? c & 0x0Fu : extra == 1 ? c & 0x1Fu : c;
        ++i;
        // Stops at the end of the string as well, so a sequence cut short yields the bits gathered
        // so far.
        for (; extra > 0 && i < s.size(); --extra, ++i)
            cp = cp << 6 | (static_cast<unsigned char>(s[i]) & 0x3Fu);
        out.push_back(cp);
    }
    return out;
}

// Tone-marked pinyin ("lǜ", "zhāo", "ḿ") to tone-numbered ASCII ("lv4", "zhao1", "m2"); no
// mark is the neutral tone 5.
std::string tonedSyllable(const std::string& pinyin) {
    // base is the plain letter a mark stands for (0 for a bare combining mark), and tone is the
    // tone it carries (0 for a letter that carries none).
    struct Marked {
        char32_t cp;
        char base;
        int tone;
    };
    // ü and ê only supply a letter and leave the tone alone; the combining marks add no letter and
    // only set the tone of the letter written before them.
    static const Marked marked[] = {
        {U'ā', 'a', 1}, {U'á', 'a', 2}, {U'ǎ', 'a', 3}, {U'à', 'a', 4}, {U'ē', 'e', 1},
        {U'é', 'e', 2}, {U'ě', 'e', 3}, {U'è', 'e', 4}, {U'ī', 'i', 1}, {U'í', 'i', 2},
        {U'ǐ', 'i', 3}, {U'ì', 'i', 4}, {U'ō', 'o', 1}, {U'ó', 'o', 2}, {U'ǒ', 'o', 3},
        {U'ò', 'o', 4}, {U'ū', 'u', 1}, {U'ú', 'u', 2}, {U'ǔ', 'u', 3}, {U'ù', 'u', 4},
        {U'ǖ', 'v', 1}, {U'ǘ', 'v', 2}, {U'ǚ', 'v', 3}, {U'ǜ', 'v', 4}, {U'ü', 'v', 0},
        {U'ê', 'e', 0}, {U'ḿ', 'm', 2}, {U'ń', 'n', 2}, {U'ň', 'n', 3}, {U'ǹ', 'n', 4},
        {0x0304, 0, 1}, {0x0301, 0, 2}, {0x030C, 0, 3}, {0x0300, 0, 4}, // combining marks
    };
    std::string out;
    // Starts at neutral and is overwritten by every marked letter, so the last mark in the reading
    // decides.
    int tone = 5;
    for (char32_t cp : decodeUtf8(pinyin)) {
        // Plain ASCII letters pass through; capitals are lowered so "Zhāo" and "zhāo" give the
        // same syllable.
        if (cp >= 'a' && cp <= 'z') {
            out.push_back(char(cp));
            continue;
        }
        if (cp >= 'A' && cp <= 'Z') {
            out.push_back(char(cp - 'A' + 'a'));
            continue;
        }
        bool known = false;
        for (const Marked& m : marked) {
            if (m.cp == cp) {
                if (m.base)
                    out.push_back(m.base);
                if (m.tone)
                    tone = m.tone;
                known = true;
            }
        }
        // Any other code point, such as a digit, space or apostrophe, makes the whole reading
        // unusable; plan then counts the character as missing unless the override table names it.
        if (!known)
            return std::string(); // not a reading we can say
    }
    // Example: "zhāo" gives z, h, then ā adds 'a' and sets tone 1, then o, so the result is
    // "zhao1"; "lǜ" gives "lv4". An empty input stays empty and gets no tone digit.
    return out.empty() ? out : out + char('0' + tone);
}

// The code point of a GB2312 character, 0 for an empty slot.
char32_t gb2312ToCodePoint(iconv_t cd, unsigned lead, unsigned trail) {
    char in[2] = {char(lead), char(trail)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 2;
    std::size_t outLeft = sizeof out;
    // Resets the shift state before each conversion, so nothing left over from an earlier slot
    // carries into this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Any conversion that fails, or that does not yield exactly one 4-byte UTF-32 unit, counts as
    // an empty slot.
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
        outPtr - out != 4)
        return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(out);
    // The bytes are assembled little-endian because the converter was opened for UTF-32LE.
    return char32_t(b[0]) | char32_t(b[1]) << 8 | char32_t(b[2]) << 16 | char32_t(b[3]) << 24;
}

// Each line reads "hanzi syllable", and anything after '#' is dropped. Lines with fewer than two
// fields are skipped, and a later line for the same character replaces an earlier one. The
// syllable is used exactly as written, with no tone conversion. A missing file or a first field of
// several characters stops the run through fail.
std::map<char32_t, std::string> readOverrides(const std::string& path) {
    std::map<char32_t, std::string> overrides;
    std::ifstream in(path);
    if (!in)
        fail("cannot read " + path);
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::string hanzi, syllable;
        if (!(fields >> hanzi >> syllable))
            continue;
        const std::vector<char32_t> cps = decodeUtf8(hanzi);
        if (cps.size() != 1)
            fail("override line names more than one character: " + line);
        overrides[cps[0]] = syllable;
    }
    return overrides;
}

// kMandarin readings, and how often each character occurs (the counts of kHanyuPinlu).
std::map<char32_t, std::string> readUnihanMandarin(std::istream& in,
                                                   std::map<char32_t, long>& counts) {
    std::map<char32_t, std::string> readings;
    std::string line;
    while (std::getline(in, line)) {
        // Only lines beginning "U+" carry data. The third field is the first entry of the value,
        // so for kMandarin any readings after the first are ignored.
        if (line.compare(0, 2, "U+") != 0)
            continue;
        std::istringstream fields(line);
        std::string code, field, first;
        if (!(fields >> code >> field >> first))
            continue;
        const auto cp = char32_t(std::stoul(code.substr(2), nullptr, 16));
        if (field == "kMandarin") {
            readings[cp] = first;
        } else if (field == "kHanyuPinlu") {
            // Each kHanyuPinlu entry has the form reading(count), and the counts after every '('
            // are summed; for example, "zhao1(40) chao2(2)" gives 42.
            long total = 0;
            for (std::string entry = first;;) {
                const std::size_t open = entry.find('(');
                if (open != std::string::npos)
                    total += std::atol(entry.c_str() + open + 1);
                if (!(fields >> entry))
                    break;
            }
            counts[cp] = total;
        }
    }
    return readings;
}

int plan(const std::string& overridesPath, const std::string& workDir) {
    const auto overrides = readOverrides(overridesPath);
    std::map<char32_t, long> counts;
    const auto unihan = readUnihanMandarin(std::cin, counts);
    // Counts are stored negated so that the ascending sort puts the most frequent first, with ties
    // going to the lower slot; for example, counts 90 and 40 sort as -90, -40.
    std::vector<std::pair<long, int>> bySlotCount; // count, slot
    if (unihan.empty())
        fail("no kMandarin readings on standard input");
    iconv_t cd = iconv_open("UTF-32LE", "GB2312");
    if (cd == reinterpret_cast<iconv_t>(-1))
        fail("iconv cannot convert GB2312");
    std::ofstream slots(workDir + "/slots.txt");
    std::set<std::string> syllables;
    int missing = 0;
    // The loops run lead-major and trail-minor, the same order as the lines of slots.txt, so line
    // n + 1 of the file is slot n = (lead - 0xB0) * 94 + (trail - 0xA1); lead 0xB1 with trail 0xA3
    // is slot 96.
    for (unsigned lead = 0xB0; lead < 0xB0 + kLeads; ++lead) {
        for (unsigned trail = 0xA1; trail < 0xA1 + kTrails; ++trail) {
            const char32_t cp = gb2312ToCodePoint(cd, lead, trail);
            std::string syllable;
            if (cp != 0) {
                const auto o = overrides.find(cp);
                const auto u = unihan.find(cp);
                // An override takes precedence over Unihan, and a character is never sent through
                // tonedSyllable once the override table names it.
                if (o != overrides.end())
                    syllable = o->second;
                else if (u != unihan.end())
                    syllable = tonedSyllable(u->second);
                // Every character without a reading is reported before the single fail after the
                // loop, so one run lists all the gaps.
                if (syllable.empty()) {
                    std::fprintf(stderr, "voxlet-voicegen: no reading for U+%04X\n", unsigned(cp));
                    ++missing;
                }
            }
            // Every slot writes exactly one line, empty slots included, which keeps the line
            // numbering aligned with slot numbers for pack.
            slots << (syllable.empty() ? "-" : syllable) << '\n';
            if (const auto c = counts.find(cp); cp != 0 && c != counts.end())
                bySlotCount.emplace_back(-c->second, int((lead - 0xB0) * kTrails + (trail - 0xA1)));
            if (!syllable.empty())
                syllables.insert(syllable);
        }
    }
    iconv_close(cd);
    if (missing)
        fail("hanzi without a reading; add them to the override table");
    std::sort(bySlotCount.begin(), bySlotCount.end());
    std::ofstream frequent(workDir + "/frequent.txt");
    // Writes at most 500 slots, or fewer when fewer characters have a kHanyuPinlu count.
    for (std::size_t i = 0; i < bySlotCount.size() && i < 500; ++i)
        frequent << bySlotCount[i].second << '\n';
    // The std::set writes each syllable once, in sorted order.
    std::ofstream list(workDir + "/syllables.txt");
    for (const std::string& s : syllables)
        list << s << '\n';
    return slots && list ? 0 : 1;
}

// Reads the whole file. A missing or empty file stops the run, and a longer one is cut to limit,
// so syllable clips never exceed kMaxRecording and letter clips never exceed kLetterRecord.
std::string readClip(const std::string& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail("missing recording " + path);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        fail("empty recording " + path);
    if (bytes.size() > limit)
        bytes.resize(limit);
    return bytes;
}

// Writes the low bytes of value, least significant first; put(out, 0x1234, 2) appends 34 12.
void put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(char(value >> (8 * i)));
}

int pack(const std::string& workDir, const std::string& clipDir, const std::string& outDir) {
    std::ifstream slots(workDir + "/slots.txt");
    if (!slots)
        fail("cannot read " + workDir + "/slots.txt");
    std::string library, index;
    // Maps each syllable to its offset and length in the library, so homophones share one copy of
    // the clip.
    std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> placed; // offset, length
    std::string syllable;
    int records = 0;
    // Each slots.txt line adds one 6-byte index record (a 4-byte offset, then a 2-byte length), so
    // slot n's record starts at byte 6n of voxlet.ndx.
    while (std::getline(slots, syllable)) {
        ++records;
        // An empty slot gets offset 0 and length 0.
        if (syllable == "-") {
            put(index, 0, 4);
            put(index, 0, 2);
            continue;
        }
        auto where = placed.find(syllable);
        if (where == placed.end()) {
            // The first time a syllable appears, its clip is read and appended at the current end
            // of the library; with clips of 3000 and 2500 bytes, the first two new syllables land
            // at offsets 0 and 3000.
            const std::string clip = readClip(clipDir + "/" + syllable + ".raw", kMaxRecording);
            where = placed
                        .emplace(syllable, std::make_pair(std::uint32_t(library.size()),
                                                          std::uint32_t(clip.size())))
                        .first;
            library += clip;
        }
        put(index, where->second.first, 4);
        put(index, where->second.second, 2);
    }
    // A file with too few or too many lines stops the run before any output is written.
    if (records != kLeads * kTrails)
        fail("slots.txt does not cover GB2312");

    std::string letters(kLetterRecord * kLetterRecords, kSilence);
    for (int p = 0; p < 26; ++p) {
        const std::string clip =
            readClip(clipDir + "/letter-" + char('A' + p) + ".raw", kLetterRecord);
        // Letter p goes into record p + 1, so A is at byte 5500 and Z at byte 143000. Record 0
        // stays silent, and so do records 27 onward. The replacement swaps clip.size() bytes for
        // as many, so the buffer keeps its length.
        letters.replace(kLetterRecord * std::size_t(p + 1), clip.size(), clip);
    }
    // All three outputs are written only after every clip has been read.
    writeFile(outDir + "/voxlet.lib", library);
    writeFile(outDir + "/voxlet.ndx", index);
    writeFile(outDir + "/voxletabc.lib", letters);
    return 0;
}

} // namespace

// Dispatches on the subcommand and its exact argument count, and any other command line gets the
// usage text and exit code 2. finish and choose parse their numbers with std::stod.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "plan")
        return plan(args[1], args[2]);
    if (args.size() == 4 && args[0] == "pack")
        return pack(args[1], args[2], args[3]);
    if (args.size() == 2 && args[0] == "trim")
        return voicegen::trimAll(args[1]);
    if (args.size() == 4 && args[0] == "finish")
        return voicegen::finishAll(args[1], args[2], std::stod(args[3]));
    if (args.size() == 2 && args[0] == "pitch") {
        std::printf("%.1f\n", voicegen::medianPitch(args[1]));
        return 0;
    }
    if (args.size() == 5 && args[0] == "choose")
        return voicegen::choose(args[1], args[2], args[3], std::stod(args[4]));
    if (args.size() == 5 && args[0] == "measure")
        return voicegen::measure(args[1], args[2], args[3], args[4]);
    std::cerr << "usage: voxlet-voicegen plan OVERRIDES WORKDIR < Unihan_Readings.txt\n"
                 "       voxlet-voicegen pack WORKDIR CLIPDIR OUTDIR\n";
    return 2;
}
