#pragma once
// The dialog "设置倒计时": days and a time of day as the countdown's duration.

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;
class QTimeEdit;

class TFormwatchClock_countdownSET : public QDialog {
    Q_OBJECT
public:
    // accepted is cleared now and set to 1 only by "确定".
    TFormwatchClock_countdownSET(int& accepted, QWidget* owner);

    QSpinBox* CSpinEdit2 = nullptr;
    QLabel* Label6 = nullptr;
    QTimeEdit* DateTimePicker2 = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* SpeedButton1 = nullptr;

public slots:
    void SpeedButton2Click();
    void SpeedButton1Click();

private:
    int& accepted_;
};
