// Synthesises the program's bells and its shipped reminder sounds: struck-bell partials with
// exponential decay, written as 8-bit mono PCM WAVE files.
//
//   tikko_bells OUTDIR    writes OUTDIR/bell1.wav, OUTDIR/bell2.wav and OUTDIR/media/*.wav

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {
struct Partial {
    double ratio; // of the fundamental
    double level;
    double decay; // per second
};

struct Strike {
    double at;   // seconds
    double freq; // fundamental, Hz
    double gain;
};

// A bell's partials: slightly inharmonic, the higher ones dying faster.
const std::vector<Partial> kBell = {
    {0.5, 0.35, 2.2}, {1.0, 1.0, 2.8},   {1.19, 0.45, 3.5}, {1.5, 0.35, 4.0},
    {2.0, 0.5, 5.0},  {2.74, 0.25, 7.0}, {3.76, 0.15, 9.0},
};

std::vector<uint8_t> render(int rate, size_t samples, const std::vector<Strike>& strikes) {
    std::vector<double> mix(samples, 0.0);
    for (const Strike& s : strikes) {
        const size_t first = size_t(s.at * rate);
        for (size_t i = first; i < samples; ++i) {
            const double t = double(i - first) / rate;
            const double attack = std::min(1.0, t / 0.004); // no click at the strike
            double v = 0;
            for (const Partial& p : kBell)
                v += p.level * std::exp(-p.decay * t) * std::sin(2 * M_PI * s.freq * p.ratio * t);
            mix[i] += s.gain * attack * v;
        }
    }
    // Fade the tail to silence so the sound ends cleanly.
    const size_t fade = std::min(samples, size_t(rate / 20));
    for (size_t i = 0; i < fade; ++i)
        mix[samples - 1 - i] *= double(i) / fade;
    double peak = 1e-9;
    for (double v : mix)
        peak = std::max(peak, std::fabs(v));
    std::vector<uint8_t> out(samples);
    for (size_t i = 0; i < samples; ++i)
        out[i] = uint8_t(std::lround(128 + 120 * mix[i] / peak));
    return out;
}

void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s.push_back(char((v >> (8 * i)) & 0xFF));
}
void put16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char(v >> 8));
}

bool writeWave(const std::string& path, int rate, const std::vector<uint8_t>& pcm) {
    std::string file = "RIFF";
    put32(file, uint32_t(36 + pcm.size()));
    file += "WAVEfmt ";
    put32(file, 16);
    put16(file, 1); // PCM
    put16(file, 1); // mono
    put32(file, uint32_t(rate));
    put32(file, uint32_t(rate)); // bytes per second
    put16(file, 1);              // block align
    put16(file, 8);              // bits
    file += "data";
    put32(file, uint32_t(pcm.size()));
    file.append(pcm.begin(), pcm.end());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    return std::fclose(f) == 0 && ok;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    // The bells' sizes are fixed: 44 header bytes plus the samples.
    const bool ok =
        writeWave(dir + "/bell1.wav", 11025, render(11025, 13326 - 44, {{0.0, 659.3, 1.0}})) &&
        writeWave(dir + "/bell2.wav", 22050,
                  render(22050, 19646 - 44, {{0.0, 784.0, 1.0}, {0.28, 587.3, 0.9}})) &&
        writeWave(dir + "/media/叮咚.wav", 22050,
                  render(22050, 22050 * 2, {{0.0, 880.0, 1.0}, {0.45, 698.5, 1.0}})) &&
        writeWave(dir + "/media/风铃.wav", 22050,
                  render(22050, 22050 * 3,
                         {{0.0, 1318.5, 0.8},
                          {0.22, 1568.0, 0.7},
                          {0.41, 1174.7, 0.8},
                          {0.7, 1760.0, 0.6},
                          {1.05, 1318.5, 0.5}})) &&
        writeWave(dir + "/media/闹铃.wav", 22050, [] {
            std::vector<Strike> strikes;
            for (int i = 0; i < 12; ++i)
                strikes.push_back({i * 0.16, i % 2 ? 1046.5 : 1318.5, 1.0});
            return render(22050, 22050 * 3, strikes);
        }());
    if (!ok) {
        std::fprintf(stderr, "tikko_bells: cannot write to %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
