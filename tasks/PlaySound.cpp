/*
 * Resolves a sound name to a file and starts playing it without waiting.
 */
#include "tasks/PlaySound.h"

#include "app/AppPaths.h"
#include "app/Option.h"
#include "platform/sound/SoundOutput.h"

#include <QFile>
#include <QFileInfo>

bool PlaySoundFile(const QString& name) {
    if (name.isEmpty())
        return false;
    QString path = name;
    // A name without '/' is bare. The media folder comes from the options when they are loaded,
    // otherwise it is media/ under the home folder.
    if (!name.contains(QLatin1Char('/'))) {
        const QString media =
            option() ? option()->mediaFolder : HomeFolder() + QStringLiteral("media/");
        path = media + name;
    }
    if (!QFileInfo(path).isFile())
        return false;
    // encodeName gives the path in the local 8-bit encoding that the sound output takes.
    tikko::sound::playWaveFileAsync(QFile::encodeName(path).toStdString());
    return true;
}
