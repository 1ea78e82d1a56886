/*
 * Decides when the settings file is written and tells of save failures once per file and cause.
 * ConfigSaver listens to Option: a firing change writes at once, and other changes start a
 * single-shot timer that keeps writes at least a second apart. A periodic timer forces a write
 * every five minutes while running time counts. SaveNow skips the write when the bytes match what
 * was last written. SaveAtEnd makes the last attempt, then blocks every later write.
 */
#include "app/ConfigSaver.h"

#include "app/FileError.h"

#include <QFile>
#include <QSet>
#include <cstdio>

namespace {
// A function-local static is built on first use, and stays empty until setSaveFailureDisplay
// installs a display.
std::function<void(const QString&)>& failureDisplay() {
    static std::function<void(const QString&)> show;
    return show;
}
// path -> error numbers already told
QHash<QString, QSet<int>>& toldFailures() {
    static QHash<QString, QSet<int>> told;
    return told;
}
} // namespace

QString saveFailureText(const QString& what, const QString& path, int error) {
    return QStringLiteral("无法保存%1。\n文件：%2\n原因：%3\n下次更改或退出程序时会再试一次。")
        .arg(what, path, fileErrorText(error, FileAccess::Write));
}

void reportSaveFailure(const QString& what, const QString& path, int error) {
    // operator[] creates an empty set for a path not seen before.
    QSet<int>& told = toldFailures()[path];
    if (told.contains(error))
        return;
    told.insert(error);
    const QString text = saveFailureText(what, path, error);
    if (failureDisplay())
        failureDisplay()(text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

void reportSaveSuccess(const QString& path) {
    toldFailures().remove(path);
}

void setSaveFailureDisplay(std::function<void(const QString&)> show) {
    failureDisplay() = std::move(show);
}

ConfigSaver::ConfigSaver(Option& settings, QObject* parent)
    : QObject(parent), settings_(settings), onDisk_(settings.loadedImage()) {
    soon_.setSingleShot(true);
    connect(&soon_, &QTimer::timeout, this, &ConfigSaver::SaveNow);
    // Precise: a coarse timer may come late, and running time must stay within five minutes.
    runningTime_.setTimerType(Qt::PreciseTimer);
    runningTime_.setInterval(kRunningTimeMs);
    connect(&runningTime_, &QTimer::timeout, this, [this] {
        dirty_ = true;
        SaveNow();
    });
    // The lambda captures this; the destructor clears the listener so it never calls a dead saver.
    settings_.setChangeListener([this](Option::Change change) { onChanged(change); });
    updateRunningTimeTimer();
}

ConfigSaver::~ConfigSaver() {
    settings_.setChangeListener({});
}

void ConfigSaver::onChanged(Option::Change change) {
    if (ended_)
        return;
    dirty_ = true;
    if (change == Option::Change::Firing)
        SaveNow();
    else
        schedule();
    updateRunningTimeTimer();
}

void ConfigSaver::schedule() {
    if (soon_.isActive())
        return;
    // With no write yet, the delay is 0. A write 300 ms ago gives 700 ms. An active timer keeps
    // its earlier deadline.
    const qint64 since = sinceWrite_.isValid() ? sinceWrite_.elapsed() : kMinGapMs;
    soon_.start(int(std::max<qint64>(0, kMinGapMs - since)));
}

void ConfigSaver::updateRunningTimeTimer() {
    if (!settings_.RunningTimeCounts())
        runningTime_.stop();
    else if (!runningTime_.isActive())
        runningTime_.start();
}

bool ConfigSaver::SaveNow() {
    soon_.stop();
    if (ended_ || !dirty_)
        return !dirty_;
    const QByteArray image = settings_.ConfigImage();
    const QString path = settings_.configPath();
    // Equal bytes but a missing file still leads to a write.
    if (image == onDisk_ && QFile::exists(path)) {
        dirty_ = false;
        return true;
    }
    if (!settings_.WriteImage(image)) {
        // Told once; the next change or the end tries again. At the end no window can show.
        if (ending_)
            std::fprintf(
                stderr, "%s\n",
                qPrintable(saveFailureText(QStringLiteral("设置"), path, settings_.saveError())));
        else
            reportSaveFailure(QStringLiteral("设置"), path, settings_.saveError());
        // dirty_ stays true, so the next change or SaveAtEnd tries again.
        return false;
    }
    reportSaveSuccess(path);
    onDisk_ = image;
    dirty_ = false;
    ++writes_;
    sinceWrite_.start();
    // Five minutes of running time from this write on.
    if (runningTime_.isActive())
        runningTime_.start();
    updateRunningTimeTimer();
    return true;
}

bool ConfigSaver::SaveAtEnd() {
    if (ended_)
        return !dirty_;
    ending_ = true;
    // Forced dirty so SaveNow checks the file. If writes_ stays unchanged, the bytes were already
    // on disk, and only the modification time is set below.
    dirty_ = true;
    const int writtenBefore = writes_;
    const bool saved = SaveNow();
    if (saved && writes_ == writtenBefore) {
        QFile file(settings_.configPath());
        // Setting the file time needs an open file; if it cannot be opened, the time stays as it
        // was.
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
    }
    // From here onChanged ignores changes and SaveNow writes nothing.
    ended_ = true;
    runningTime_.stop();
    return saved;
}
