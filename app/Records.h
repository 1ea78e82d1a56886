#pragma once
// The fixed records kept in config.bin. They are written byte for byte, so their layout is
// part of the file format: every size and offset below is checked at compile time.

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "config.bin records are stored little-endian");

struct ClockRecord {
    int32_t zoneHours = 0;   // signed whole hours east of Greenwich
    int32_t zoneMinutes = 0; // signed minutes, added to the hours
    char16_t city[100] = {}; // "region,country,city", zero-terminated
    int32_t face = 0;        // 0..9: Bitmap_Clock1..Bitmap_Clock10
    uint8_t reserved[8] = {};
};
static_assert(sizeof(ClockRecord) == 220);
static_assert(offsetof(ClockRecord, zoneMinutes) == 4);
static_assert(offsetof(ClockRecord, city) == 8);
static_assert(offsetof(ClockRecord, face) == 208);
static_assert(offsetof(ClockRecord, reserved) == 212);

enum TaskType : int32_t { TaskSound = 0, TaskText = 1, TaskShutdown = 2, TaskProgram = 3 };
enum TriggerKind : int32_t { TriggerClockTime = 0, TriggerRunTime = 1 };
enum RepeatKind : int32_t {
    RepeatDaily = 0,
    RepeatWeekly = 1,
    RepeatOnDate = 2,
    RepeatForever = 3
};

// One scheduled task. The first 880 bytes are the stored record; the count base that follows
// lives in memory only.
struct _RecordStruct {
    double savedAt = 0;           // date-time of the last confirm in the task editor
    int32_t taskType = 0;         // TaskType
    int32_t speak = 0;            // 1: the reminder text is also spoken
    char16_t soundName[50] = {};  // file name in the media folder
    char16_t remindText[20] = {}; // text of a text reminder
    char16_t programPath[256] = {};
    char16_t programArgs[50] = {};
    int32_t runMode = 0;        // 0 normal, 1 minimised, 2 maximised
    int32_t triggerKind = 0;    // TriggerKind
    int32_t repeatKind = 0;     // RepeatKind
    int32_t weekday = 0;        // 0 Sunday .. 6 Saturday
    char16_t dateText[10] = {}; // the task's date, short date format
    int32_t graceMinutes = 0;
    char16_t timeText[10] = {}; // "hh:mm:00"
    int32_t runMinutes = 0;     // running time after which a run-time task fires
    char16_t lastDate[10] = {}; // day the record was last written or its counters renewed
    int32_t reserved1 = 0;
    double runTime = 0; // accumulated running time, in days
    int32_t fired = 0;  // 1 once the task has fired
    uint8_t reserved2[12] = {};
    double countBase = 0; // memory only: where this run's running time counts from
};
inline constexpr std::size_t kTaskRecordSize = 880;
static_assert(offsetof(_RecordStruct, taskType) == 8);
static_assert(offsetof(_RecordStruct, speak) == 12);
static_assert(offsetof(_RecordStruct, soundName) == 16);
static_assert(offsetof(_RecordStruct, remindText) == 116);
static_assert(offsetof(_RecordStruct, programPath) == 156);
static_assert(offsetof(_RecordStruct, programArgs) == 668);
static_assert(offsetof(_RecordStruct, runMode) == 768);
static_assert(offsetof(_RecordStruct, triggerKind) == 772);
static_assert(offsetof(_RecordStruct, repeatKind) == 776);
static_assert(offsetof(_RecordStruct, weekday) == 780);
static_assert(offsetof(_RecordStruct, dateText) == 784);
static_assert(offsetof(_RecordStruct, graceMinutes) == 804);
static_assert(offsetof(_RecordStruct, timeText) == 808);
static_assert(offsetof(_RecordStruct, runMinutes) == 828);
static_assert(offsetof(_RecordStruct, lastDate) == 832);
static_assert(offsetof(_RecordStruct, reserved1) == 852);
static_assert(offsetof(_RecordStruct, runTime) == 856);
static_assert(offsetof(_RecordStruct, fired) == 864);
static_assert(offsetof(_RecordStruct, reserved2) == 868);
static_assert(offsetof(_RecordStruct, countBase) == kTaskRecordSize);

// Fixed UTF-16 fields: a text that fills its array has no terminator, so readers stop at the
// array's end as well as at the first zero.
template <std::size_t N>
QString fieldText(const char16_t (&field)[N]) {
    std::size_t n = 0;
    while (n < N && field[n] != 0)
        ++n;
    return QString::fromUtf16(field, static_cast<qsizetype>(n));
}

// Stores at most maxUnits units (never splitting a surrogate pair) and zero-fills the rest.
// Returns false when the text had to be cut.
bool storeFieldText(char16_t* field, std::size_t size, std::size_t maxUnits, const QString& text);

template <std::size_t N>
bool setFieldText(char16_t (&field)[N], const QString& text, std::size_t maxUnits = N) {
    return storeFieldText(field, N, maxUnits < N ? maxUnits : N, text);
}
