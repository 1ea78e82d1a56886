#pragma once
// Everything the program says goes through here: an optional bell, then the speech engine.

#include <QByteArray>
#include <QString>
#include <QThread>

// One spoken request. Requests take their turns in the order they were made: a chime never
// cuts into a reminder being read. The thread frees itself when it has spoken.
class TalkThread : public QThread {
    Q_OBJECT
public:
    // text is GBK; bellMode 1 rings "bell1", 2 "bell2" first, anything else no bell.
    TalkThread(bool createSuspended, const QByteArray& text, int bellMode);
    ~TalkThread() override;
    // Speaks with the voice files in this folder, then returns to the profile's voice.
    void setVoiceFolder(const QString& folder) { voiceFolder_ = folder; }

protected:
    void run() override;

private:
    QByteArray text_;
    int bellMode_;
    QString voiceFolder_;
    quint64 ticket_;
};

// Starts a TalkThread for the text (converted to GBK) with the bell. Returns at once.
void Speak(const QString& text, int bellMode);
// Speak, with the voice in folder instead of the chosen one (a preview).
void SpeakWithVoice(const QString& text, const QString& folder);
// Text as the engine takes it: GBK, with characters GBK lacks left out.
QByteArray toGbk(const QString& text);

// Plays a WAVE resource of the program ("bell1", "bell2"; any case) and returns when it has
// ended. 1 when the resource was found and handed to playback, 0 otherwise.
int PlayWaveResource(const QString& name);

// The engine binding: opened on the data folder at start, released at the final close. The
// release also drops requests still waiting and waits a moment for the one speaking.
void OpenSpeechEngine(const QString& dataFolder);
void CloseSpeechEngine();
