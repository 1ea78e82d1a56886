/*
 * Turns a time string into a spoken Chinese phrase and speaks it through the queued speech path.
 */
#include "speech/SpeakTime.h"

#include "speech/TalkThread.h"

// Only the first four characters count. For example, "213000" gives h 21 and m 30, so "二十1点"
// followed by "3十分", together 二十1点3十分.
QString timePhrase(const QString& hhmmss) {
    const int h = hhmmss.mid(0, 2).toInt();
    const int m = hhmmss.mid(2, 2).toInt();
    const auto digit = [](int d) { return QString::number(d); };

    QString phrase;
    if (h < 10)
        phrase = digit(h);
    else if (h == 10)
        phrase = QStringLiteral("十");
    else if (h < 20)
        phrase = QStringLiteral("十") + digit(h - 10);
    else if (h == 20)
        phrase = QStringLiteral("二十");
    else
        phrase = QStringLiteral("二十") + digit(h - 20);
    phrase += QStringLiteral("点");

    if (m == 0)
        phrase += QStringLiteral("整");
    else if (m % 10 == 0)
        phrase += digit(m / 10) + QStringLiteral("十分");
    else if (m < 10)
        phrase += digit(m) + QStringLiteral("分");
    else
        phrase += digit(m / 10) + QStringLiteral("十") + digit(m % 10) + QStringLiteral("分");
    return phrase;
}

void SpeakTime(const QString& hhmmss, int bellMode) {
    Speak(timePhrase(hhmmss), bellMode);
}
