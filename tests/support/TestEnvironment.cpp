/*
 * Points a test process at a private temporary root: home, config and runtime directories, a
 * recording system directory, silent audio unless it was already set, and no session bus.
 * ScratchDir, ScopedTimeZone and writeArgumentRecorder give single tests a scratch directory, a
 * temporary TZ, and a shell script that records its arguments. programBinDir and screenshotDir
 * take an environment override over a built-in default.
 */
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <cstdlib>
#include <ctime>

namespace {
QString makeRoot() {
    // The static directory is created once per process, so each call returns the same root.
    static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/tikko-test-XXXXXX"));
    return root.path();
}
} // namespace

void isolateTestProcess() {
    const QString root = makeRoot();
    for (const char* name : {"home", "config", "runtime"})
        QDir(root).mkpath(QString::fromLatin1(name));
    // Only the owner may use the runtime directory, as XDG_RUNTIME_DIR requires.
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("TIKKO_HOME", (root + QStringLiteral("/home")).toLocal8Bit());
    qputenv("HOME", (root + QStringLiteral("/home")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toLocal8Bit());
    // A value that is already set, such as capture:DIR, is kept.
    if (qEnvironmentVariableIsEmpty("TIKKO_AUDIO"))
        qputenv("TIKKO_AUDIO", "none");
    // A fake shutdown that only records: no test may reach the real one.
    const QString system = root + QStringLiteral("/system");
    QDir().mkpath(system);
    qputenv("TIKKO_SYSTEM_DIR", system.toLocal8Bit());
    // No notification, portal or tray of the real desktop: a test that needs a session bus
    // starts a private one (PrivateBus).
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_SESSION_TYPE", "x11");
}

ScratchDir::ScratchDir() : dir_(QDir::tempPath() + QStringLiteral("/tikko-scratch-XXXXXX")) {}

bool writeArgumentRecorder(const QString& script, const QString& record) {
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Parameter expansion and builtins only: `mv` alone is a process, and runs unfaked.
    const QByteArray target = record.toLocal8Bit().replace('\'', "'\\''");
    // Arguments go one per line into a .tmp file, which is then renamed, so a reader finds either
    // no record or a complete one.
    f.write("#!/bin/sh\nunset LD_PRELOAD FAKETIME_SHARED\nrecord='" + target +
            "'\nprintf '%s\\n' \"$@\" > \"$record.tmp\"\nmv \"$record.tmp\" \"$record\"\n");
    f.close();
    return f.error() == QFileDevice::NoError &&
           f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
}

QString ScratchDir::file(const QString& name) const {
    return dir_.path() + QLatin1Char('/') + name;
}

ScopedTimeZone::ScopedTimeZone(const char* tz)
    : old_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
    // tzset makes the C library read the new TZ at once.
    qputenv("TZ", tz);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    // Puts back the earlier TZ, or removes TZ if there was none, then calls tzset again.
    if (had_)
        qputenv("TZ", old_);
    else
        qunsetenv("TZ");
    tzset();
}

QString programBinDir() {
    const QString dir = qEnvironmentVariable("TIKKO_BIN_DIR");
    return dir.isEmpty() ? QStringLiteral(TIKKO_DEFAULT_BIN_DIR) : dir;
}

QString screenshotDir() {
    const QString dir = qEnvironmentVariable("TIKKO_SCREENSHOT_DIR");
    return dir.isEmpty() ? QStringLiteral(TIKKO_DEFAULT_SCREENSHOT_DIR) : dir;
}
