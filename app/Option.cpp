#include "app/Option.h"

#include "app/AppPaths.h"
#include "app/AtomicFile.h"
#include "app/DateText.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
Option* g_option = nullptr;

constexpr qsizetype kPasswordHeaderSize = 108;
constexpr int32_t kMaxBossKeyBytes = 510;

// Reads config.bin front to back. Every item is taken only when it is there whole; once the
// file runs short, every later item is missing too, so defaults stay for all of them.
class ConfigReader {
public:
    explicit ConfigReader(const QByteArray& data) : data_(data.begin(), data.end()) {}

    bool read(void* out, qsizetype size) {
        if (size < 0 || remaining() < size) {
            pos_ = qsizetype(data_.size());
            return false;
        }
        std::memcpy(out, data_.data() + pos_, static_cast<size_t>(size));
        pos_ += size;
        return true;
    }
    template <typename T>
    bool read(T& value) {
        return read(&value, sizeof(T));
    }
    // A count or length the file no longer holds counts as zero; a negative one too.
    int32_t readCount() {
        int32_t n = 0;
        return read(n) ? std::max(n, 0) : 0;
    }
    void skip(qsizetype size) { pos_ = std::min(qsizetype(data_.size()), pos_ + size); }
    qsizetype remaining() const { return qsizetype(data_.size()) - pos_; }

private:
    std::vector<char> data_;
    qsizetype pos_ = 0;
};

template <typename T>
void put(QByteArray& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}
} // namespace

Option* option() {
    return g_option;
}
void setOption(Option* settings) {
    g_option = settings;
}

ClockRecord defaultLocalClock() {
    ClockRecord clock;
    clock.zoneHours = 8;
    clock.zoneMinutes = 0;
    setFieldText(clock.city, QStringLiteral("亚洲,中国,Guangzhou 广州"), 99);
    clock.face = 5;
    return clock;
}

Option::Option() : Option(HomeFolder()) {}

Option::Option(const QString& homeFolder, Clock clock)
    : mediaFolder(homeFolder + QStringLiteral("media/")), localClock(defaultLocalClock()),
      home_(homeFolder), clock_(std::move(clock)) {
    UpdateBossKeyCode();
    startMoment = toDateTimeValue(clock_());
    LoadConfig();
}

Option::~Option() {
    if (saveOnExit)
        SaveConfig();
}

void Option::UpdateBossKeyCode() {
    if (bossKeyName.size() == 1) {
        bossKeyCode = bossKeyName.at(0).unicode();
        return;
    }
    if (bossKeyName == QLatin1String("Esc")) {
        bossKeyCode = 27;
        return;
    }
    for (int i = 1; i <= 12; ++i) {
        if (bossKeyName == QStringLiteral("F%1").arg(i)) {
            bossKeyCode = 111 + i;
            return;
        }
    }
}

bool Option::LoadConfig() {
    QFile file(configPath());
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        // Never replace a file we could not read with defaults.
        keepUnreadableFile_ = true;
        return false;
    }
    loaded_ = file.readAll();
    LoadConfigBytes(loaded_);
    return true;
}

void Option::LoadConfigBytes(const QByteArray& bytes) {
    ConfigReader in(bytes);
    char header[kPasswordHeaderSize];
    if (!in.read(header, kPasswordHeaderSize))
        return;
    passwordFlag = static_cast<uint8_t>(header[0]);
    std::memcpy(password, header + 2, sizeof(password));

    in.read(localClock);

    for (int32_t i = 0, n = in.readCount(); i < n; ++i) {
        auto clock = std::make_unique<ClockRecord>();
        if (!in.read(*clock))
            break;
        extraClocks.push_back(std::move(clock));
    }

    for (int32_t* field : {&reservedWord1, &reservedWord2, &autoStart, &hiddenStart, &chimeMode})
        in.read(*field);

    if (const int32_t length = in.readCount(); length > 0) {
        char16_t name[256] = {}; // 512 bytes: a name of at most 510 always ends in a zero
        const qsizetype taken = std::min({length, kMaxBossKeyBytes, int32_t(in.remaining())});
        in.read(name, taken);
        in.skip(length - taken);
        const QString text = fieldText(name);
        if (!text.isEmpty())
            bossKeyName = text;
    }

    in.read(altFlag);
    in.read(ctrlFlag);
    UpdateBossKeyCode();

    for (int32_t i = 0, n = in.readCount(); i < n; ++i) {
        auto task = std::make_unique<_RecordStruct>();
        if (!in.read(task.get(), kTaskRecordSize))
            break;
        applyDayResets(*task);
        task->countBase = startMoment;
        tasks.push_back(std::move(task));
    }

    in.read(transparency);
    in.read(topmost);
}

void Option::applyDayResets(_RecordStruct& task) const {
    // A date that cannot be read (say, after the date format changed) counts as another day.
    const std::optional<QDate> last = parseShortDate(fieldText(task.lastDate));
    const bool stale = !last || *last != fromDateTimeValue(startMoment).date();
    if (task.triggerKind == TriggerRunTime) {
        if (stale && task.repeatKind != RepeatForever)
            task.runTime = 0;
    } else {
        task.runTime = 0;
    }
    if (task.triggerKind == TriggerClockTime && stale)
        task.fired = 0;
}

bool Option::SaveConfig() {
    return WriteImage(ConfigImage());
}

bool Option::WriteImage(const QByteArray& image) {
    // Never replace a file we could not read with what we have; once it is gone, nothing is lost.
    if (keepUnreadableFile_ && QFileInfo::exists(configPath())) {
        qWarning("config.bin could not be read at start; it is left as it is.");
        saveError_ = QFileInfo(configPath()).isDir() ? EISDIR : EACCES;
        return false;
    }
    keepUnreadableFile_ = false;
    if (!writeFileAtomically(configPath(), image, QFileDevice::ReadOwner | QFileDevice::WriteOwner,
                             &saveError_)) {
        qWarning("config.bin could not be written to %s", qPrintable(home_));
        return false;
    }
    saveError_ = 0;
    return true;
}

void Option::Changed(Change change) {
    if (listener_)
        listener_(change);
}

bool Option::RunningTimeCounts() const {
    return std::any_of(tasks.begin(), tasks.end(), [](const auto& task) {
        return task->triggerKind == TriggerRunTime && task->fired == 0;
    });
}

QByteArray Option::ConfigImage() {
    const QDateTime now = clock_();
    const double nowValue = toDateTimeValue(now);
    const QString today = formatShortDate(now.date());

    QByteArray out;
    out.reserve(400 + int(extraClocks.size() * sizeof(ClockRecord)) +
                int(tasks.size() * kTaskRecordSize));
    char header[kPasswordHeaderSize] = {};
    header[0] = static_cast<char>(passwordFlag);
    std::memcpy(header + 2, password, sizeof(password));
    out.append(header, kPasswordHeaderSize);
    put(out, localClock);
    put(out, static_cast<int32_t>(extraClocks.size()));
    for (const auto& clock : extraClocks)
        put(out, *clock);
    for (int32_t field : {reservedWord1, reservedWord2, autoStart, hiddenStart, chimeMode})
        put(out, field);

    const QString name = bossKeyName.left(kMaxBossKeyBytes / 2);
    put(out, static_cast<int32_t>(2 * name.size()));
    out.append(reinterpret_cast<const char*>(name.utf16()), 2 * name.size());
    put(out, altFlag);
    put(out, ctrlFlag);

    put(out, static_cast<int32_t>(tasks.size()));
    for (const auto& task : tasks) {
        // Carry this run's running time into the record; a clock set back adds nothing. Only
        // running-time tasks keep it (loading clears it for the others), so the image of an
        // unchanged clock-time task stays the same from one write to the next.
        if (task->triggerKind == TriggerRunTime)
            task->runTime += std::max(0.0, nowValue - task->countBase);
        task->countBase = nowValue;
        setFieldText(task->lastDate, today);
        out.append(reinterpret_cast<const char*>(task.get()), kTaskRecordSize);
    }
    put(out, transparency);
    put(out, topmost);
    return out;
}
