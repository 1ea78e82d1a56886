/*
 * Keeps a yearly lunar date in a task's reserved bytes and moves the task's date text to that
 * date's next occurrence. decode rejects any byte outside the layout, and encode writes the same
 * layout from scratch. of trusts the bytes only on clock-time tasks that repeat on a date.
 */
#include "tasks/LunarRepeat.h"

#include "app/DateText.h"
#include "calendar/ChineseCalendar.h"

#include <cstring>

namespace {
constexpr uint8_t kTag0 = 0xA7;
constexpr uint8_t kTag1 = 0x4C;
} // namespace

std::optional<LunarRepeat> LunarRepeat::decode(const uint8_t (&bytes)[kBytes]) {
    if (bytes[0] != kTag0 || bytes[1] != kTag1)
        return std::nullopt;
    // Any nonzero trailing byte means these are not lunar-repeat bytes.
    for (std::size_t i = 5; i < kBytes; ++i) {
        if (bytes[i] != 0)
            return std::nullopt;
    }
    LunarRepeat r;
    r.month = bytes[2];
    r.day = bytes[3];
    r.leap = bytes[4] == 1;
    // A leap byte of 2 or more is rejected, even though leap has already been read as false.
    if (r.month < 1 || r.month > 12 || r.day < 1 || r.day > 30 || bytes[4] > 1)
        return std::nullopt;
    return r;
}

void LunarRepeat::encode(uint8_t (&bytes)[kBytes]) const {
    // Clearing all bytes first gives the zero tail that decode requires.
    std::memset(bytes, 0, kBytes);
    bytes[0] = kTag0;
    bytes[1] = kTag1;
    bytes[2] = static_cast<uint8_t>(month);
    bytes[3] = static_cast<uint8_t>(day);
    bytes[4] = leap ? 1 : 0;
}

std::optional<LunarRepeat> LunarRepeat::of(const _RecordStruct& task) {
    // An older program may have made it another kind of task and left the bytes behind.
    if (task.triggerKind != TriggerClockTime || task.repeatKind != RepeatOnDate)
        return std::nullopt;
    return decode(task.reserved2);
}

QString LunarRepeat::text() const {
    return QStringLiteral("农历") + ChineseCalendar::monthName(month, leap) +
           ChineseCalendar::dayName(day);
}

QDate LunarRepeat::next(const QDate& from) const {
    return ChineseCalendar::nextYearly(month, day, leap, from);
}

bool moveToNextLunarDate(_RecordStruct& task, const QDate& from) {
    const std::optional<LunarRepeat> lunar = LunarRepeat::of(task);
    if (!lunar)
        return false;
    // The search includes from itself.
    const QDate next = lunar->next(from);
    if (!next.isValid())
        return false;
    // Only the date text changes; the task's time is left as it was.
    setFieldText(task.dateText, formatShortDate(next));
    return true;
}
