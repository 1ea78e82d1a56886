#pragma once
// Keeps every test away from the real world: home, config and runtime folders are temporary,
// and sound is captured or silent.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Points TIKKO_HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR (and HOME) at fresh temporary folders
// and leaves the session bus of the desktop the tests run on out of reach.
// Called by the test mains before anything else runs.
void isolateTestProcess();

// A fresh folder for one test, removed afterwards.
class ScratchDir {
public:
    ScratchDir();
    QString path() const { return dir_.path(); }
    // path() + "/" + name
    QString file(const QString& name) const;

private:
    QTemporaryDir dir_;
};

// Sets TZ (and tzset) for the life of the object, then puts the old value back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    QByteArray old_;
    bool had_ = false;
};

// Writes an executable stand-in at `script` that records its arguments, one a line, in
// `record`, which appears whole or not at all. It starts no other process, so a fake clock
// preloaded into it by a program that has since ended cannot stop it. False when not written.
bool writeArgumentRecorder(const QString& script, const QString& record);

// The build's program folder (build/bin), where TikkoTimer and its data are.
QString programBinDir();
// Where tests leave screenshots for people to look at (build/screenshots).
QString screenshotDir();
