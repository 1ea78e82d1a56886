#pragma once

#include <QString>

// Starts a reminder sound and returns at once; a sound started later cuts this one off.
// A bare name is looked up in the media folder. False when there is no such file; a file the
// sound device then fails to play still counts as started.
bool PlaySoundFile(const QString& name);
