#pragma once
// The voices the speech engine can speak with, and the one chosen in its profile (voxlet.ini),
// which every program using the engine shares.

#include <QString>
#include <QStringList>

// Voice names in the order the settings list them: "male", "female", "synthetic".
QStringList VoiceNames();
// What the user sees for a voice name: 男声, 女声, 合成.
QString VoiceLabel(const QString& name);
// The voice the build put into the data folder itself.
QString DefaultVoice();
// <dataFolder>voices/<name>
QString VoiceFolder(const QString& dataFolder, const QString& name);
// The voice the profile names; the default one when it names the data folder's own files or a
// voice whose files are missing.
QString ChosenVoice(const QString& dataFolder);
// Stores the voice in the profile and speaks with it from now on. False when the profile
// does not name it afterwards (it could not be written), with the system's error number in
// *error when asked.
bool ChooseVoice(const QString& dataFolder, const QString& name, int* error = nullptr);
// The speech engine's profile, voxlet.ini.
QString VoiceProfilePath();
