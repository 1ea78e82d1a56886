#pragma once

#include <QString>

// The Chinese phrase for a time given as "hhmmss": 十4点整, 9点5分, 二十3点5十9分. Digits stay
// digits; the engine reads each by its name.
QString timePhrase(const QString& hhmmss);

// Speaks the time given as "hhmmss" after bell 1 or 2 (0: no bell). Returns at once.
void SpeakTime(const QString& hhmmss, int bellMode);
