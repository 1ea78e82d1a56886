#pragma once
// The one place that decides when config.bin is written: soon after a confirmed change (at
// most once a second), at once when a task fires, every five minutes while running time
// counts, and never when the bytes on disk are already the same.

#include "app/Option.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

class ConfigSaver : public QObject {
    Q_OBJECT
public:
    static constexpr int kMinGapMs = 1000;
    static constexpr int kRunningTimeMs = 5 * 60 * 1000;

    // Becomes the listener of settings' changes; what config.bin held when it was loaded
    // counts as written.
    explicit ConfigSaver(Option& settings, QObject* parent = nullptr);
    ~ConfigSaver() override;

    // Writes what changed now; true when config.bin holds the settings afterwards.
    bool SaveNow();
    // For the program's end: writes what changed, or marks the file's time when nothing did
    // (the time says until when the program watched). Nothing is written afterwards.
    bool SaveAtEnd();
    // Files written so far.
    int writes() const { return writes_; }
    bool pending() const { return dirty_; }

private:
    void onChanged(Option::Change change);
    void schedule();
    void updateRunningTimeTimer();

    Option& settings_;
    QByteArray onDisk_;
    bool dirty_ = false;
    bool ending_ = false;
    bool ended_ = false;
    int writes_ = 0;
    QTimer soon_;
    QTimer runningTime_;
    QElapsedTimer sinceWrite_;
};

// Tells the user, once for each file and cause, that a file could not be saved: what it
// held, its path and the system's reason. Shown by the installed display (a message box that
// does not hold up the clock); without one, on standard error.
void reportSaveFailure(const QString& what, const QString& path, int error);
// The file was saved: a later failure of it is told again.
void reportSaveSuccess(const QString& path);
void setSaveFailureDisplay(std::function<void(const QString& text)> show);
// The text reportSaveFailure shows.
QString saveFailureText(const QString& what, const QString& path, int error);
