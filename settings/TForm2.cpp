/*
 * Builds the settings dialog, fills it from the global Option, and writes back only when the save
 * button's checks pass. The constructor opens the city database, places the dialog on screen,
 * creates the widgets, and then FormCreate loads them. Each table row carries a raw pointer to a
 * ClockRecord owned either by the settings' extraClocks or by added_. Saving rebuilds extraClocks
 * in table order from those two owners. The modify button changes a row's record in place at once,
 * while additions and deletions wait for saving.
 */
#include "settings/TForm2.h"

#include "app/Autostart.h"
#include "app/BossKey.h"
#include "app/Desktop.h"
#include "app/DisplayChoices.h"
#include "app/Option.h"
#include "app/TForm1.h"
#include "app/WindowLook.h"
#include "clock/TFormSelectClock.h"
#include "clock/TFrameClock.h"
#include "clock/ZoneClock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

namespace {

constexpr QSize kClientSize(798, 586);
constexpr QPoint kLocalClockPlace(632, 22);
// Also caps the stored text in SavePassword, not only the two input fields.
constexpr int kPasswordLength = 19;
// Caption items store their ClockRecord's address under this role as a quintptr, and RowRecord
// reads it back.
constexpr int kRecordRole = Qt::UserRole;

const QString kNoSelection = QStringLiteral("没有项目被选中");
const QString kPasswordError = QStringLiteral("密码设置错误！");

// Cuts characters of code 32 and below at both ends.
QString trimControls(const QString& text) {
    // Everything at or below space counts as blank, so a field holding only spaces or tabs is
    // empty. For example, " \tab\n" gives "ab".
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

// The offset in force now, written as the world time list writes it.
QString offsetNowText(const ClockRecord& clock, TimeDatabase& cities) {
    // Uses the current moment and is not refreshed while the dialog stays open.
    return OffsetText(ClockZone(clock, cities).OffsetMinutes(QDateTime::currentDateTime()));
}

// Takes the owner of record out of list; null when the list does not hold it.
std::unique_ptr<ClockRecord> takeRecord(std::vector<std::unique_ptr<ClockRecord>>& list,
                                        const ClockRecord* record) {
    // Moving out leaves a null pointer behind, so the same record cannot be taken twice. The
    // emptied slot goes away when the list is replaced or cleared.
    for (auto& owned : list) {
        if (owned.get() == record)
            return std::move(owned);
    }
    return nullptr;
}

// Returns the pointer with the type it was given, so callers keep the concrete widget type.
template <typename T>
T* named(T* widget, const char* name, const QRect& place) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(place);
    return widget;
}

} // namespace

TForm2::TForm2(QWidget* owner, int& confirmed, const QString& databasePath)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      confirmed_(confirmed), databasePath_(databasePath) {
    // Reset first, so every close other than a completed save reports 0 to OpenSettingsDialog.
    confirmed_ = 0;
    // One open serves every row; without the file each row keeps its record's offset.
    cities_.Open(databasePath_);
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("设置"));
    applyDialogStyle(*this, kClientSize);
    if (owner) {
        // Centred on the owner, then clamped into the screen's available area. For example, a
        // dialog 798 wide centred at x 100 on a screen starting at 0 gets its left edge moved from
        // -298 to 0.
        QRect r(QPoint(), size());
        r.moveCenter(owner->frameGeometry().center());
        // The main window is narrow: centred on it near a screen edge, most would be off screen.
        if (const QScreen* screen = owner->screen()) {
            const QRect area = screen->availableGeometry();
            // The min keeps the right edge inside the area, since area.right() + 1 is one past it.
            // The max wins when the dialog is wider than the area and pins its left edge there.
            r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() + 1 - r.width())));
            r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() + 1 - r.height())));
        }
        move(r.topLeft());
    }
    createControls();
    // Must follow createControls, because it fills the widgets created there.
    FormCreate();
}

TForm2::~TForm2() = default;

// Built on each call. The order (Esc, A–Z, 0–9, F1–F12, 49 names) is the combo's index order, and
// FormCreate maps a stored name to an index by searching this list.
QStringList TForm2::BossKeyNames() {
    QStringList names{QStringLiteral("Esc")};
    for (char c = 'A'; c <= 'Z'; ++c)
        names << QString(QLatin1Char(c));
    for (char c = '0'; c <= '9'; ++c)
        names << QString(QLatin1Char(c));
    for (int f = 1; f <= 12; ++f)
        names << QStringLiteral("F%1").arg(f);
    return names;
}

void TForm2::createControls() {
    auto label = [this](const char* name, const char* text, const QRect& place) {
        return named(new QLabel(QString::fromUtf8(text), this), name, place);
    };
    auto check = [this](const char* name, const QRect& place) {
        return named(new QCheckBox(this), name, place);
    };
    auto button = [this](const char* name, const char* text, const QRect& place) {
        auto* b = named(new QPushButton(QString::fromUtf8(text), this), name, place);
        b->setAutoDefault(false); // Enter in a password field must not press one of these
        return b;
    };

    Label9 = label("Label9", "你所在的时区", QRect(32, 30, 84, 20));
    Edit1 = named(new QLineEdit(this), "Edit1", QRect(120, 28, 360, 24));
    Edit1->setReadOnly(true); // shows the zone; BitBtn5 changes it
    BitBtn5 = button("BitBtn5", "重新设置", QRect(496, 26, 96, 28));

    Label_comboxhookkey = label("Label_comboxhookkey", "老板键", QRect(32, 82, 84, 20));
    comboBox_hookkey = named(new QComboBox(this), "comboBox_hookkey", QRect(120, 80, 80, 24));
    comboBox_hookkey->addItems(BossKeyNames());
    comboBox_hookkey->setMaxVisibleItems(16);
    checkBox_hookAlt = check("checkBox_hookAlt", QRect(220, 82, 18, 20));
    Label_checkbox_hookalt = label("Label_checkbox_hookalt", "Alt键", QRect(240, 82, 50, 20));
    checkBox_hookCtrl = check("checkBox_hookCtrl", QRect(300, 82, 18, 20));
    Label_checkbox_hookcontrol =
        label("Label_checkbox_hookcontrol", "Ctrl键", QRect(320, 82, 50, 20));
    Label6 = label("Label6", "？用于隐藏、显示时钟窗口", QRect(380, 82, 220, 20));
    // The default text stays unless a main window with a desktop exists and gives a non-empty
    // hint.
    if (const TForm1* main = mainForm(); main && main->hasDesktop()) {
        if (const QString hint = main->desktop().bossKeyHint(); !hint.isEmpty()) {
            Label6->setText(hint);
            // Two lines when the key is taken: they fit above the password row.
            const QSize needed = Label6->sizeHint();
            // A hint taller than one 20-pixel line starts at y 72 instead of 82 and grows into the
            // gap above. Its width follows the text.
            Label6->setGeometry(380, needed.height() > 20 ? 72 : 82, needed.width(),
                                std::max(20, needed.height()));
            Label6->setToolTip(main->desktop().bossKeyHintDetail());
        }
    }

    Label4 = label("Label4", "输入密码", QRect(32, 128, 84, 20));
    Label5 = label("Label5", "密码确认", QRect(316, 128, 64, 20));
    Edit_password1 = named(new QLineEdit(this), "Edit_password1", QRect(120, 126, 180, 24));
    Edit_password2 = named(new QLineEdit(this), "Edit_password2", QRect(384, 126, 180, 24));
    // Both fields get the same echo mode and length limit, so the second can repeat the first
    // exactly.
    for (QLineEdit* edit : {Edit_password1, Edit_password2}) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setMaxLength(kPasswordLength);
    }
    Label7 = label("Label7", "？对程序设置及退出程序，给予保护。", QRect(120, 156, 440, 20));

    CheckBox_start_powon = check("CheckBox_start_powon", QRect(120, 200, 18, 20));
    Label2 = label("Label2", "开机自启动", QRect(140, 200, 90, 20));
    CheckBox_hidestart = check("CheckBox_hidestart", QRect(250, 200, 18, 20));
    Label3 = label("Label3", "隐藏运行", QRect(270, 200, 90, 20));
    CheckBox_start_bs = check("CheckBox_start_bs", QRect(380, 200, 18, 20));
    Label1 = label("Label1", "程序开启报时", QRect(400, 200, 110, 20));
    CheckBox_lunar = check("CheckBox_lunar", QRect(520, 200, 18, 20));
    Label_lunar = label("Label_lunar", "显示农历", QRect(540, 200, 70, 20));
    Label_lunar->setBuddy(CheckBox_lunar);

    Label8 = label("Label8", "报时", QRect(32, 244, 84, 20));
    ComboBox_bslist = named(new QComboBox(this), "ComboBox_bslist", QRect(120, 242, 180, 24));
    // The item index is the stored chimeMode value, used directly when loading and saving.
    ComboBox_bslist->addItems(
        {QStringLiteral("不要报时"), QStringLiteral("整点报时"), QStringLiteral("整点、半点报时")});

    createQuietHoursControls();
    createVoiceControls();

    Label11 = label("Label11", "附加时钟列表", QRect(32, 290, 84, 20));
    Label_count = label("Label_count", "", QRect(120, 290, 60, 20));
    ListView_ChiGu =
        named(new QTableWidget(0, 2, this), "ListView_ChiGu", QRect(32, 314, 600, 190));
    ListView_ChiGu->setShowGrid(true);
    ListView_ChiGu->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView_ChiGu->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView_ChiGu->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView_ChiGu->setSortingEnabled(false);
    ListView_ChiGu->verticalHeader()->hide();
    ListView_ChiGu->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    ListView_ChiGu->horizontalHeader()->setHighlightSections(false);
    ListView_ChiGu->setHorizontalHeaderLabels(
        {QStringLiteral("地区"), QStringLiteral("与格林威治差")});
    ListView_ChiGu->setColumnWidth(0, 300);
    ListView_ChiGu->setColumnWidth(1, 150);
    // Filtering the viewport rather than the table is what lets eventFilter see mouse clicks on
    // the cells.
    ListView_ChiGu->viewport()->installEventFilter(this);

    BitBtn4 = button("BitBtn4", "添加", QRect(656, 314, 96, 28));
    BitBtn6 = button("BitBtn6", "修改", QRect(656, 354, 96, 28));
    BitBtn7 = button("BitBtn7", "删除", QRect(656, 394, 96, 28));

    auto flatButton = [this](const char* name, const char* text, int x) {
        auto* b = named(new QToolButton(this), name, QRect(x, 526, 140, 36));
        b->setText(QString::fromUtf8(text));
        b->setAutoRaise(true);
        return b;
    };
    SpeedButton2 = flatButton("SpeedButton2", "确定保存", 240);
    SpeedButton1 = flatButton("SpeedButton1", "取消保存", 420);
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{BitBtn4, BitBtn6, BitBtn7,
                                                                      SpeedButton2, SpeedButton1})
        giveCommandPicture(b);

    connect(BitBtn5, &QPushButton::clicked, this, &TForm2::BitBtn5Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm2::BitBtn4Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TForm2::BitBtn6Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TForm2::BitBtn7Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm2::SpeedButton2Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm2::SpeedButton1Click);
}

void TForm2::FormCreate() {
    // Created here and deleted in FormClose, so it exists only while the dialog is open.
    FrameClock_local = new TFrameClock(this);
    FrameClock_local->setObjectName(QStringLiteral("FrameClock_local"));
    FrameClock_local->move(kLocalClockPlace);
    FrameClock_local->show();
    Label_count->clear();

    const Option* settings = option();
    // Without settings the controls stay empty, and saving then only rejects.
    if (!settings)
        return;
    Edit_password1->setText(settings->passwordText());
    Edit_password2->setText(settings->passwordText());
    checkBox_hookAlt->setChecked(settings->altFlag != 0);
    checkBox_hookCtrl->setChecked(settings->ctrlFlag != 0);
    // An unknown stored name selects nothing, and saving then keeps it.
    comboBox_hookkey->setCurrentIndex(
        static_cast<int>(BossKeyNames().indexOf(settings->bossKeyName)));
    CheckBox_start_powon->setChecked(settings->autoStart != 0);
    CheckBox_hidestart->setChecked(settings->hiddenStart != 0);
    // An out-of-range stored mode selects nothing. SpeedButton2Click then leaves chimeMode
    // unchanged, because the index is -1.
    const bool knownChime =
        settings->chimeMode >= 0 && settings->chimeMode < ComboBox_bslist->count();
    ComboBox_bslist->setCurrentIndex(knownChime ? settings->chimeMode : -1);
    loadQuietHours(*settings);
    CheckBox_lunar->setChecked(DisplayChoices::fromWord(settings->reservedWord2).lunarDayLine);
    loadVoice();
    Edit1->setText(fieldText(settings->localClock.city));
    FrameClock_local->SetupLocalClock(settings->localClock);
    FrameClock_local->StartClock();
    // The dialog's clock shows the choice at once; the others follow when it is saved.
    connect(CheckBox_lunar, &QCheckBox::toggled, FrameClock_local,
            [this](bool on) { FrameClock_local->ShowLunarDayLine(on); });
    // Rows point at records still owned by settings->extraClocks; the dialog takes no ownership
    // here.
    for (const auto& clock : settings->extraClocks)
        AddRow(clock.get());
    CheckBox_start_bs->setChecked(settings->startAnnounce != 0);
}

void TForm2::AddRow(ClockRecord* record) {
    // Appending keeps the table in the order records arrived, and saving preserves that order.
    const int row = ListView_ChiGu->rowCount();
    ListView_ChiGu->insertRow(row);
    auto* caption = new QTableWidgetItem(fieldText(record->city));
    // The address stays valid while the dialog is open, because records of deleted rows are
    // released only on saving.
    caption->setData(kRecordRole, QVariant::fromValue(reinterpret_cast<quintptr>(record)));
    ListView_ChiGu->setItem(row, 0, caption);
    ListView_ChiGu->setItem(row, 1, new QTableWidgetItem(offsetNowText(*record, cities_)));
    UpdateCount();
}

void TForm2::UpdateCount() {
    Label_count->setText(QString::asprintf("%i", ListView_ChiGu->rowCount()));
}

ClockRecord* TForm2::RowRecord(int row) const {
    const QTableWidgetItem* caption = ListView_ChiGu->item(row, 0);
    // Null for a row without a caption item.
    return caption ? reinterpret_cast<ClockRecord*>(caption->data(kRecordRole).value<quintptr>())
                   : nullptr;
}

int TForm2::SelectedRow() const {
    const QModelIndexList rows = ListView_ChiGu->selectionModel()->selectedRows();
    // The table allows a single selection, so there is at most one row. The result is -1 when
    // nothing is selected.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TForm2::ShowMessage(const QString& text) {
    // The fallback title is used when there are no settings.
    const QString title = option() ? option()->programTitle : QStringLiteral("Tikko定时提醒");
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, this);
    box.exec();
}

void TForm2::BitBtn5Click() {
    Option* settings = option();
    if (!settings || !SelectClock(this, settings->localClock, databasePath_))
        return;
    // The local clock is changed and marked changed at once, so cancelling the dialog afterwards
    // does not undo it.
    settings->Changed();
    FrameClock_local->SetupLocalClock(settings->localClock);
    // The field names the user's zone, so it follows the new one.
    Edit1->setText(fieldText(settings->localClock.city));
}

void TForm2::BitBtn4Click() {
    // The new record is owned by added_ until saving moves it into extraClocks. Cancelling frees
    // it with the dialog.
    auto clock = std::make_unique<ClockRecord>();
    if (!SelectClock(this, *clock, databasePath_))
        return;
    AddRow(clock.get());
    // Moving the unique_ptr keeps the address AddRow stored in the row.
    added_.push_back(std::move(clock));
}

void TForm2::BitBtn6Click() {
    const int row = SelectedRow();
    // RowRecord is asked only for a real row; -1 means no selection.
    ClockRecord* record = row < 0 ? nullptr : RowRecord(row);
    if (!record) {
        ShowMessage(kNoSelection);
        return;
    }
    // The record is the one the settings list holds: the change is made there at once.
    if (!SelectClock(this, *record, databasePath_))
        return;
    if (Option* settings = option())
        settings->Changed();
    // Both cells follow the edited record, since the city and the zone may both have changed.
    ListView_ChiGu->item(row, 0)->setText(fieldText(record->city));
    ListView_ChiGu->item(row, 1)->setText(offsetNowText(*record, cities_));
}

void TForm2::BitBtn7Click() {
    const int row = SelectedRow();
    if (row < 0) {
        ShowMessage(kNoSelection);
        return;
    }
    // The record leaves the settings list only when the dialog is saved.
    ListView_ChiGu->removeRow(row);
    UpdateCount();
}

// Reached through a queued call from eventFilter, so the modal clock picker opens only after the
// view has finished with the double-click.
void TForm2::ListView_ChiGuDblClick() {
    BitBtn6Click();
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    // Only mouse events reach ListView_ChiGu here, never its teardown.
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
    // Every event still goes on to the base class filter below, whatever this block does.
    if ((press || doubleClick) && watched == ListView_ChiGu->viewport()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A click beside every row selects nothing, as in a native list.
        if (!ListView_ChiGu->indexAt(mouse->position().toPoint()).isValid())
            ListView_ChiGu->clearSelection();
        if (doubleClick && mouse->button() == Qt::LeftButton) {
            // After the view has taken the click, and outside its event handling.
            QMetaObject::invokeMethod(this, &TForm2::ListView_ChiGuDblClick, Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Called only after SpeedButton2Click has checked option(). A first entry that is blank after
// trimming clears the password and its flag, whatever the second field holds.
bool TForm2::SavePassword() {
    Option& settings = *option();
    const QString first = Edit_password1->text();
    if (trimControls(first).isEmpty()) {
        settings.passwordFlag = 0;
        setFieldText(settings.password, QString());
        return true;
    }
    // The password kept is the first entry as typed, so the second must repeat it exactly:
    // entries equal only after trimming would leave a password the user never confirmed.
    if (first != Edit_password2->text()) {
        ShowMessage(kPasswordError);
        return false;
    }
    settings.passwordFlag = 1;
    // The truncation limit matches the fields' maximum length, so a typed password is stored
    // whole.
    setFieldText(settings.password, first, kPasswordLength);
    return true;
}

void TForm2::SpeedButton2Click() {
    Option* settings = option();
    if (!settings) {
        reject();
        return;
    }
    // The password check comes first: on a mismatch nothing is saved and the dialog stays open.
    if (!SavePassword())
        return;
    settings->autoStart = CheckBox_start_powon->isChecked() ? 1 : 0;
    settings->hiddenStart = CheckBox_hidestart->isChecked() ? 1 : 0;
    // An index of -1 keeps the stored value.
    if (ComboBox_bslist->currentIndex() >= 0)
        settings->chimeMode = ComboBox_bslist->currentIndex();
    saveQuietHours(*settings);
    DisplayChoices display = DisplayChoices::fromWord(settings->reservedWord2);
    // Only lunarDayLine comes from the dialog; the other choices are the ones decoded from the
    // stored word above.
    display.lunarDayLine = CheckBox_lunar->isChecked();
    settings->reservedWord2 = DisplayChoices::storedWord(settings->reservedWord2, display);
    saveVoice();

    // Taken before the flags and name change, so the comparison below can tell whether the key
    // itself changed.
    const QString keyBefore =
        bossKeyDisplayName(settings->bossKeyName, settings->altFlag == 1, settings->ctrlFlag == 1);
    settings->altFlag = checkBox_hookAlt->isChecked() ? 1 : 0;
    settings->ctrlFlag = checkBox_hookCtrl->isChecked() ? 1 : 0;
    if (comboBox_hookkey->currentIndex() >= 0)
        settings->bossKeyName = comboBox_hookkey->currentText();
    // Recomputes the key code from the name and flags just set, before the hook is reinstalled.
    settings->UpdateBossKeyCode();
    // The main window grabs the boss key from FormCreate on; the new key works at once.
    if (TForm1* main = mainForm(); main && main->hasDesktop()) {
        main->desktop().ReinstallBossKeyHook();
        // The dialog's hint said so already for the key it opened with.
        const QString keyNow = bossKeyDisplayName(settings->bossKeyName, settings->altFlag == 1,
                                                  settings->ctrlFlag == 1);
        // A problem is reported only for a newly chosen key, because the dialog's hint already
        // showed it for the old one.
        if (const QString problem = main->desktop().bossKeyProblemMessage();
            !problem.isEmpty() && keyNow != keyBefore)
            ShowMessage(problem);
    }

    // Runs on every save, so the startup shortcut matches the checkbox whether or not it was
    // toggled.
    UpdateStartupShortcut(settings->autoStart, QCoreApplication::applicationFilePath());

    // Taken back from the dialog's clock, which BitBtn5Click set up.
    settings->localClock = FrameClock_local->FrameClockRecord();

    std::vector<std::unique_ptr<ClockRecord>> clocks;
    // Each row's record is looked for first in the old list and then in added_. With an old list
    // [A, B], added_ [C] and rows A and C, the result is [A, C], and B is destroyed when the old
    // list is replaced.
    for (int row = 0; row < ListView_ChiGu->rowCount(); ++row) {
        const ClockRecord* record = RowRecord(row);
        std::unique_ptr<ClockRecord> owned = takeRecord(settings->extraClocks, record);
        if (!owned)
            owned = takeRecord(added_, record);
        if (owned)
            clocks.push_back(std::move(owned));
    }
    // Records of deleted rows go with the old list.
    settings->extraClocks = std::move(clocks);
    // This frees the records of rows that were added and then deleted, along with the emptied
    // slots.
    added_.clear();

    settings->startAnnounce = CheckBox_start_bs->isChecked() ? 1 : 0;
    // Marked changed once, after every field has been written.
    settings->Changed();
    // Set before accept, because OpenSettingsDialog reads it after exec returns.
    confirmed_ = 1;
    accept();
}

void TForm2::SpeedButton1Click() {
    reject();
}

// Every close path, whether accept, reject or the window's close button, passes through done, so
// the dialog's clock is always deleted when it closes.
void TForm2::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TForm2::FormClose() {
    delete FrameClock_local;
    // Nulling the pointer makes a second call delete nothing.
    FrameClock_local = nullptr;
}

bool OpenSettingsDialog(QWidget* owner, const QString& databasePath) {
    int confirmed = 0;
    TForm2 dialog(owner, confirmed, databasePath);
    dialog.exec();
    // True only when SpeedButton2Click ran to the end, since only that path sets confirmed to 1.
    return confirmed == 1;
}
