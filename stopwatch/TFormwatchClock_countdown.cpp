/*
 * The countdown window. 设置 opens a modal dialog for days and a time of day, and a nonzero setting
 * enables the start button; the shared toggle then runs the frame counting down. When the frame
 * forwards its finished event, the window stops, zeroes, disables the start button and speaks the
 * current time.
 */
#include "stopwatch/TFormwatchClock_countdown.h"

#include "speech/SpeakTime.h"
#include "stopwatch/TFormwatchClock_countdownSET.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>

TFormwatchClock_countdown::TFormwatchClock_countdown(QWidget* parent)
    : StopWatchWindow(QStringLiteral("倒计时秒表"), 23, 77, QStringLiteral("设置"), true, parent) {
    setObjectName(QStringLiteral("FormwatchClock_countdown"));
    // Start stays disabled until ApplySetting receives a nonzero duration.
    SpeedButton4->setEnabled(false);
    connect(SpeedButton4, &QPushButton::clicked, this,
            &TFormwatchClock_countdown::SpeedButton4Click);
    connect(SpeedButton1, &QPushButton::clicked, this,
            &TFormwatchClock_countdown::SpeedButton1Click);
    FormCreate();
}

void TFormwatchClock_countdown::SpeedButton4Click() {
    ToggleRun();
}

void TFormwatchClock_countdown::SpeedButton1Click() {
    SpeedButton1->setEnabled(false);
    StopIfRunning();

    int accepted = 0;
    int days = 0;
    QTime time;
    auto* dialog = new TFormwatchClock_countdownSET(accepted, this);
    // The dialog frees itself when it closes, so its values are read as it finishes.
    connect(dialog, &QDialog::finished, this, [&days, &time, dialog] {
        days = dialog->CSpinEdit2->value();
        time = dialog->DateTimePicker2->time();
    });
    dialog->exec();
    // Without 确定, accepted stays 0 and the stopped frame keeps whatever value it had.
    if (accepted)
        ApplySetting(days, time);

    SpeedButton1->setEnabled(true);
}

void TFormwatchClock_countdown::ApplySetting(int days, const QTime& time) {
    // The time is split through its HHmmss text; for example, 01:30:05 gives "013005", which
    // becomes 1, 30 and 5.
    const QString hhmmss = time.toString(QStringLiteral("HHmmss"));
    const int hours = hhmmss.mid(0, 2).toInt();
    const int minutes = hhmmss.mid(2, 2).toInt();
    const int seconds = hhmmss.mid(4, 2).toInt();
    FrameStopWatch1->SetTime(days, hours, minutes, seconds, 0);
    // A duration of 0 days 00:00:00 leaves start disabled.
    SpeedButton4->setEnabled(days > 0 || hours > 0 || minutes > 0 || seconds > 0);
}

bool TFormwatchClock_countdown::event(QEvent* e) {
    if (e->type() == kCountdownFinishedEvent) {
        CountdownFinished();
        return true;
    }
    return StopWatchWindow::event(e);
}

void TFormwatchClock_countdown::CountdownFinished() {
    // Stop comes before Reset, since Stop writes the ticker's last value back into the frame.
    FrameStopWatch1->Stop();
    FrameStopWatch1->Reset();
    SpeedButton4->setText(QStringLiteral("开始"));
    SpeedButton4->setEnabled(false);
    SpeakTime(QTime::currentTime().toString(QStringLiteral("hhmmss")), 2);
}
