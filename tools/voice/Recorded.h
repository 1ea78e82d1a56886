#pragma once
// Commands of voxlet-voicegen for the recorded voices (Recorded.cpp).
#include <string>

namespace voicegen {

// Trims every DIR/<name>.s16 in place; removes, and names, those too quiet to be a recording.
int trimAll(const std::string& dir);
// Every IN_DIR/<name>.s16 (16-bit, 11,000 Hz) finished into OUT_DIR/<name>.raw.
int finishAll(const std::string& inDir, const std::string& outDir, double targetDb);
// The median pitch in Hz over every voiced frame of CLIPDIR/*.raw.
double medianPitch(const std::string& clipDir);
// For each line "syllable kind..." of CANDIDATES/missing.txt, the first candidate
// CANDIDATES/<kind>/<syllable>.raw with the syllable's tone shape (else the first there is)
// goes to CLIPDIR; CANDIDATES/chosen.txt lists the choices.
int choose(const std::string& voice, const std::string& candidateDir, const std::string& clipDir,
           double referenceHz);
// Prints the voice's measurements and fails when the voice is broken.
int measure(const std::string& voice, const std::string& voiceDir, const std::string& workDir,
            const std::string& standInList);

} // namespace voicegen
