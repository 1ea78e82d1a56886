/*
 * The countdown settings dialog: a day count from 0 to 99, a red time edit that starts at
 * 23:29:00, and flat 确定 and 取消 buttons. The caller's int is the dialog's only result. Both buttons
 * close the dialog, and it deletes itself on close, so the caller reads the widget values from the
 * finished signal.
 */
#include "stopwatch/TFormwatchClock_countdownSET.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTimeEdit>

namespace {
// Both buttons share the row at y 132 and an 80 × 40 size; only x differs.
QPushButton* makeFlatButton(const char* name, const QString& caption, QStyle::StandardPixmap icon,
                            int x, QWidget* parent) {
    auto* b = new QPushButton(parent->style()->standardIcon(icon), caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setFlat(true);
    b->setGeometry(x, 132, 80, 40);
    return b;
}
} // namespace

TFormwatchClock_countdownSET::TFormwatchClock_countdownSET(int& accepted, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      accepted_(accepted) {
    // Cleared first, so any close other than 确定 reports not accepted.
    accepted_ = 0;
    setObjectName(QStringLiteral("FormwatchClock_countdownSET"));
    // Deleted after closing: nothing may touch the dialog once exec has returned.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("设置倒计时"));
    setFixedSize(437, 210);
    // Auto-fill paints the palette's Window colour, the light grey set below, behind the widgets.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(240, 240, 240));
    setPalette(pal);

    CSpinEdit2 = new QSpinBox(this);
    CSpinEdit2->setObjectName(QStringLiteral("CSpinEdit2"));
    CSpinEdit2->setGeometry(113, 54, 51, 22);
    CSpinEdit2->setRange(0, 99);
    CSpinEdit2->setValue(0);

    Label6 = new QLabel(QStringLiteral("天"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->move(170, 57);

    DateTimePicker2 = new QTimeEdit(this);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker2->setGeometry(199, 54, 130, 21);
    DateTimePicker2->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    DateTimePicker2->setTime(QTime(23, 29, 0));
    QPalette red = DateTimePicker2->palette();
    red.setColor(QPalette::Text, Qt::red);
    DateTimePicker2->setPalette(red);

    SpeedButton2 = makeFlatButton("SpeedButton2", QStringLiteral("确定"), QStyle::SP_DialogOkButton,
                                  234, this);
    SpeedButton1 = makeFlatButton("SpeedButton1", QStringLiteral("取消"),
                                  QStyle::SP_DialogCancelButton, 113, this);
    connect(SpeedButton2, &QPushButton::clicked, this,
            &TFormwatchClock_countdownSET::SpeedButton2Click);
    connect(SpeedButton1, &QPushButton::clicked, this,
            &TFormwatchClock_countdownSET::SpeedButton1Click);
}

void TFormwatchClock_countdownSET::SpeedButton2Click() {
    // Set before close, so the value is already 1 when finished fires and exec returns.
    accepted_ = 1;
    close();
}

void TFormwatchClock_countdownSET::SpeedButton1Click() {
    close();
}
