// The settings dialog's quiet hours: the chimes keep quiet between the two times.
#include "app/Option.h"
#include "app/QuietHours.h"
#include "settings/TForm2.h"

#include <QCheckBox>
#include <QLabel>
#include <QTimeEdit>

namespace {
// Minutes after midnight to a time: 1350 gives hour 1350 / 60 = 22 and minute 1350 % 60 = 30, that
// is 22:30.
QTime timeOf(int minute) {
    return QTime(minute / 60, minute % 60);
}
// The reverse, dropping seconds: 07:05 gives 7 * 60 + 5 = 425.
int minuteOf(const QTime& t) {
    return t.hour() * 60 + t.minute();
}
} // namespace

// Puts the switch, its label and the two HH:mm time edits on one row; the edits can be used only
// while the switch is on.
void TForm2::createQuietHoursControls() {
    CheckBox_quiet = new QCheckBox(this);
    CheckBox_quiet->setObjectName(QStringLiteral("CheckBox_quiet"));
    CheckBox_quiet->setGeometry(316, 244, 18, 20);
    Label_quiet = new QLabel(QStringLiteral("夜间免打扰"), this);
    Label_quiet->setObjectName(QStringLiteral("Label_quiet"));
    Label_quiet->setGeometry(336, 244, 76, 20);
    Label_quiet->setBuddy(CheckBox_quiet);
    auto timeEdit = [this](const char* name, int x) {
        auto* edit = new QTimeEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setDisplayFormat(QStringLiteral("HH:mm"));
        edit->setGeometry(x, 242, 68, 24);
        return edit;
    };
    TimeEdit_quietFrom = timeEdit("TimeEdit_quietFrom", 414);
    Label_quietTo = new QLabel(QStringLiteral("至"), this);
    Label_quietTo->setObjectName(QStringLiteral("Label_quietTo"));
    Label_quietTo->setAlignment(Qt::AlignCenter);
    Label_quietTo->setGeometry(482, 244, 20, 20);
    TimeEdit_quietTo = timeEdit("TimeEdit_quietTo", 502);
    connect(CheckBox_quiet, &QCheckBox::toggled, this, [this](bool on) {
        TimeEdit_quietFrom->setEnabled(on);
        TimeEdit_quietTo->setEnabled(on);
    });
}

// The switch and both times come from reservedWord1, as QuietHours::fromWord reads it.
void TForm2::loadQuietHours(const Option& settings) {
    const QuietHours quiet = QuietHours::fromWord(settings.reservedWord1);
    TimeEdit_quietFrom->setTime(timeOf(quiet.startMinute));
    TimeEdit_quietTo->setTime(timeOf(quiet.endMinute));
    CheckBox_quiet->setChecked(quiet.on);
    // Both edits are enabled or disabled here as well as by the toggled connection, because
    // setChecked emits toggled only when the state changes. Loading "off" into a box that is
    // already off would otherwise leave the edits enabled.
    TimeEdit_quietFrom->setEnabled(quiet.on);
    TimeEdit_quietTo->setEnabled(quiet.on);
}

// storedWord gets the old word together with the edited switch and minutes; its result replaces
// reservedWord1.
void TForm2::saveQuietHours(Option& settings) const {
    const QuietHours edited{CheckBox_quiet->isChecked(), minuteOf(TimeEdit_quietFrom->time()),
                            minuteOf(TimeEdit_quietTo->time())};
    settings.reservedWord1 = QuietHours::storedWord(settings.reservedWord1, edited);
}
