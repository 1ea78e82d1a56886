// The settings dialog's voice: which voice speaks, with a preview before saving.
#include "app/AppPaths.h"
#include "app/ConfigSaver.h"
#include "settings/TForm2.h"
#include "speech/SpeakTime.h"
#include "speech/TalkThread.h"
#include "speech/Voices.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTime>

// Each item shows VoiceLabel's text and keeps the voice name as its data, which loading, saving
// and the preview read back.
void TForm2::createVoiceControls() {
    Label_voice = new QLabel(QStringLiteral("语音"), this);
    Label_voice->setObjectName(QStringLiteral("Label_voice"));
    Label_voice->setGeometry(590, 244, 36, 20);
    ComboBox_voice = new QComboBox(this);
    ComboBox_voice->setObjectName(QStringLiteral("ComboBox_voice"));
    ComboBox_voice->setGeometry(626, 242, 80, 24);
    for (const QString& name : VoiceNames())
        ComboBox_voice->addItem(VoiceLabel(name), name);
    Label_voice->setBuddy(ComboBox_voice);
    BitBtn_listen = new QPushButton(QStringLiteral("试听"), this);
    BitBtn_listen->setObjectName(QStringLiteral("BitBtn_listen"));
    BitBtn_listen->setGeometry(714, 240, 64, 28);
    // This keeps the button from becoming the default one, so Enter in the dialog never starts a
    // preview.
    BitBtn_listen->setAutoDefault(false);
    connect(BitBtn_listen, &QPushButton::clicked, this, &TForm2::BitBtn_listenClick);
}

// When the chosen voice is not in the list, findData gives -1 and the list shows no selection.
// saveVoice then finds an empty name and stores nothing.
void TForm2::loadVoice() {
    ComboBox_voice->setCurrentIndex(ComboBox_voice->findData(ChosenVoice(DataFolder())));
}

void TForm2::saveVoice() const {
    const QString name = ComboBox_voice->currentData().toString();
    int error = 0;
    // The profile is written only when the selection differs from what it names now. A failed
    // write is reported with the profile path and the system error number.
    if (!name.isEmpty() && name != ChosenVoice(DataFolder()) &&
        !ChooseVoice(DataFolder(), name, &error))
        reportSaveFailure(QStringLiteral("语音选择"), VoiceProfilePath(), error);
}

// Speaks the current time with the selected voice's folder and no bell, and stores nothing: at
// 14:05:09 the phrase is 十4点5分.
void TForm2::BitBtn_listenClick() {
    const QString name = ComboBox_voice->currentData().toString();
    if (!name.isEmpty())
        SpeakWithVoice(timePhrase(QTime::currentTime().toString(QStringLiteral("hhmmss"))),
                       VoiceFolder(DataFolder(), name));
}
