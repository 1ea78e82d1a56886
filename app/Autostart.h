#pragma once

#include <QString>

// The entry that starts the program at log-on: $XDG_CONFIG_HOME/autostart/TikkoTimer.desktop.
QString startupEntryPath();
// With the flag 1, writes the entry for the executable when it is missing; otherwise removes
// it. Failures are silent; returns whether the entry now matches the flag.
bool UpdateStartupShortcut(int autoStartFlag, const QString& executable);
// A path quoted for the Exec key of a desktop entry.
QString desktopExecQuote(const QString& path);
