#pragma once
// Names for screen readers of the controls that show no text of their own.

class QApplication;
class QWidget;

// Gives every field, list, spin box, check box and picture button of the window without an
// accessible name one: the caption of the label beside it on its row (before a field, after
// a check box), else its tooltip. Names given already stay.
void nameControlsForScreenReaders(QWidget& window);
// The same for every window of the program as it is shown.
void nameControlsOfEveryWindow(QApplication& app);
