#pragma once
// Qt's own texts and boxes as the rest of the program: Chinese, and wide enough to read.

class QApplication;

// Loads Qt's Chinese translations and makes Chinese the default locale whatever the system's
// language, since every text of the program is Chinese; false when the translations are not
// installed (Qt's buttons then speak English).
bool installQtChineseTexts(QApplication& app);
// Every message box opens wide enough to show its whole title.
void widenMessageBoxes(QApplication& app);
