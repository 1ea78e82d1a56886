#pragma once
// What the text reader says for punctuation, symbols, letters and digits.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace voxlet {

// The reading switch that governs an entry.
enum class Switch : std::uint8_t { Always, Punctuation, Symbols, Letters };

constexpr std::size_t kNameBytes = 16; // the longest name, 小于等于, takes 8 GBK bytes

struct Reading {
    std::uint16_t code = 0; // GBK code: lead byte * 256 + trail byte, or the byte itself
    Switch governedBy = Switch::Always;
    std::uint8_t letter = 0; // non-zero: play this letter-library record instead of a name
    std::uint8_t nameLength = 0;
    char name[kNameBytes] = {}; // GBK, NUL-terminated
};

struct ReadingTables {
    std::vector<Reading> doubleByte; // punctuation, symbols, full-width letters, Greek
    std::vector<Reading> singleByte; // ASCII punctuation, ASCII symbols, digits, letters

    // The first entry for the code, or null. Linear, in table order: first match wins.
    const Reading* findDoubleByte(std::uint16_t code) const;
    const Reading* findSingleByte(std::uint8_t byte) const;
};

// Builds the tables with their names converted to GBK.
ReadingTables buildReadingTables();

} // namespace voxlet
