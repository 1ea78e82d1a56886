#pragma once

#include <QString>

// The boss key as a shortcut trigger in the XDG shortcuts notation the desktop portal takes
// ("CTRL+F8", "ALT+CTRL+q", "Escape"); empty for a key code we do not know.
QString bossKeyTrigger(int virtualKey, bool needAlt, bool needCtrl);
