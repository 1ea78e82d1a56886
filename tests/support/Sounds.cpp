/*
 * Builds test audio and the expected speech. tinyWave makes a minimal PCM file. voxletSays runs
 * voxlet-say with capture enabled and returns the sample data of each recording.
 * countSpokenAfterBell2 searches a capture log for a bell-2 sound followed directly by those
 * recordings.
 */
#include "tests/support/Sounds.h"

#include "tests/support/TestEnvironment.h"

#include <QProcess>

namespace {
constexpr size_t kBell2Size = 19646;
}

QByteArray tinyWave() {
    QByteArray w("RIFF");
    auto put32 = [&](quint32 v) { w.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](quint16 v) { w.append(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size is the 36 header bytes after this field plus the 100 data bytes.
    put32(36 + 100);
    w.append("WAVEfmt ");
    put32(16);
    put16(1);    // PCM
    put16(1);    // mono
    put32(8000); // rate
    put32(8000); // bytes per second
    put16(1);
    put16(8);
    w.append("data");
    put32(100);
    // For 8-bit PCM, 0x80 is the midpoint, so these 100 samples are silent.
    w.append(QByteArray(100, char(0x80)));
    return w;
}

Recordings voxletSays(const QString& text, const QProcessEnvironment& env) {
    ScratchDir dir;
    QProcess say;
    QProcessEnvironment withCapture = env;
    withCapture.insert(QStringLiteral("TIKKO_AUDIO"), QStringLiteral("capture:") + dir.path());
    say.setProcessEnvironment(withCapture);
    say.start(programBinDir() + QStringLiteral("/voxlet-say"), {text});
    Recordings r;
    // A timeout gives no recordings.
    if (!say.waitForFinished(30000))
        return r;
    for (const CapturedSound& s : readCapture(dir.path().toStdString()))
        r.push_back(s.samples());
    return r;
}

int countSpokenAfterBell2(const std::vector<CapturedSound>& played, const Recordings& text) {
    int found = 0;
    // The bound keeps i+1+k in range: with 5 played sounds and 2 recordings, i goes up to 2 and
    // checks sounds 3 and 4. With no recordings, every sound of bell 2's size counts.
    for (size_t i = 0; i + text.size() < played.size(); ++i) {
        // Bell 2 is recognised by its byte length alone.
        if (played[i].bytes.size() != kBell2Size)
            continue;
        bool same = true;
        for (size_t k = 0; k < text.size() && same; ++k)
            same = played[i + 1 + k].samples() == text[k];
        found += same;
    }
    return found;
}
