#pragma once

#include "app/Records.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

// A reminder that comes back every year on a lunar month and day ("每年农历八月十五").
//
// The task stays an ordinary clock-time task on one date whose date text holds the next
// occurrence, so an older program reading config.bin sees a one-off reminder. What makes it
// yearly is kept in the record's last reserved bytes (868..879):
//   bytes 0..1   0xA7 0x4C, so that stray bytes are not taken for a lunar date
//   byte  2      lunar month, 1..12
//   byte  3      day, 1..30
//   byte  4      1 for a 闰 month, else 0
//   bytes 5..11  zero
// Bytes that do not decode mean an ordinary task; they are kept as they were.
struct LunarRepeat {
    int month = 1;
    int day = 1;
    bool leap = false;

    static constexpr std::size_t kBytes = sizeof(_RecordStruct::reserved2);
    static std::optional<LunarRepeat> decode(const uint8_t (&bytes)[kBytes]);
    void encode(uint8_t (&bytes)[kBytes]) const;

    // The lunar repeat of a clock-time task on one date; nothing for every other task.
    static std::optional<LunarRepeat> of(const _RecordStruct& task);

    // "农历八月十五", "农历闰六月三十"
    QString text() const;
    // The first day on or after from on which it falls; invalid past the calendar's range.
    QDate next(const QDate& from) const;

    bool operator==(const LunarRepeat& other) const {
        return month == other.month && day == other.day && leap == other.leap;
    }
};

// Moves a lunar yearly task's date to its first occurrence on or after from. False, with the
// task unchanged, for any other task or when no occurrence is left in the calendar's range.
bool moveToNextLunarDate(_RecordStruct& task, const QDate& from);
