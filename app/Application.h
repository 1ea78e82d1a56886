#pragma once

// Start-up: settings, single instance, main window, message loop. Returns the exit code.
int RunApplication(int argc, char** argv);

// Settings of the toolkit that must be made before the application object exists.
void PrepareToolkit();
