#pragma once

#include <cstdint>
#include <optional>

// How the clock faces show the date.
//
// Kept in config.bin's second reserved word so the file keeps its layout. The word is
//   bits 31..24  0x44 ('D'), so that a stray value is not taken for these choices
//   bit  0       显示农历: each face's day line shows the lunar day or the festival
// 0 (every file written before these choices existed) means all off. Any other word that does
// not decode also means off, and is written back as it was until the user changes a choice.
struct DisplayChoices {
    bool lunarDayLine = false;

    static std::optional<DisplayChoices> decode(int32_t word);
    // Decoded, or all off.
    static DisplayChoices fromWord(int32_t word);
    int32_t toWord() const;
    // The word to store after the user edited the settings: the old word when nothing changed.
    static int32_t storedWord(int32_t oldWord, const DisplayChoices& edited);

    bool operator==(const DisplayChoices& other) const {
        return lunarDayLine == other.lunarDayLine;
    }
};
