/*
 * Turns the display choices into config.bin's second reserved word and back; fromWord reads a
 * foreign word as all off, and storedWord keeps such a word unless the edit differs from what it
 * reads as.
 */
#include "app/DisplayChoices.h"

namespace {
constexpr uint32_t kTag = 0x44u << 24;
constexpr uint32_t kTagMask = 0xFFu << 24;
constexpr uint32_t kLunarDayLine = 1u;
// Bits 1..23 are not used yet; a word with any of them set is not ours.
constexpr uint32_t kUsed = kTagMask | kLunarDayLine;
} // namespace

std::optional<DisplayChoices> DisplayChoices::decode(int32_t word) {
    if (word == 0)
        return DisplayChoices{};
    const auto bits = static_cast<uint32_t>(word);
    if ((bits & kTagMask) != kTag || (bits & ~kUsed) != 0)
        return std::nullopt;
    DisplayChoices d;
    d.lunarDayLine = (bits & kLunarDayLine) != 0;
    return d;
}

DisplayChoices DisplayChoices::fromWord(int32_t word) {
    return decode(word).value_or(DisplayChoices{});
}

int32_t DisplayChoices::toWord() const {
    // The tag is always set, so all off is written as the tag alone, not as 0.
    return static_cast<int32_t>(kTag | (lunarDayLine ? kLunarDayLine : 0u));
}

int32_t DisplayChoices::storedWord(int32_t oldWord, const DisplayChoices& edited) {
    return edited == fromWord(oldWord) ? oldWord : edited.toWord();
}
