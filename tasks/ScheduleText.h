#pragma once

#include "app/Records.h"

#include <QString>

// One line that tells when a task fires, as the reminder window and the task list show it.
QString scheduleText(const _RecordStruct& task);
// A number of minutes as days, hours and minutes: "1天,1小时,0分", "2小时,0分", "45分".
QString span(qint64 minutes);
// The character of a weekday, 0 Sunday .. 6 Saturday; empty for any other value.
QString weekdayChar(int weekday);
