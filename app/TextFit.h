#pragma once
// Texts that fit their labels: long ones cut at the end and shown whole in a tooltip, and
// fonts made small enough for every text a label will show.

#include <QFont>
#include <QStringList>

class QLabel;

// Shows text in the label, cut with "…" at the end when it is wider than the label; the
// whole text is then its tooltip.
void setElidedText(QLabel* label, const QString& text);

// The font, made smaller when needed, so that each of samples fits within width pixels.
QFont fontFitting(QFont font, const QStringList& samples, int width);

// "00", "01" ... up to last - 1: the texts of a two-digit clock field.
QStringList twoDigitTexts(int count);
