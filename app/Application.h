#pragma once

// Start-up: settings, single instance, main window, message loop. Returns the exit code.
int RunApplication(int argc, char** argv);
