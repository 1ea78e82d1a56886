#pragma once

#include <QString>

// Speaks the time given as "hhmmss" after bell 1 or 2 (0: no bell). Returns at once.
void SpeakTime(const QString& hhmmss, int bellMode);
