/*
 * Packs quiet hours into config.bin's first reserved word and back, and tests a time against them;
 * storedWord keeps an unreadable old word unless the edit differs from the defaults it reads as.
 */
#include "app/QuietHours.h"

namespace {
constexpr uint32_t kTag = 0x51u << 24;
constexpr uint32_t kTagMask = 0xFFu << 24;
constexpr uint32_t kOn = 1u << 22;
constexpr uint32_t kMinuteMask = 0x7FF;
constexpr int kMinutesPerDay = 24 * 60;
// Bit 23 is not used; a word with it set is not ours.
constexpr uint32_t kUsed = kTagMask | kOn | kMinuteMask << 11 | kMinuteMask;
} // namespace

bool QuietHours::contains(const QTime& now) const {
    if (!on || !now.isValid())
        return false;
    const int minute = now.hour() * 60 + now.minute();
    if (startMinute <= endMinute)
        return minute >= startMinute && minute < endMinute;
    // When start is after end the span wraps midnight: with 1320 and 420, 23:30 (1410) is quiet
    // but 07:00 (420) is not.
    return minute >= startMinute || minute < endMinute;
}

std::optional<QuietHours> QuietHours::decode(int32_t word) {
    if (word == 0)
        return QuietHours{};
    const auto bits = static_cast<uint32_t>(word);
    if ((bits & kTagMask) != kTag || (bits & ~kUsed) != 0)
        return std::nullopt;
    QuietHours q;
    q.on = (bits & kOn) != 0;
    q.startMinute = static_cast<int>(bits & kMinuteMask);
    q.endMinute = static_cast<int>(bits >> 11 & kMinuteMask);
    // Eleven bits hold up to 2047, so minutes beyond the day's last are rejected here.
    if (q.startMinute >= kMinutesPerDay || q.endMinute >= kMinutesPerDay)
        return std::nullopt;
    return q;
}

QuietHours QuietHours::fromWord(int32_t word) {
    return decode(word).value_or(QuietHours{});
}

int32_t QuietHours::toWord() const {
    // Out-of-range minutes are folded into one day before packing: -5 becomes 0 and 1500 becomes
    // 60.
    const auto clamp = [](int m) { return static_cast<uint32_t>(m < 0 ? 0 : m % kMinutesPerDay); };
    return static_cast<int32_t>(kTag | (on ? kOn : 0u) | clamp(endMinute) << 11 |
                                clamp(startMinute));
}

int32_t QuietHours::storedWord(int32_t oldWord, const QuietHours& edited) {
    return edited == fromWord(oldWord) ? oldWord : edited.toWord();
}
