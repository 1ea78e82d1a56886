#pragma once
// Sound measurements and the finishing of recordings for the voice library: 11,000 Hz mono,
// levels as fractions of full scale.
#include <string>
#include <vector>

namespace voicegen {

constexpr int kRate = 11000;
constexpr int kFrame = kRate / 200; // 5 ms

using Samples = std::vector<float>;

Samples readS16(const std::string& path);
Samples readU8(const std::string& path);
std::string toU8(const Samples& s);
std::string toS16(const Samples& s);
float peakOf(const Samples& s);

double toDb(double level);
// RMS over the frames within 20 dB of the loudest: the loudness of the syllable itself, not of
// its quiet edges.
double activeLoudness(const Samples& s);
// Milliseconds before the first and after the last 5 ms frame above -50 dBFS.
double leadingSilenceMs(const Samples& s);
double trailingSilenceMs(const Samples& s);
int clippedSamples(const std::string& u8);

// Without the quiet edges: frames 40 dB below the loudest, keeping 5 ms.
Samples trimmed(const Samples& s);
// Trims (as trimmed), brings the active
// loudness to targetDb with peaks softly held under 0.97, and fades 5 ms in and 10 ms out.
Samples finish(Samples s, double targetDb);

// The pitch contour of each clip: one value per 5 ms frame in Hz, 0 where unvoiced (SPTK's
// RAPT, 60..500 Hz).
std::vector<std::vector<double>> pitchContours(const std::vector<Samples>& clips);

// The voiced part of a contour in semitones from reference, resampled to five points in time.
struct Shape {
    bool voiced = false;
    double p[5] = {};
};
Shape shapeOf(const std::vector<double>& contour, double referenceHz);

// A voice's thresholds (semitones from its median pitch) for the tone shapes.
struct ToneThresholds {
    double rise;  // tone 2: the end above the lowest of the first three points by this
    double fall;  // tone 4: the start above the end by this
    double low;   // tone 3: the lowest point this far below the voice's median
    double level; // tone 1: start and end within this, nothing this far below the start
};
bool hasToneShape(const Shape& shape, int tone, const ToneThresholds& t);

double median(std::vector<double> v);

} // namespace voicegen
