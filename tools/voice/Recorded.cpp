// The recorded voices: finishing the converted recordings, choosing stand-ins, and the
// measurements that fail the build when a voice is broken.
#include "Recorded.h"

#include "Files.h"
#include "Signal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace voicegen {
namespace {

// Base names of the files in dir that end in suffix, with the suffix stripped. A file named just
// the suffix is skipped, and a missing directory gives an empty list. Sorting fixes an order that
// readdir does not give.
std::vector<std::string> namesIn(const std::string& dir, const std::string& suffix) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n.size() > suffix.size() &&
                n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
                names.push_back(n.substr(0, n.size() - suffix.size()));
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every line of the file, or none when it cannot be opened.
std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Tone is the trailing digit: "ma3" gives 3. measure only counts tones 1 to 4.
int toneOf(const std::string& syllable) {
    return syllable.empty() ? 0 : syllable.back() - '0';
}

// Thresholds in semitones, calibrated on each voice's own recordings: each lets through about
// nine in ten of its tone and few of the others (the male voice starts his second tone with a
// dip and lets his third fall into creak; the female voice rises less in her second tone and
// dips deeper in her third). The synthetic voice is held to the male thresholds and not
// failed on tones.
ToneThresholds thresholdsFor(const std::string& voice) {
    // In field order: rise 1.2, fall 3.0, low 7.5, level 2.0 for the female voice.
    if (voice == "female")
        return {1.2, 3.0, 7.5, 2.0};
    return {2.0, 3.0, 4.0, 2.0};
}

struct Floors {
    double coverage; // share of GB2312 characters with their own recording
    double tone;     // share of each tone's recordings with its shape
    bool recorded;   // held to the per-recording checks
};
// The synthetic voice's tone floor of 0 can never fail, because any share is at least 0.
Floors floorsFor(const std::string& voice) {
    if (voice == "synthetic")
        return {0.99, 0.0, false};
    // A little under what the voices give today (male 85/99/95/70 %, female 98/96/99/99 %):
    // a broken conversion or pitch tracker falls far below.
    if (voice == "female")
        return {0.95, 0.85, true}; // gcin-voice lacks some of her syllables
    return {0.97, 0.60, true};
}

} // namespace

// Each .s16 is overwritten with its trimmed samples, and one with a peak under 0.015 of full scale
// is deleted. The result is always 0; a failed write exits through fail.
int trimAll(const std::string& dir) {
    for (const std::string& name : namesIn(dir, ".s16")) {
        const std::string path = dir + "/" + name + ".s16";
        const Samples s = readS16(path);
        // Some recordings of gcin-voice hold nothing but a faint hum.
        if (peakOf(s) < 0.015f) {
            std::printf("%s: no usable recording\n", name.c_str());
            std::remove(path.c_str());
            continue;
        }
        // The file was read whole above, so truncating it to write the trimmed samples back is in
        // order.
        writeFile(path, toS16(trimmed(s)));
    }
    return 0;
}

int finishAll(const std::string& inDir, const std::string& outDir, double targetDb) {
    for (const std::string& name : namesIn(inDir, ".s16")) {
        const std::string bytes = toU8(finish(readS16(inDir + "/" + name + ".s16"), targetDb));
        // The check comes after the 8-bit conversion, one byte per sample, so 7000 bytes is 7000
        // samples, about 636 ms at 11,000 Hz.
        if (bytes.size() > kMaxRecording)
            fail(name + " is longer than a recording may be; it should have been shortened");
        if (bytes.empty())
            fail(name + " is empty");
        writeFile(outDir + "/" + name + ".raw", bytes);
    }
    return 0;
}

// All clips are tracked in one call, and unvoiced frames (0 Hz) are left out. The result is 0 when
// no frame is voiced.
double medianPitch(const std::string& clipDir) {
    std::vector<Samples> clips;
    for (const std::string& name : namesIn(clipDir, ".raw"))
        clips.push_back(readU8(clipDir + "/" + name + ".raw"));
    std::vector<double> all;
    for (const auto& contour : pitchContours(clips))
        for (double hz : contour)
            if (hz > 0)
                all.push_back(hz);
    return median(all);
}

int choose(const std::string& voice, const std::string& candidateDir, const std::string& clipDir,
           double referenceHz) {
    const ToneThresholds t = thresholdsFor(voice);
    struct Candidate {
        std::string syllable, kind, path;
    };
    std::vector<Candidate> candidates;
    std::vector<Samples> clips;
    std::vector<std::string> order;
    // Each line names a syllable and then candidate kinds in order of preference; order keeps the
    // syllables in file order.
    for (const std::string& line : lines(candidateDir + "/missing.txt")) {
        std::istringstream fields(line);
        std::string syllable, kind;
        fields >> syllable;
        order.push_back(syllable);
        while (fields >> kind) {
            const std::string path = candidateDir + "/" + kind + "/" + syllable + ".raw";
            // A kind with no file for this syllable is skipped, so candidates holds only readable
            // files.
            if (!std::ifstream(path))
                continue;
            candidates.push_back({syllable, kind, path});
            clips.push_back(readU8(path));
        }
    }
    // candidates and clips were pushed together, so contours[i] belongs to candidates[i].
    const auto contours = pitchContours(clips);
    std::ofstream chosen(candidateDir + "/chosen.txt");
    for (const std::string& syllable : order) {
        const Candidate* pick = nullptr;
        const Candidate* fallback = nullptr;
        // The first candidate in preference order with the syllable's tone shape wins, else the
        // first that exists. For "ma3 a b", b is taken if only b dips, and a if neither does.
        for (std::size_t i = 0; i < candidates.size() && !pick; ++i) {
            if (candidates[i].syllable != syllable)
                continue;
            if (!fallback)
                fallback = &candidates[i];
            if (hasToneShape(shapeOf(contours[i], referenceHz), toneOf(syllable), t))
                pick = &candidates[i];
        }
        if (!pick)
            pick = fallback;
        // Reached only when no candidate file existed for the syllable.
        if (!pick)
            fail("no stand-in for " + syllable + " in the " + voice + " voice");
        // The chosen recording is copied byte for byte into the clip directory.
        writeFile(clipDir + "/" + syllable + ".raw", readBytes(pick->path));
        chosen << syllable << ' ' << pick->kind << '\n';
    }
    // The result is 1 when writing chosen.txt failed.
    return chosen ? 0 : 1;
}

int measure(const std::string& voice, const std::string& voiceDir, const std::string& workDir,
            const std::string& standInList) {
    // slots.txt holds one syllable per slot, or "-" for an empty slot; frequent.txt holds slot
    // numbers.
    const std::vector<std::string> slots = lines(workDir + "/slots.txt");
    std::set<int> frequent;
    for (const std::string& l : lines(workDir + "/frequent.txt"))
        frequent.insert(std::stoi(l));
    std::map<std::string, std::string> standIns; // syllable -> kind
    // Lines with fewer than two fields are skipped, and a later line for the same syllable
    // replaces an earlier one.
    for (const std::string& l : lines(standInList)) {
        std::istringstream f(l);
        std::string s, k;
        if (f >> s >> k)
            standIns[s] = k;
    }
    const std::string lib = readBytes(voiceDir + "/voxlet.lib");
    const std::string ndx = readBytes(voiceDir + "/voxlet.ndx");
    // The index holds 6 bytes per slot line, so its size must match slots.txt exactly.
    if (lib.empty() || ndx.size() != slots.size() * 6)
        fail(voice + ": the library or its index is missing or of the wrong size");

    int chars = 0, real = 0, freqChars = 0, freqReal = 0;
    std::map<std::string, std::string> recordings; // syllable -> its 8-bit samples
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i] == "-")
            continue;
        const auto byte = [&](std::size_t k) {
            return std::uint32_t(static_cast<unsigned char>(ndx[i * 6 + k]));
        };
        // A 4-byte little-endian offset and a 2-byte length: bytes 10 00 00 00 2C 01 give offset
        // 16 and length 300.
        const std::uint32_t offset = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
        const std::uint32_t length = byte(4) | byte(5) << 8;
        if (length == 0 || offset + length > lib.size())
            fail(voice + ": slot " + std::to_string(i) + " has no recording");
        // Slots sharing a syllable store one recording under it, so each syllable is measured
        // once.
        recordings[slots[i]] = lib.substr(offset, length);
        const bool own = standIns.count(slots[i]) == 0;
        ++chars;
        real += own;
        if (frequent.count(int(i))) {
            ++freqChars;
            freqReal += own;
        }
    }

    std::vector<double> loudness;
    std::map<std::string, Samples> samples;
    for (const auto& [syllable, bytes] : recordings) {
        Samples s(bytes.size());
        for (std::size_t k = 0; k < bytes.size(); ++k)
            s[k] = float(int(static_cast<unsigned char>(bytes[k])) - 128) / 128.0f;
        loudness.push_back(toDb(activeLoudness(s)));
        samples[syllable] = std::move(s);
    }
    // The median loudness is the reference from which each recording's distance is taken below.
    const double medianDb = median(loudness);
    std::vector<double> pitches;
    std::map<std::string, std::vector<double>> contours;
    {
        // Both loops walk the same map in the same order, so tracked[i] lines up with its
        // syllable.
        std::vector<Samples> clips;
        for (const auto& entry : samples)
            clips.push_back(entry.second);
        const auto tracked = pitchContours(clips);
        std::size_t i = 0;
        for (const auto& entry : samples)
            contours[entry.first] = tracked[i++];
    }
    for (const auto& [syllable, contour] : contours)
        for (double hz : contour)
            if (hz > 0)
                pitches.push_back(hz);
    // Shapes are measured in semitones from this voice's own median pitch.
    const double referenceHz = median(pitches);
    const ToneThresholds t = thresholdsFor(voice);
    int clipped = 0, longSilence = 0, offLoudness = 0;
    int toneTotal[5] = {}, toneShaped[5] = {};
    double maxLead = 0, maxTrail = 0, maxOff = 0;
    for (const auto& [syllable, s] : samples) {
        // A recording counts once if any byte is 0 or 255, values toU8 never writes.
        clipped += clippedSamples(recordings[syllable]) > 0;
        const double lead = leadingSilenceMs(s), trail = trailingSilenceMs(s);
        maxLead = std::max(maxLead, lead);
        maxTrail = std::max(maxTrail, trail);
        // 30 ms is six silent frames at either edge.
        longSilence += lead >= 30 || trail >= 30;
        const double off = std::fabs(toDb(activeLoudness(s)) - medianDb);
        maxOff = std::max(maxOff, off);
        offLoudness += off > 3.0;
        const int tone = toneOf(syllable);
        // Setting VOXLET_VOICE_DEBUG prints every recording's figures and shape to stderr.
        if (std::getenv("VOXLET_VOICE_DEBUG")) {
            const Shape sh = shapeOf(contours[syllable], referenceHz);
            std::fprintf(stderr, "%s %s lead %.0f trail %.0f off %.1f voiced %d shape",
                         voice.c_str(), syllable.c_str(), lead, trail, off, sh.voiced);
            for (double v : sh.p)
                std::fprintf(stderr, " %.1f", v);
            std::fprintf(stderr, " ok %d\n", hasToneShape(sh, tone, t));
        }
        // Only tones 1 to 4 count toward the shares.
        if (tone >= 1 && tone <= 4) {
            ++toneTotal[tone];
            toneShaped[tone] += hasToneShape(shapeOf(contours[syllable], referenceHz), tone, t);
        }
    }
    std::map<std::string, int> charsPerKind;
    for (const std::string& s : slots)
        if (auto k = standIns.find(s); k != standIns.end())
            ++charsPerKind[k->second];

    // For example, 9,700 own recordings over 10,000 characters give 0.97, exactly the male floor.
    const double coverage = double(real) / chars, freqCoverage = double(freqReal) / freqChars;
    std::printf("%-10s coverage %5.1f%% (top 500: %5.1f%%)  recordings %zu  median pitch %.0f Hz"
                "  loudness median %.1f dBFS, widest off %.1f dB, %d beyond 3 dB\n",
                voice.c_str(), 100 * coverage, 100 * freqCoverage, recordings.size(), referenceHz,
                medianDb, maxOff, offLoudness);
    std::printf("%-10s clipped %d  silence >= 30 ms %d (longest %.0f / %.0f ms)  tone shape:", "",
                clipped, longSilence, maxLead, maxTrail);
    const Floors floors = floorsFor(voice);
    bool tonesOk = true;
    for (int tone = 1; tone <= 4; ++tone) {
        // A tone with no recordings gets a share of 0, which fails any floor above 0.
        const double share = toneTotal[tone] ? double(toneShaped[tone]) / toneTotal[tone] : 0;
        std::printf(" %d:%4.0f%%", tone, 100 * share);
        tonesOk = tonesOk && share >= floors.tone;
    }
    std::printf("\n");
    for (const auto& [kind, n] : charsPerKind)
        std::printf("%-10s stand-in %-10s for %d characters\n", "", kind.c_str(), n);

    // Every failed check is named in the single message before exiting.
    std::string broken;
    if (coverage < floors.coverage)
        broken += " coverage";
    // For a recorded voice, a single clipped, long-silent or off-loudness recording fails the
    // build.
    if (floors.recorded && (clipped || longSilence || offLoudness))
        broken += " recordings";
    if (!tonesOk)
        broken += " tones";
    if (!broken.empty())
        fail("the " + voice + " voice is broken:" + broken);
    return 0;
}

} // namespace voicegen
