#pragma once
// What tests play and hear: small WAVE files to play, and what the speech engine says.

#include "tests/support/CaptureLog.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <cstdint>
#include <vector>

using Recordings = std::vector<std::vector<std::uint8_t>>;

// A tiny valid WAVE file: 8-bit mono, 100 samples of silence.
QByteArray tinyWave();

// The recordings voxlet-say plays for a text, in order, with the given environment.
Recordings voxletSays(const QString& text,
                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

// How often bell 2 is followed at once by exactly these recordings.
int countSpokenAfterBell2(const std::vector<CapturedSound>& played, const Recordings& text);
