#pragma once
// Where the program finds its data and keeps the user's files. Every folder ends in "/".

#include <QString>

// The executable's folder.
QString ProgramFolder();
// time.mdb, the voice files and the shipped sounds: the program folder, or
// <prefix>/share/tikko-timer/ when the program runs from an installed prefix.
QString DataFolder();
// config.bin and media/: TIKKO_HOME; else the program folder of a portable, writable copy;
// else $XDG_CONFIG_HOME/TikkoTimer/.
QString HomeFolder();
// Creates the media folder when missing and fills it with the shipped sounds.
void PrepareMediaFolder(const QString& mediaFolder);
