#pragma once
// The one settings object: everything the program keeps, and its file config.bin.

#include "app/Records.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class Option {
public:
    using Clock = std::function<QDateTime()>;

    // Loads config.bin from the home folder, or from homeFolder. The clock's time at
    // construction is the start moment of this run: day resets compare against its date and
    // every task's count base starts there.
    Option();
    explicit Option(const QString& homeFolder, Clock clock = &QDateTime::currentDateTime);
    // Writes config.bin, unless saveOnExit was cleared.
    ~Option();
    Option(const Option&) = delete;
    Option& operator=(const Option&) = delete;

    // False when the file exists but could not be read at all.
    bool LoadConfig();
    // Replaces config.bin atomically; false when it could not be written (the old file stays).
    bool SaveConfig();
    // The config.bin image SaveConfig writes, carrying this run's time into every task.
    QByteArray ConfigImage();
    void UpdateBossKeyCode();

    QString homeFolder() const { return home_; }
    // Reads settings from a config.bin image instead of the file.
    void LoadConfigBytes(const QByteArray& bytes);
    QString configPath() const { return home_ + QStringLiteral("config.bin"); }
    QString passwordText() const { return fieldText(password); }

    double startMoment = 0; // date-time value
    QString programTitle = QStringLiteral("Tikko定时提醒");
    uint8_t passwordFlag = 0;
    char16_t password[20] = {};
    QString bossKeyName = QStringLiteral("Esc");
    int32_t bossKeyCode = 27;
    int32_t altFlag = 0;
    int32_t ctrlFlag = 0;
    int32_t autoStart = 1;
    int32_t hiddenStart = 0;
    int32_t chimeMode = 2;     // 0 none, 1 on the hour, 2 on the hour and half hour
    int32_t startAnnounce = 1; // not stored: every run starts with it set
    QString mediaFolder;
    int32_t topmost = 0;
    int32_t transparency = 0;
    int32_t reservedWord1 = 0; // the quiet hours (app/QuietHours.h)
    int32_t reservedWord2 = 0; // how the faces show the date (app/DisplayChoices.h)
    std::vector<std::unique_ptr<ClockRecord>> extraClocks;
    ClockRecord localClock;
    std::vector<std::unique_ptr<_RecordStruct>> tasks;
    uint8_t promptOpen = 0; // a password prompt is showing
    bool saveOnExit = true;

private:
    void applyDayResets(_RecordStruct& task) const;

    QString home_;
    Clock clock_;
    bool keepUnreadableFile_ = false;
};

// The process-wide settings object; valid from start-up until the main window's final close.
Option* option();
void setOption(Option* settings);

// The local clock's defaults: Guangzhou, +8:00, face 5.
ClockRecord defaultLocalClock();
