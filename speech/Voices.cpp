/*
 * Lists the three voices, where each one's files live under the data folder, and which of them the
 * engine's shared profile names. Storing a choice opens the engine on the voice folder, then reads
 * the profile back. If the change did not stick, it probes the profile's folder for an error
 * number.
 */
#include "speech/Voices.h"

#include "voxlet/Profile.h"
#include "voxlet/voxlet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace {
// A voice counts only when all three engine files in its folder are readable.
bool hasVoiceFiles(const QString& folder) {
    for (const char* file : {"/voxlet.lib", "/voxlet.ndx", "/voxletabc.lib"}) {
        if (!QFileInfo(folder + QLatin1String(file)).isReadable())
            return false;
    }
    return true;
}
// The engine does not say why it could not write its profile: the folder is asked the same.
int profileWriteError() {
    const QString path = VoiceProfilePath();
    if (QFileInfo(path).isDir())
        return EISDIR;
    // mkstemp creates a unique file beside the profile; if it fails, the cause is left in errno.
    QByteArray temp = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return errno;
    const QByteArray block(4096, '\0');
    // When the 4096-byte write and the sync both succeed, no cause shows and EIO is returned. The
    // probe file is removed either way.
    int error =
        ::write(fd, block.constData(), size_t(block.size())) == block.size() && ::fsync(fd) == 0
            ? EIO
            : errno;
    ::close(fd);
    ::unlink(temp.constData());
    return error;
}
} // namespace

QStringList VoiceNames() {
    return {QStringLiteral("male"), QStringLiteral("female"), QStringLiteral("synthetic")};
}

QString VoiceLabel(const QString& name) {
    if (name == QLatin1String("male"))
        return QStringLiteral("男声");
    if (name == QLatin1String("female"))
        return QStringLiteral("女声");
    if (name == QLatin1String("synthetic"))
        return QStringLiteral("合成");
    return name;
}

QString DefaultVoice() {
    return QStringLiteral(TIKKO_DEFAULT_VOICE);
}

QString VoiceFolder(const QString& dataFolder, const QString& name) {
    // cleanPath removes doubled slashes, so "/d/" and "/d" both give /d/voices/male, and the paths
    // compare equal in ChosenVoice.
    return QDir::cleanPath(dataFolder + QStringLiteral("/voices/") + name);
}

QString ChosenVoice(const QString& dataFolder) {
    const std::string profile = voxlet::profilePath("voxlet.ini");
    const QString library = QDir::cleanPath(
        QFile::decodeName(voxlet::profileString(profile, "filename", "sound1_dat", "").c_str()));
    for (const QString& name : VoiceNames()) {
        const QString folder = VoiceFolder(dataFolder, name);
        if (library == folder + QStringLiteral("/voxlet.lib") && hasVoiceFiles(folder))
            return name;
    }
    return DefaultVoice();
}

QString VoiceProfilePath() {
    return QFile::decodeName(voxlet::profilePath("voxlet.ini").c_str());
}

bool ChooseVoice(const QString& dataFolder, const QString& name, int* error) {
    const QString folder = VoiceFolder(dataFolder, name);
    if (!hasVoiceFiles(folder))
        return true; // nothing to store: the voice is not there
    _talk_open(QFile::encodeName(folder).constData());
    // Success is judged by reading the profile back after the engine has opened the folder.
    if (ChosenVoice(dataFolder) == name)
        return true;
    if (error)
        *error = profileWriteError();
    return false;
}
