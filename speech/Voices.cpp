#include "speech/Voices.h"

#include "voxlet/Profile.h"
#include "voxlet/voxlet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
bool hasVoiceFiles(const QString& folder) {
    for (const char* file : {"/voxlet.lib", "/voxlet.ndx", "/voxletabc.lib"}) {
        if (!QFileInfo(folder + QLatin1String(file)).isReadable())
            return false;
    }
    return true;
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

void ChooseVoice(const QString& dataFolder, const QString& name) {
    const QString folder = VoiceFolder(dataFolder, name);
    if (hasVoiceFiles(folder))
        _talk_open(QFile::encodeName(folder).constData());
}
