#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the settings password. However it closes, it sets the caller's flag to whether the
// entry equals the stored password exactly.
class TForm_password : public QDialog {
    Q_OBJECT
public:
    TForm_password(QWidget* owner, bool& confirmed);

    void done(int result) override;

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

private:
    void BitBtn2Click();
    void FormClose();

    bool& confirmed_;
};
