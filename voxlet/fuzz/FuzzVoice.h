#pragma once
// A private folder for the fuzzers' voice files and profile, with sound switched off.

#include <cstdint>
#include <string>
#include <vector>

// Creates the folder once, points XDG_CONFIG_HOME into it and sets TIKKO_AUDIO=none.
const std::string& fuzzFolder();

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size);

// Voice files in which every syllable and letter record exists and is short.
void writeSmallVoice(const std::string& folder);
