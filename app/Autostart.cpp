/*
 * Keeps the log-on autostart entry in step with a flag: flag 1 writes the entry once, with the
 * executable quoted for its Exec key; any other value deletes it. The entry is written through
 * writeFileAtomically.
 */
#include "app/Autostart.h"

#include "app/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QString startupEntryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/TikkoTimer.desktop");
}

QString desktopExecQuote(const QString& path) {
    // Quoted as an argument of Exec, then escaped as a string value of the file.
    QString quoted;
    for (QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool UpdateStartupShortcut(int autoStartFlag, const QString& executable) {
    const QString path = startupEntryPath();
    // With any flag but 1, success means the entry is absent or has just been removed.
    if (autoStartFlag != 1)
        return !QFile::exists(path) || QFile::remove(path);
    // An entry that exists already is kept as it is, whatever executable it names.
    if (QFile::exists(path))
        return true;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Tikko定时提醒\n"
                                         "Exec=%1\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(desktopExecQuote(executable));
    // Mode 0644: the owner reads and writes, everyone else reads.
    return writeFileAtomically(path, entry.toUtf8(),
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                   QFileDevice::ReadGroup | QFileDevice::ReadOther);
}
