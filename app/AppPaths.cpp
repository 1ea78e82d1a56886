/*
 * Works out where the program reads its data and writes the user's files. ProgramFolder is the
 * base: a data folder installed one level above it wins for reading when it exists, and HomeFolder
 * picks where user files go and creates that folder. PrepareMediaFolder seeds a media folder that
 * does not yet exist with the .wav files from the data folder.
 */
#include "app/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString withSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The installed folder counts only when it exists as a folder; the empty string it returns
// otherwise makes callers fall back to the program folder.
QString installedDataFolder() {
    const QString folder = QDir::cleanPath(ProgramFolder() + QStringLiteral("../") +
                                           QStringLiteral(TIKKO_DATA_INSTALL_DIR));
    return QFileInfo(folder).isDir() ? withSlash(folder) : QString();
}
} // namespace

QString ProgramFolder() {
    QString path;
    // Before the application object exists, applicationDirPath cannot be asked, so the
    // executable's link under /proc is resolved and its last path component cut off.
    if (QCoreApplication::instance())
        path = QCoreApplication::applicationDirPath();
    else
        path = QFileInfo(QStringLiteral("/proc/self/exe"))
                   .canonicalFilePath()
                   .section(QLatin1Char('/'), 0, -2);
    return withSlash(path);
}

QString DataFolder() {
    const QString installed = installedDataFolder();
    return installed.isEmpty() ? ProgramFolder() : installed;
}

QString HomeFolder() {
    QString folder = qEnvironmentVariable("TIKKO_HOME");
    if (folder.isEmpty()) {
        const QFileInfo program(ProgramFolder());
        // A portable copy keeps its files beside the executable only when no installed data folder
        // exists and the program folder is writable.
        if (installedDataFolder().isEmpty() && program.isWritable())
            folder = ProgramFolder();
        else
            folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                     QStringLiteral("/TikkoTimer");
    }
    QDir().mkpath(folder);
    return withSlash(folder);
}

void PrepareMediaFolder(const QString& mediaFolder) {
    // An existing media folder is left as it is, so sounds the user deleted are not copied back.
    if (QFileInfo(mediaFolder).isDir())
        return;
    QDir().mkpath(mediaFolder);
    const QDir shipped(DataFolder() + QStringLiteral("media"));
    // When the shipped media folder is the user's own folder, copying it onto itself is skipped.
    if (QDir::cleanPath(shipped.absolutePath()) == QDir::cleanPath(mediaFolder))
        return;
    // The file name is appended directly, so mediaFolder must end in "/".
    for (const QString& name : shipped.entryList({QStringLiteral("*.wav")}, QDir::Files))
        QFile::copy(shipped.filePath(name), mediaFolder + name);
}
