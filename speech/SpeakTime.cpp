#include "speech/SpeakTime.h"

// The speech engine binding arrives with the spoken time; until then the time stays unspoken.
void SpeakTime(const QString& hhmmss, int bellMode) {
    Q_UNUSED(hhmmss);
    Q_UNUSED(bellMode);
}
