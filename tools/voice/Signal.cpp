/*
 * Converts recordings between byte strings (16-bit little-endian signed or 8-bit offset-128) and
 * float samples in [-1, 1], and measures them in kFrame-sample (55-sample, 5 ms) frames.
 * frameLevels gives the per-frame RMS on which loudness, silence and trimming all rest, and finish
 * builds on trimmed. Pitch runs one external tracker process over a temporary file holding every
 * clip. Its contours go through shapeOf, measured against a reference pitch that callers take from
 * median, and then to hasToneShape.
 */
#include "Signal.h"

#include "Files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace voicegen {
namespace {

// One RMS level per kFrame samples; a short last frame is averaged over its own length, so 120
// samples give frames of 55, 55 and 10 samples.
std::vector<double> frameLevels(const Samples& s) {
    std::vector<double> levels;
    for (std::size_t at = 0; at < s.size(); at += kFrame) {
        const std::size_t end = std::min(s.size(), at + kFrame);
        double sum = 0;
        for (std::size_t i = at; i < end; ++i)
            sum += double(s[i]) * s[i];
        levels.push_back(std::sqrt(sum / double(end - at)));
    }
    return levels;
}

constexpr double kSilence = 0.00316; // -50 dBFS, above the noise of 8-bit samples

} // namespace

Samples readS16(const std::string& path) {
    const std::string bytes = readBytes(path);
    // A trailing odd byte is dropped; each pair is low byte first.
    Samples s(bytes.size() / 2);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto lo = static_cast<unsigned char>(bytes[2 * i]);
        const auto hi = static_cast<unsigned char>(bytes[2 * i + 1]);
        // The short cast restores the sign, so bytes 0x00 0x80 give -32768 and so -1.0.
        s[i] = float(static_cast<short>(lo | hi << 8)) / 32768.0f;
    }
    return s;
}

Samples readU8(const std::string& path) {
    const std::string bytes = readBytes(path);
    Samples s(bytes.size());
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = float(int(static_cast<unsigned char>(bytes[i])) - 128) / 128.0f;
    return s;
}

std::string toU8(const Samples& s) {
    std::string out(s.size(), char(0x80));
    for (std::size_t i = 0; i < s.size(); ++i) {
        // 0.5 becomes 64 + 128 = 192; 1.0 becomes 256 and is clamped to 254.
        const long v = std::lround(double(s[i]) * 128.0) + 128;
        out[i] = char(std::clamp(v, 1L, 254L)); // 0 and 255 are kept for clipping
    }
    return out;
}

std::string toS16(const Samples& s) {
    std::string out;
    out.reserve(2 * s.size());
    for (float v : s) {
        // +1.0 scales to 32768, one past the 16-bit range, hence the clamp to 32767.
        const long x = std::clamp(std::lround(double(v) * 32768.0), -32768L, 32767L);
        out.push_back(char(x & 0xFF));
        out.push_back(char((x >> 8) & 0xFF));
    }
    return out;
}

float peakOf(const Samples& s) {
    float peak = 0;
    for (float v : s)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

double toDb(double level) {
    // The 1e-9 floor turns a silent level into -180 dB rather than taking the log of zero.
    return 20.0 * std::log10(std::max(level, 1e-9));
}

double activeLoudness(const Samples& s) {
    const std::vector<double> levels = frameLevels(s);
    if (levels.empty())
        return 0;
    const double loudest = *std::max_element(levels.begin(), levels.end());
    double sum = 0;
    int n = 0;
    for (double l : levels) {
        // 0.1 in amplitude is 20 dB down; the loudest frame always passes, so n is at least 1.
        if (l >= loudest * 0.1) {
            sum += l * l;
            ++n;
        }
    }
    return std::sqrt(sum / n);
}

double leadingSilenceMs(const Samples& s) {
    const std::vector<double> levels = frameLevels(s);
    std::size_t i = 0;
    while (i < levels.size() && levels[i] < kSilence)
        ++i;
    // Each frame is 5 ms, so a clip silent throughout returns its whole length rounded up to
    // frames.
    return 5.0 * double(i);
}

double trailingSilenceMs(const Samples& s) {
    const std::vector<double> levels = frameLevels(s);
    std::size_t i = 0;
    while (i < levels.size() && levels[levels.size() - 1 - i] < kSilence)
        ++i;
    return 5.0 * double(i);
}

int clippedSamples(const std::string& u8) {
    return int(std::count_if(u8.begin(), u8.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b == 0 || b == 255;
    }));
}

Samples trimmed(const Samples& s) {
    const std::vector<double> levels = frameLevels(s);
    if (levels.empty())
        return s;
    const double loudest = *std::max_element(levels.begin(), levels.end());
    // The sound starts with three frames in a row above the threshold: a lone click before a
    // quiet pause is not the start.
    const auto loud = [&](std::size_t i) { return levels[i] >= loudest * 0.01; };
    const auto run = [&](std::size_t i, int step) {
        for (int k = 0; k < 3; ++k) {
            const auto j = std::ptrdiff_t(i) + k * step;
            if (j < 0 || j >= std::ptrdiff_t(levels.size()) || !loud(std::size_t(j)))
                return false;
        }
        return true;
    };
    std::size_t first = 0, last = levels.size();
    // first ends on the first frame that starts three loud frames going forward, and last one past
    // the last frame that ends three loud frames going backward.
    while (first < last && !run(first, 1))
        ++first;
    while (last > first && !run(last - 1, -1))
        --last;
    // One frame is kept on each side: first 4 and last 20 keep samples 165 up to 1155.
    const std::size_t from = first > 0 ? (first - 1) * kFrame : 0;
    const std::size_t to = std::min(s.size(), (last + 1) * kFrame);
    return Samples(s.begin() + std::ptrdiff_t(from), s.begin() + std::ptrdiff_t(to));
}

Samples finish(Samples s, double targetDb) {
    s = trimmed(s);
    if (s.empty())
        return s;
    // Gain that brings the active loudness to the target: a target of -20 dB (0.1) over a loudness
    // of 0.05 gives 2.
    double gain = std::pow(10.0, targetDb / 20.0) / std::max(activeLoudness(s), 1e-6);
    // A lone peak (a click, a plosive) is rounded off rather than lowering the whole syllable;
    // beyond 6 dB of it the syllable is made quieter instead.
    gain = std::min(gain, 2.0 / std::max(double(peakOf(s)), 1e-6));
    for (float& v : s) {
        const double x = v * gain;
        const double a = std::fabs(x);
        // Linear up to 0.7, then a tanh knee that nears 0.97 without reaching it: an input of 1.0
        // becomes about 0.917.
        v = float(a <= 0.7 ? x : std::copysign(0.7 + 0.27 * std::tanh((a - 0.7) / 0.27), x));
    }
    // The fade-in takes one frame and the fade-out two, or the whole clip when it is shorter.
    const std::size_t in = std::min(s.size(), std::size_t(kFrame));
    const std::size_t out = std::min(s.size(), std::size_t(2 * kFrame));
    for (std::size_t i = 0; i < in; ++i)
        s[i] *= float(i) / float(in);
    for (std::size_t i = 0; i < out; ++i)
        s[s.size() - 1 - i] *= float(i) / float(out);
    return s;
}

std::vector<std::vector<double>> pitchContours(const std::vector<Samples>& clips) {
    // One run of SPTK's RAPT over all clips, each starting on a frame and followed by 100 ms
    // of silence, so that starting the tracker costs once and no clip hears its neighbour.
    char path[] = "/tmp/voxlet-pitch-XXXXXX";
    // mkstemp makes a uniquely named file; only its name is kept and the file is rewritten below.
    // When it fails, the result is an empty list.
    const int fd = ::mkstemp(path);
    if (fd < 0)
        return {};
    ::close(fd);
    std::vector<std::size_t> startFrames;
    {
        std::ofstream out(path, std::ios::binary);
        std::size_t frames = 0;
        std::vector<float> buffer;
        for (const Samples& clip : clips) {
            startFrames.push_back(frames);
            buffer.clear();
            for (float v : clip)
                buffer.push_back(v * 32768.0f);
            // The clip is rounded down to whole frames, then 21 frames are added: 1000 samples
            // give 18 + 21 = 39 frames, and at least 20 silent frames follow the clip's last
            // partial frame.
            const std::size_t padded = (clip.size() / kFrame + 21) * kFrame;
            buffer.resize(padded, 0.0f);
            out.write(reinterpret_cast<const char*>(buffer.data()),
                      std::streamsize(buffer.size() * sizeof(float)));
            frames += padded / kFrame;
        }
        // The closing entry marks where the last clip's padding ends.
        startFrames.push_back(frames);
    }
    const std::string command = std::string(TIKKO_SPTK_PITCH) + " -a 0 -s 11 -p " +
                                std::to_string(kFrame) + " -L 60 -H 500 -o 1 " + path;
    std::vector<float> f0;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        float v;
        // The tracker writes one native float per frame; a failed run leaves f0 empty.
        while (std::fread(&v, sizeof v, 1, pipe) == 1)
            f0.push_back(v);
        ::pclose(pipe);
    }
    std::remove(path);
    std::vector<std::vector<double>> contours;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        std::vector<double> c;
        // Takes the clip's frames rounded up, from its start frame; frames beyond the tracker's
        // output count as 0 (unvoiced).
        const std::size_t end = startFrames[i] + (clips[i].size() + kFrame - 1) / kFrame;
        for (std::size_t k = startFrames[i]; k < end; ++k)
            c.push_back(k < f0.size() ? double(f0[k]) : 0.0);
        contours.push_back(std::move(c));
    }
    return contours;
}

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    // For an even count this takes the upper middle: {1, 2, 3, 4} gives 3.
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

Shape shapeOf(const std::vector<double>& contour, double referenceHz) {
    std::vector<double> st;
    for (double hz : contour) {
        if (hz > 0)
            st.push_back(12.0 * std::log2(hz / referenceHz));
    }
    Shape shape;
    // Under 8 voiced frames (40 ms) leaves the shape unvoiced, which hasToneShape rejects.
    if (st.size() < 8)
        return shape;
    // Octave slips of the tracker, folded back towards the syllable's own median.
    const double mid = median(st);
    for (double& v : st) {
        // With a median of 0, a value of 10 is folded to -2.
        while (v > mid + 8)
            v -= 12;
        while (v < mid - 8)
            v += 12;
    }
    for (int k = 0; k < 5; ++k) {
        // Five near-equal segments of the voiced frames; 12 points split as [0,2), [2,4), [4,7),
        // [7,9), [9,12).
        const std::size_t a = st.size() * std::size_t(k) / 5;
        const std::size_t b = std::max(a + 1, st.size() * std::size_t(k + 1) / 5);
        shape.p[k] = median(
            std::vector<double>(st.begin() + std::ptrdiff_t(a), st.begin() + std::ptrdiff_t(b)));
    }
    shape.voiced = true;
    return shape;
}

bool hasToneShape(const Shape& s, int tone, const ToneThresholds& t) {
    if (!s.voiced)
        return false;
    const double* p = s.p;
    // lowest is the index of the lowest point, and early is the lowest of the first three points.
    const int lowest = int(std::min_element(p, p + 5) - p);
    const double early = *std::min_element(p, p + 3);
    switch (tone) {
    case 1:
        // Level tone: with a level of 2.0, points 0.5, 0.2, 0, 0.3, 1.0 pass, since the end is 0.5
        // from the start and the dip is 0.5.
        return std::fabs(p[4] - p[0]) < t.level && p[0] - p[lowest] < t.level;
    case 2:
        return p[4] - early >= t.rise && lowest <= 2;
    case 3:
        // Tone 3 is judged against the voice's median (0 semitones), not against the syllable's
        // own start.
        return p[lowest] <= -t.low;
    case 4:
        return p[0] - p[4] >= t.fall;
    default:
        return true; // the neutral tone has no shape of its own
    }
}

} // namespace voicegen
