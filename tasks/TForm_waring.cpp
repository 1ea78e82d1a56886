/*
 * Shows a fired reminder in a window kept on top, placed in cascade from other open reminder
 * windows, with the schedule, the text and a clock whose colon blinks each second. When it opens,
 * it raises a system notification and plays the task's sound or speaks its text. Closing it any
 * way but "我知道了" only hides it and starts a one-minute timer; after the number of minutes in the
 * spin box, it shows and alerts again. "我知道了", or the notification's acknowledge choice, sets
 * acknowledged_ so that the next close is accepted and the window deletes itself.
 */
#include "tasks/TForm_waring.h"

#include "app/TextFit.h"
#include "app/WindowLook.h"
#include "app/WindowPlacement.h"
#include "platform/ReminderNotification.h"
#include "speech/TalkThread.h"
#include "tasks/PlaySound.h"
#include "tasks/ScheduleText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTime>
#include <QTimer>

namespace {
// Sized in pixels rather than points, so the text fits the fixed label boxes.
QFont pixelFont(const char* family, int pixels, bool bold = false) {
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// The clock's own faces are rare outside Windows; narrow bold faces that Debian has stand in,
// and the size gives way until every hour or minute fits beside the colon.
QFont clockFont(const char* family, int pixels, bool bold, int count, int width) {
    QFont f = pixelFont(family, pixels, bold);
    f.setFamilies({QString::fromLatin1(family), QStringLiteral("Nimbus Sans Narrow"),
                   QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    return fontFitting(f, twoDigitTexts(count), width);
}

void setTextColour(QLabel* label, const QColor& colour) {
    // Only WindowText changes; the label's other palette colours stay as they were.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}
} // namespace

TForm_waring::TForm_waring(QWidget* owner, const _RecordStruct& task)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      task_(task) {
    setObjectName(QStringLiteral("Form_waring"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("提醒"));
    applyDialogStyle(*this, QSize(494, 160));
    // Called after applyDialogStyle has set the size, because the cascade places the window by
    // that size.
    cascadeOverOthers();

    Image1 = addLabel("Image1", QRect(16, 8, 32, 32), QString());
    Image1->setScaledContents(true);
    showProgramPicture(Image1, 32);

    Label_hour = addLabel("Label_hour", QRect(380, 0, 31, 38), QString());
    Label_hour->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // 24 and 60 are the counts of hour and minute values that the font must fit in the label's
    // width.
    Label_hour->setFont(clockFont("Comic Sans MS", 29, true, 24, Label_hour->width()));
    Label_ss = addLabel("Label_ss", QRect(411, 5, 7, 22), QStringLiteral(":"));
    Label_ss->setFont(pixelFont("Arial monospaced for SAP", 19, true));
    // The colon's box is filled black, so the colon is visible only on the seconds its text is
    // white.
    Label_ss->setAutoFillBackground(true);
    QPalette colon = Label_ss->palette();
    colon.setColor(QPalette::Window, Qt::black);
    Label_ss->setPalette(colon);
    Label_minute = addLabel("Label_minute", QRect(420, 6, 22, 22), QString());
    Label_minute->setFont(
        clockFont("Arial monospaced for SAP", 19, false, 60, Label_minute->width()));
    setTextColour(Label_minute, QColor(128, 128, 0));

    const QFont small = pixelFont("MS Sans Serif", 11);
    for (QLabel* l : {addLabel("Label2", QRect(66, 51, 64, 13), QStringLiteral("设置时间")),
                      Label3 = addLabel("Label3", QRect(136, 51, 249, 13), QString()),
                      addLabel("Label_waring", QRect(66, 75, 64, 13), QStringLiteral("提醒内容")),
                      Label1 = addLabel("Label1", QRect(136, 75, 249, 13), QString()),
                      addLabel("Label4", QRect(66, 117, 64, 13), QStringLiteral("再次提醒")),
                      addLabel("Label5", QRect(172, 116, 64, 13), QStringLiteral("分钟以后"))})
        l->setFont(small);

    CSpinEdit2 = new QSpinBox(this);
    CSpinEdit2->setObjectName(QStringLiteral("CSpinEdit2"));
    CSpinEdit2->setGeometry(130, 111, 39, 22);
    // The snooze delay in minutes, from 1 to 5000, starting at 5.
    CSpinEdit2->setRange(1, 5000);
    CSpinEdit2->setValue(5);

    SpeedButton1 = new QPushButton(QStringLiteral("OK"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(235, 102, 62, 36);
    // OK is a plain close, which closeEvent turns into a snooze.
    connect(SpeedButton1, &QPushButton::clicked, this, &QWidget::close);
    SpeedButton3 = new QPushButton(QStringLiteral("我知道了"), this);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setGeometry(332, 102, 101, 36);
    connect(SpeedButton3, &QPushButton::clicked, this, [this] {
        acknowledged_ = 1;
        close();
    });
    notification_ = new ReminderNotification(this);
    // A choice in the notification clicks the matching button, so both paths go through the same
    // close handling.
    connect(notification_, &ReminderNotification::snoozeChosen, SpeedButton1, &QPushButton::click);
    connect(notification_, &ReminderNotification::acknowledgeChosen, SpeedButton3,
            &QPushButton::click);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Timer1 ticks once a minute to count snooze minutes; it starts only when the window is
    // hidden.
    Timer1->setInterval(60000);
    connect(Timer1, &QTimer::timeout, this, &TForm_waring::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &TForm_waring::Timer2Timer);
    Timer2->start();

    FormCreate();
}

void TForm_waring::cascadeOverOthers() {
    // Reminders firing together would open exactly on top of each other.
    int open = 0;
    for (const QWidget* w : QApplication::topLevelWidgets())
        open += w != this && w->isVisible() && qobject_cast<const TForm_waring*>(w);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(cascadedPlace(pos(), open, size() + kFrameAllowance, screen->availableGeometry()));
}

QLabel* TForm_waring::addLabel(const char* name, const QRect& place, const QString& text) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    return label;
}

void TForm_waring::FormCreate() {
    setTextColour(Label_ss, Qt::black);
    setElidedText(Label3, scheduleText(task_));
    // Label1 stays empty unless the task is a text reminder.
    if (task_.taskType == TaskText)
        setElidedText(Label1, fieldText(task_.remindText));
    Timer2Timer(); // the clock shows at once, not a second later
    alert();
}

void TForm_waring::alert() {
    // The labels may be cut short to fit; the notification has room for the whole texts.
    notification_->show(scheduleText(task_),
                        task_.taskType == TaskText ? fieldText(task_.remindText) : QString());
    if (task_.taskType == TaskSound)
        PlaySoundFile(fieldText(task_.soundName));
    else if (task_.taskType == TaskText && task_.speak == 1)
        Speak(fieldText(task_.remindText), 2);
}

void TForm_waring::Timer2Timer() {
    // At 09:41:07 the text is "094107": the hour label gets "09" and the minute label "41"; the
    // seconds only drive the blink.
    const QString now = QTime::currentTime().toString(QStringLiteral("hhmmss"));
    // Flips between 0 and 1; FormCreate's first call turns it to 1, black on black.
    blink_ ^= 1;
    setTextColour(Label_ss, blink_ ? Qt::black : Qt::white);
    Label_hour->setText(now.mid(0, 2));
    Label_minute->setText(now.mid(2, 2));
}

void TForm_waring::Timer1Timer() {
    // Counts minutes since the hide. With the spin box at 5, ticks 1 to 4 return, and the fifth
    // tick, five minutes on, shows the window again.
    if (++snoozeCounter_ < CSpinEdit2->value())
        return;
    show();
    // Stopped here and restarted by the next snoozing close, which also resets the count.
    Timer1->stop();
    alert();
}

void TForm_waring::closeEvent(QCloseEvent* event) {
    notification_->withdraw(); // a snoozed reminder raises a new one when it comes back
    // The close goes through only after "我知道了", and the window is then deleted.
    if (acknowledged_ == 1) {
        event->accept();
        return;
    }
    // Any other close, including the title bar's button, hides the window instead and starts the
    // snooze.
    event->ignore();
    hide();
    snoozeCounter_ = 0;
    Timer1->start();
}
