#pragma once

#include <QTime>
#include <cstdint>
#include <optional>

// Night hours in which the hourly and half-hourly chimes keep quiet. Reminders, the time spoken
// on demand and the countdown are not affected.
//
// Kept in config.bin's first reserved word so the file keeps its layout. The word is
//   bits 31..24  0x51 ('Q'), so that a stray value is not taken for quiet hours
//   bit  22      on
//   bits 21..11  end, minutes after midnight (0..1439)
//   bits 10..0   start, minutes after midnight (0..1439)
// 0 (every file written before quiet hours existed) means off with the default times. Any
// other word that does not decode also means off, and is written back as it was until the
// user changes quiet hours.
struct QuietHours {
    bool on = false;
    int startMinute = 22 * 60;
    int endMinute = 7 * 60;

    // The quiet span is [start, end): the chime at the end minute speaks. It may run past
    // midnight; start == end is an empty span.
    bool contains(const QTime& now) const;

    static std::optional<QuietHours> decode(int32_t word);
    // Decoded, or off with the default times.
    static QuietHours fromWord(int32_t word);
    int32_t toWord() const;
    // The word to store after the user edited the settings: the old word when nothing changed.
    static int32_t storedWord(int32_t oldWord, const QuietHours& edited);

    bool operator==(const QuietHours& other) const {
        return on == other.on && startMinute == other.startMinute && endMinute == other.endMinute;
    }
};
