#pragma once
// The reminder window of a fired sound or text reminder: on top, with a small running clock,
// snoozed with "OK" and dismissed with "我知道了".

#include "app/Records.h"

#include <QWidget>

class QLabel;
class ReminderNotification;
class QPushButton;
class QSpinBox;
class QTimer;

class TForm_waring : public QWidget {
    Q_OBJECT
public:
    TForm_waring(QWidget* owner, const _RecordStruct& task);

    const _RecordStruct& task() const { return task_; }
    int snoozeCounter() const { return snoozeCounter_; }

    QLabel* Image1 = nullptr;
    QLabel* Label_hour = nullptr;
    QLabel* Label_ss = nullptr;
    QLabel* Label_minute = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label1 = nullptr;
    QSpinBox* CSpinEdit2 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton3 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

    void Timer1Timer();
    void Timer2Timer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void alert();
    void cascadeOverOthers();
    QLabel* addLabel(const char* name, const QRect& place, const QString& text);

    ReminderNotification* notification_ = nullptr;
    _RecordStruct task_;
    int snoozeCounter_ = 0;
    uint8_t acknowledged_ = 0;
    uint8_t blink_ = 0;
};
