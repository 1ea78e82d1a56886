/*
 * Maps a key code to a portal trigger: 27 as Escape, digits, letters lowered, and 112 to 123 as F1
 * to F12 (115 is F4). Ctrl is written before Alt.
 */
#include "platform/BossKeyTrigger.h"

QString bossKeyTrigger(int virtualKey, bool needAlt, bool needCtrl) {
    QString key;
    if (virtualKey == 27)
        key = QStringLiteral("Escape");
    else if ((virtualKey >= '0' && virtualKey <= '9'))
        key = QChar(virtualKey);
    else if (virtualKey >= 'A' && virtualKey <= 'Z')
        key = QChar(virtualKey - 'A' + 'a'); // keysym names of letters are lower case
    else if (virtualKey >= 112 && virtualKey <= 123)
        key = QStringLiteral("F%1").arg(virtualKey - 111);
    else
        return {};
    return (needCtrl ? QStringLiteral("CTRL+") : QString()) +
           (needAlt ? QStringLiteral("ALT+") : QString()) + key;
}
