#pragma once
// Chinese text as the sentence parser reads it: one spelling for every variant, and numbers
// written in characters.

#include <QString>

// Full-width digits and signs as ASCII, traditional characters as simplified. Every character
// maps to exactly one, so a position in the result is the same position in the original.
QString normalizeSentence(const QString& text);

// "23", "二十三", "廿三", "两", "零五", "二〇二七", "一百零八": the value, or -1 when the text
// is no number.
int chineseNumber(const QString& text);

// The weekday of "一".."六", "日", "天" or "1".."7": 0 Sunday .. 6 Saturday, or -1.
int weekdayOfChar(QChar c);
