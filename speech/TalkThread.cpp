#include "speech/TalkThread.h"

#include "platform/sound/SoundOutput.h"
#include "voxlet/voxlet.h"

#include <QFile>
#include <QStringEncoder>
#include <condition_variable>
#include <mutex>

namespace {
// Turns in the order requests were made, and how many threads are still alive.
struct Turns {
    std::mutex mutex;
    std::condition_variable changed;
    quint64 nextTicket = 0;
    quint64 serving = 0;
    int alive = 0;
    bool closing = false;
};
Turns& turns() {
    // Never destroyed: a request still speaking when the program ends must not find it gone.
    static Turns* t = new Turns;
    return *t;
}
} // namespace

TalkThread::TalkThread(bool createSuspended, const QByteArray& text, int bellMode)
    : text_(text), bellMode_(bellMode) {
    {
        std::lock_guard<std::mutex> lock(turns().mutex);
        ticket_ = turns().nextTicket++;
        ++turns().alive;
    }
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    if (!createSuspended)
        start();
}

TalkThread::~TalkThread() {
    std::lock_guard<std::mutex> lock(turns().mutex);
    --turns().alive;
    turns().changed.notify_all();
}

void TalkThread::run() {
    Turns& t = turns();
    std::unique_lock<std::mutex> lock(t.mutex);
    t.changed.wait(lock, [&] { return t.serving == ticket_; });
    const bool speak = !t.closing;
    lock.unlock();
    if (speak) {
        if (bellMode_ == 1)
            PlayWaveResource(QStringLiteral("bell1"));
        else if (bellMode_ == 2)
            PlayWaveResource(QStringLiteral("bell2"));
        if (!voiceFolder_.isEmpty())
            talk_use_folder(QFile::encodeName(voiceFolder_).constData());
        talking(text_.constData());
        if (!voiceFolder_.isEmpty())
            read_param();
    }
    lock.lock();
    ++t.serving;
    t.changed.notify_all();
}

QByteArray toGbk(const QString& text) {
    QStringEncoder gbk("GBK", QStringConverter::Flag::Stateless);
    if (!gbk.isValid())
        return text.toLatin1();
    // Character by character, so that one GBK lacks (an emoji, say) is left out instead of
    // turning into a "?" that the engine would read aloud.
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                ? 2
                : 1;
        const QStringView unit = QStringView(text).mid(i, n);
        const QByteArray encoded = gbk(unit);
        if (encoded != "?" || unit == u"?")
            bytes += encoded;
        i += n;
    }
    // The engine stops at the first NUL.
    bytes.replace('\0', ' ');
    return bytes;
}

void Speak(const QString& text, int bellMode) {
    auto* thread = new TalkThread(true, toGbk(text), bellMode);
    thread->start();
}

void SpeakWithVoice(const QString& text, const QString& folder) {
    auto* thread = new TalkThread(true, toGbk(text), 0);
    thread->setVoiceFolder(folder);
    thread->start();
}

int PlayWaveResource(const QString& name) {
    QFile resource(QStringLiteral(":/wave/") + name.toUpper());
    if (name.isEmpty() || !resource.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray image = resource.readAll();
    tikko::sound::playWaveSync(image.constData(), size_t(image.size()));
    return 1;
}

void OpenSpeechEngine(const QString& dataFolder) {
    {
        std::lock_guard<std::mutex> lock(turns().mutex);
        turns().closing = false;
    }
    talk_open();
    QString folder = dataFolder;
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    // The engine opens files by these bytes: the file system's encoding, not GBK.
    talk_open_chosen(QFile::encodeName(folder).constData());
}

void CloseSpeechEngine() {
    Turns& t = turns();
    {
        std::unique_lock<std::mutex> lock(t.mutex);
        t.closing = true;
        t.changed.notify_all();
        // Waiting requests now pass silently; the one speaking gets a moment to finish.
        t.changed.wait_for(lock, std::chrono::seconds(3),
                           [&] { return t.serving == t.nextTicket; });
    }
    talk_free();
}
