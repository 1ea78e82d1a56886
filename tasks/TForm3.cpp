/*
 * Builds and runs the dialog that edits one task record. It sets what the task does (a sound, a
 * text, shutdown or an external program) and when it fires: at a clock time repeated daily,
 * weekly, on one date or yearly on a lunar date, or after a run length in minutes. The constructor
 * builds the controls, then FormCreate either leaves them at their defaults or copies task_ into
 * them. task_ is replaced only when the save button gathers every control into an EditorChoice and
 * passes it to confirmedTask. Every date the dialog takes as today comes from clock_.
 */
#include "tasks/TForm3.h"

#include "app/AppPaths.h"
#include "app/DateText.h"
#include "app/Option.h"
#include "app/WindowLook.h"
#include "calendar/ChineseCalendar.h"
#include "clock/ClockMath.h"
#include "speech/TalkThread.h"
#include "tasks/PlaySound.h"
#include "tasks/Scheduler.h"
#include "tasks/TCSpinEdit.h"
#include "tasks/TaskEditing.h"
#include "tasks/TaskWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeView>

namespace {
constexpr QSize kClientSize(581, 451);
constexpr int kRowHeight = 21;
constexpr int kLabelHeight = 16;
// Index 0 is Sunday. A weekday list's index is the weekday number stored in the task, as loadTask
// and SpeedButton2Click use it.
const QStringList kWeekdays = {QStringLiteral("星期日"), QStringLiteral("星期一"),
                               QStringLiteral("星期二"), QStringLiteral("星期三"),
                               QStringLiteral("星期四"), QStringLiteral("星期五"),
                               QStringLiteral("星期六")};
const QString kGivenDate = QStringLiteral("指定日期");
const QString kGivenWeekday = QStringLiteral("指定星期");
const QString kLunarDate = QStringLiteral("农历日期");
const QString kLunarOutOfRange = QStringLiteral("农历日期超出了日历的范围。");

QLabel* label(QWidget* parent, const char* name, int x, int y, const QString& text,
              int width = 80) {
    return placed(new QLabel(text, parent), name, QRect(x, y, width, kLabelHeight));
}

// An empty item list leaves no current item (-1). The sound list and the lunar month list are
// filled later.
QComboBox* list(QWidget* parent, const char* name, int x, int y, int width,
                const QStringList& items) {
    auto* box = placed(new QComboBox(parent), name, QRect(x, y, width, kRowHeight));
    box->addItems(items);
    box->setCurrentIndex(items.isEmpty() ? -1 : 0);
    return box;
}

QPushButton* button(QWidget* parent, const char* name, const QRect& place, const QString& text) {
    auto* b = placed(new QPushButton(text, parent), name, place);
    // Enter in an edit must not press a button the user did not mean.
    b->setAutoDefault(false);
    return b;
}

QDateEdit* datePicker(QWidget* parent, const char* name, int x, int y, const QDate& today) {
    auto* picker = placed(new QDateEdit(today, parent), name, QRect(x, y, 131, kRowHeight));
    // A two-digit year would be read back in the wrong century when the user types it.
    QString format = shortDateFormat();
    // A format such as "yy/M/d" becomes "yyyy/M/d". A format that already holds yyyy is left
    // alone, because replacing inside it would give eight y's.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    picker->setDisplayFormat(format);
    picker->setCalendarPopup(true);
    // Starts hidden; ShowPeriodControls shows it only for the on-a-date repeat.
    picker->hide();
    return picker;
}

// Red text at a fixed 12-pixel size, used under each timing group for the line that explains the
// chosen settings.
QLabel* helpLabel(QWidget* parent, const char* name, int x, int y) {
    QLabel* help = label(parent, name, x, y, QString(), 443);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    help->setFont(font);
    setTextColour(help, Qt::red);
    return help;
}

// Out-of-range values from a damaged record leave the list's choice as it was.
void chooseIndex(QComboBox* box, int index) {
    if (index >= 0 && index < box->count())
        box->setCurrentIndex(index);
}

// Without loaded options, sounds are looked for in media/ under the home folder.
QString mediaFolder() {
    return option() ? option()->mediaFolder : HomeFolder() + QStringLiteral("media/");
}

QString askForFile(QWidget* parent, const QString& caption, const QString& folder,
                   const QString& filter) {
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Qt's own column widths cut the size and date short; the name takes what is left.
    if (auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = files->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    // Returns the chosen file's path, or an empty string when the user cancels or nothing is
    // selected.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}
} // namespace

// Both browse buttons ask for files through this one function object. It is kept for the life of
// the program and returned by reference, so it can be replaced.
FileChooser& taskFileChooser() {
    static FileChooser chooser = askForFile;
    return chooser;
}

TForm3::TForm3(QWidget* owner, const _RecordStruct& task, int mode, int& confirmed, Clock clock)
    : QDialog(owner), task_(task), confirmed_(confirmed), mode_(mode), clock_(std::move(clock)) {
    // Set to 0 first, so that every way of closing except the save button leaves it at 0.
    confirmed_ = 0;
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("任务设定"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    applyDialogStyle(*this, kClientSize);
    centreOnOwner(*this, owner);
    // The groups must exist before FormCreate reads and fills their controls. createLunarControls,
    // called inside createClockTimeGroup, also needs GroupBox1 and clock_ to be ready.
    createUpperControls();
    createClockTimeGroup();
    createRunTimeGroup();
    createButtons();
    Label_ts->clear();
    Label_help2->clear();
    Label_help1->clear();
    FormCreate();
}

TForm3::~TForm3() = default;

void TForm3::createUpperControls() {
    Label7 = label(this, "Label7", 48, 38, QStringLiteral("任务类型"));
    ComboBox1 = list(this, "ComboBox1", 127, 31, 146,
                     {QStringLiteral("声音提醒"), QStringLiteral("文字提醒"),
                      QStringLiteral("关机"), QStringLiteral("启动外部程序")});
    Label_waring = label(this, "Label_waring", 49, 71, QString(), 76);
    ComboBox_warningsoundliast = list(this, "ComboBox_warningsoundliast", 127, 67, 305, {});
    BitBtn__capImagePlaySound_Brow_move = button(this, "BitBtn__capImagePlaySound_Brow_move",
                                                 QRect(433, 65, 68, 25), QStringLiteral("浏览..."));
    BitBtn_warning_play = button(this, "BitBtn_warning_play", QRect(507, 65, 23, 25), QString());
    Edit_warning = placed(new QLineEdit(this), "Edit_warning", QRect(127, 67, 374, kRowHeight));
    Edit_warning->setMaxLength(kRemindTextUnits);
    CheckBox_soundword = placed(new QCheckBox(this), "CheckBox_soundword", QRect(433, 96, 17, 17));
    Label_soundword = label(this, "Label_soundword", 453, 96, QStringLiteral("语音朗读"));
    Edit_exce = placed(new QLineEdit(this), "Edit_exce", QRect(127, 67, 305, kRowHeight));
    Edit_exce->setReadOnly(true);
    Edit_exce->setMaxLength(kProgramPathUnits);
    BitBtn_selectExce =
        button(this, "BitBtn_selectExce", QRect(433, 65, 68, 25), QStringLiteral("浏览..."));
    BitBtn_exce = button(this, "BitBtn_exce", QRect(507, 66, 23, 25), QString());
    for (QPushButton* test : {BitBtn_warning_play, BitBtn_exce})
        test->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    BitBtn_warning_play->setToolTip(QStringLiteral("试听"));
    BitBtn_exce->setToolTip(QStringLiteral("试运行"));
    Label19_capImageShellExecute_move =
        label(this, "Label19_capImageShellExecute_move", 131, 97, QStringLiteral("运行方式："), 66);
    RunMode_capImageShellExecute_move =
        list(this, "RunMode_capImageShellExecute_move", 198, 92, 75,
             {QStringLiteral("常规窗口"), QStringLiteral("最小化"), QStringLiteral("最大化")});
    Label_param_ShellExecute =
        label(this, "Label_param_ShellExecute", 279, 97, QStringLiteral("程序参数："), 56);
    param_ShellExecute =
        placed(new QLineEdit(this), "param_ShellExecute", QRect(335, 92, 166, kRowHeight));
    param_ShellExecute->setMaxLength(kProgramArgsUnits);

    connect(ComboBox1, &QComboBox::activated, this, &TForm3::ComboBox1CloseUp);
    connect(BitBtn_warning_play, &QPushButton::clicked, this, &TForm3::BitBtn_warning_playClick);
    connect(BitBtn__capImagePlaySound_Brow_move, &QPushButton::clicked, this,
            &TForm3::BitBtn__capImagePlaySound_Brow_moveClick);
    connect(BitBtn_selectExce, &QPushButton::clicked, this, &TForm3::BitBtn_selectExceClick);
    connect(BitBtn_exce, &QPushButton::clicked, this, &TForm3::BitBtn_exceClick);
}

void TForm3::createClockTimeGroup() {
    GroupBox1 = placed(new QGroupBox(QStringLiteral("     定时设置"), this), "GroupBox1",
                       QRect(48, 132, 481, 112));
    Label10 = label(GroupBox1, "Label10", 22, 32, QStringLiteral("周期"));
    ComboBox2 = list(GroupBox1, "ComboBox2", 79, 28, 146,
                     {QStringLiteral("每天"), QStringLiteral("每周"), QStringLiteral("指定"),
                      QStringLiteral("每年农历")});
    Label4 = label(GroupBox1, "Label4", 259, 32, kGivenDate, 60);
    Label4->hide();
    ComboBox3 = list(GroupBox1, "ComboBox3", 321, 28, 131, kWeekdays);
    ComboBox3->hide();
    DateTimePicker3 = datePicker(GroupBox1, "DateTimePicker3", 322, 28, clock_().date());
    createLunarControls();
    Label5 = label(GroupBox1, "Label5", 20, 57, QStringLiteral("设定时间"));
    // A new task starts at 09:30.
    DateTimePicker2 = placed(new QTimeEdit(QTime(9, 30), GroupBox1), "DateTimePicker2",
                             QRect(79, 55, 146, kRowHeight));
    DateTimePicker2->setDisplayFormat(QStringLiteral("HH:mm"));
    setTextColour(DateTimePicker2, Qt::red);
    Label8 = label(GroupBox1, "Label8", 259, 57, QStringLiteral("如果超过"), 60);
    // Minutes past the set time after which the task is dropped: 1 to 5000, 5 by default.
    CSpinEdit2 =
        placed(new TCSpinEdit(GroupBox1, 1, 5000, 5), "CSpinEdit2", QRect(321, 54, 51, kRowHeight));
    Label6 = label(GroupBox1, "Label6", 378, 57, QStringLiteral("分钟任务作废"), 90);
    Label_help1 = helpLabel(GroupBox1, "Label_help1", 22, 88);
    // On the group's caption line, outside the group so that it stays usable when the group
    // is disabled.
    RadioButton1 = placed(new QRadioButton(this), "RadioButton1", QRect(52, 131, 16, 16));
    RadioButton1->setChecked(true);

    connect(ComboBox2, &QComboBox::activated, this, &TForm3::ComboBox2CloseUp);
    connect(RadioButton1, &QRadioButton::clicked, this, &TForm3::RadioButton1Click);
    // The next lunar day depends on whether today's window is still to come.
    connect(DateTimePicker2, &QTimeEdit::timeChanged, this, &TForm3::showClockHelp);
    connect(CSpinEdit2, &QSpinBox::valueChanged, this, &TForm3::showClockHelp);
}

void TForm3::createLunarControls() {
    // fillLunarMonths fills the months. The days are the 30 lunar day names, with index 0 as day
    // 1.
    ComboBox_lunarMonth = list(GroupBox1, "ComboBox_lunarMonth", 321, 28, 72, {});
    QStringList days;
    for (int day = 1; day <= 30; ++day)
        days << ChineseCalendar::dayName(day);
    ComboBox_lunarDay = list(GroupBox1, "ComboBox_lunarDay", 396, 28, 56, days);
    ComboBox_lunarDay->setMaxVisibleItems(15);
    ComboBox_lunarMonth->setMaxVisibleItems(14);
    ComboBox_lunarMonth->setAccessibleName(QStringLiteral("农历月"));
    ComboBox_lunarDay->setAccessibleName(QStringLiteral("农历日"));
    ComboBox_lunarMonth->hide();
    ComboBox_lunarDay->hide();
    fillLunarMonths(std::nullopt);
    for (QComboBox* box : {ComboBox_lunarMonth, ComboBox_lunarDay})
        connect(box, &QComboBox::currentIndexChanged, this, &TForm3::showClockHelp);
}

// Lists the months lunarMonthChoices offers for today and the held repeat. Each item's data is
// month*2, plus 1 for a leap month, so leap month 4 is 9 and plain month 4 is 8.
void TForm3::fillLunarMonths(const std::optional<LunarRepeat>& held) {
    const QDate today = clock_().date();
    ComboBox_lunarMonth->clear();
    for (const LunarRepeat& m : lunarMonthChoices(today, held))
        ComboBox_lunarMonth->addItem(ChineseCalendar::monthName(m.month, m.leap),
                                     m.month * 2 + (m.leap ? 1 : 0));
    // A new choice starts from today's lunar date.
    const std::optional<LunarDate> now = ChineseCalendar::toLunar(today);
    // Shows the held month and day, or else today's lunar date, or else a default LunarRepeat. A
    // month missing from the list falls back to the first item, because max(0, -1) gives 0.
    const LunarRepeat shown = held  ? *held
                              : now ? LunarRepeat{now->month, now->day, now->leap}
                                    : LunarRepeat{};
    ComboBox_lunarMonth->setCurrentIndex(
        std::max(0, ComboBox_lunarMonth->findData(shown.month * 2 + (shown.leap ? 1 : 0))));
    ComboBox_lunarDay->setCurrentIndex(shown.day - 1);
}

// Decodes the item data back: 9 gives month 4, leap. The day is the list index plus 1. Returns
// nothing unless the yearly lunar repeat is chosen and both lists have a choice.
std::optional<LunarRepeat> TForm3::chosenLunar() const {
    if (ComboBox2->currentIndex() != kLunarYearly || ComboBox_lunarMonth->currentIndex() < 0 ||
        ComboBox_lunarDay->currentIndex() < 0)
        return std::nullopt;
    const int month = ComboBox_lunarMonth->currentData().toInt();
    return LunarRepeat{month / 2, ComboBox_lunarDay->currentIndex() + 1, month % 2 == 1};
}

// Outside the lunar repeat, the group's fixed help text is shown. Inside it, the help shows the
// next lunar day firstLunarOccurrence finds from the set time, the grace minutes and now, or the
// out-of-range note when it finds none.
void TForm3::showClockHelp() {
    const std::optional<LunarRepeat> lunar = chosenLunar();
    if (!lunar) {
        Label_help1->setText(clockTimeHelp());
        return;
    }
    const QDate next =
        firstLunarOccurrence(*lunar, DateTimePicker2->time(), CSpinEdit2->value(), clock_());
    Label_help1->setText(next.isValid() ? QStringLiteral("？下次提醒：") + DateDescription(next)
                                        : QStringLiteral("？") + kLunarOutOfRange);
}

void TForm3::createRunTimeGroup() {
    GroupBox2 = placed(new QGroupBox(QStringLiteral("     定长设置"), this), "GroupBox2",
                       QRect(48, 256, 481, 112));
    Label9 = label(GroupBox2, "Label9", 22, 32, QStringLiteral("周期"));
    ComboBox4 = list(GroupBox2, "ComboBox4", 79, 28, 146,
                     {QStringLiteral("每天"), QStringLiteral("每周"), kGivenDate,
                      QStringLiteral("从现在开始累积计时")});
    Label1 = label(GroupBox2, "Label1", 259, 31, kGivenDate, 60);
    Label1->hide();
    ComboBox5 = list(GroupBox2, "ComboBox5", 321, 28, 131, kWeekdays);
    ComboBox5->hide();
    DateTimePicker4 = datePicker(GroupBox2, "DateTimePicker4", 321, 28, clock_().date());
    Label2 = label(GroupBox2, "Label2", 22, 61, QStringLiteral("设定时长"));
    // Starts at 120 minutes under the one-day limit; setRunLimit may raise the limit later.
    CSpinEdit1 = placed(new TCSpinEdit(GroupBox2, 1, kDayRunMinutes, 120), "CSpinEdit1",
                        QRect(79, 56, 146, kRowHeight));
    Label3 = label(GroupBox2, "Label3", 230, 60, QStringLiteral("（分钟）"), 60);
    Label_ts = label(GroupBox2, "Label_ts", 293, 61, QString(), 112);
    setTextColour(Label_ts, Qt::red);
    Label_help2 = helpLabel(GroupBox2, "Label_help2", 22, 84);
    // Shares RadioButton1Click with the first radio button, which tells the two apart by sender().
    RadioButton2 = placed(new QRadioButton(this), "RadioButton2", QRect(52, 255, 16, 16));

    connect(ComboBox4, &QComboBox::activated, this, &TForm3::ComboBox4CloseUp);
    connect(RadioButton2, &QRadioButton::clicked, this, &TForm3::RadioButton1Click);
    connect(CSpinEdit1, &QSpinBox::valueChanged, this, &TForm3::CSpinEdit1Change);
}

void TForm3::createButtons() {
    // Flat tool buttons along the bottom: SpeedButton2 saves and SpeedButton1 closes without
    // saving.
    auto make = [this](const char* name, int x, const QString& text) {
        auto* b = placed(new QToolButton(this), name, QRect(x, 395, 106, 40));
        b->setText(text);
        b->setAutoRaise(true);
        return b;
    };
    SpeedButton1 = make("SpeedButton1", 305, QStringLiteral("取消保存"));
    SpeedButton2 = make("SpeedButton2", 424, QStringLiteral("确定保存"));
    giveCommandPicture(SpeedButton1);
    giveCommandPicture(SpeedButton2);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm3::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm3::SpeedButton2Click);
}

void TForm3::FormCreate() {
    FillSoundList();
    // A new task keeps the control defaults and the clock-time group. An existing task is copied
    // in from task_.
    if (mode_ == NewTask) {
        Edit_warning->clear();
        Edit_exce->clear();
        param_ShellExecute->clear();
        RadioButton1->setChecked(true);
        UpdateTimingGroups();
    } else {
        loadTask();
    }
    // Runs after either path, so the run length's limit and help text match the run repeat now
    // chosen.
    setRunLimit(ComboBox4->currentIndex());
    showClockHelp();
    ShowKindControls();
}

void TForm3::loadTask() {
    Edit_warning->setText(fieldText(task_.remindText));
    Edit_exce->setText(fieldText(task_.programPath));
    param_ShellExecute->setText(fieldText(task_.programArgs));
    chooseIndex(RunMode_capImageShellExecute_move, task_.runMode);
    CSpinEdit2->setValue(task_.graceMinutes);
    chooseIndex(ComboBox1, task_.taskType);
    // A saved sound missing from the list leaves the first sound selected, as FillSoundList set
    // it.
    chooseSound(fieldText(task_.soundName));
    // Only a stored 1 turns speech on.
    CheckBox_soundword->setChecked(task_.speak == 1);
    const std::optional<QDate> date = taskDate(task_);
    if (task_.triggerKind == TriggerClockTime) {
        RadioButton1->setChecked(true);
        chooseIndex(ComboBox2, task_.repeatKind);
        // Overrides the stored repeat kind when the record holds a lunar date. Such records are
        // saved with the on-a-date repeat, as SpeedButton2Click does.
        if (const std::optional<LunarRepeat> lunar = LunarRepeat::of(task_)) {
            ComboBox2->setCurrentIndex(kLunarYearly);
            fillLunarMonths(lunar);
        }
        chooseIndex(ComboBox3, task_.weekday);
        // A time not in hh:mm:ss form leaves the picker at 09:30.
        const QTime time =
            QTime::fromString(fieldText(task_.timeText).trimmed(), QStringLiteral("hh:mm:ss"));
        if (time.isValid())
            DateTimePicker2->setTime(time);
        if (date)
            DateTimePicker3->setDate(*date);
    } else if (task_.triggerKind == TriggerRunTime) {
        RadioButton2->setChecked(true);
        chooseIndex(ComboBox4, task_.repeatKind);
        // The limit is raised before setValue. With the one-day limit still in place, a longer
        // accumulated run would be clamped down by the spin box.
        CSpinEdit1->setMaxValue(task_.repeatKind == RepeatForever ? kForeverRunMinutes
                                                                  : kDayRunMinutes);
        chooseIndex(ComboBox5, task_.weekday);
        CSpinEdit1->setValue(task_.runMinutes);
        // The date stored for a task on one date is the one picked here.
        if (date)
            DateTimePicker4->setDate(*date);
    }
    UpdateTimingGroups();
    ShowPeriodControls();
}

// Only the accumulate-from-now repeat may go past one day. Lowering the limit pulls a larger value
// down at once.
void TForm3::setRunLimit(int repeatKind) {
    const bool acrossDays = repeatKind == RepeatForever;
    CSpinEdit1->setMaxValue(acrossDays ? kForeverRunMinutes : kDayRunMinutes);
    Label_help2->setText(acrossDays ? runTimeForeverHelp() : runTimeDayHelp());
}

// Lists the sound file names found in the media folder and selects the first.
void TForm3::FillSoundList() {
    ComboBox_warningsoundliast->clear();
    ComboBox_warningsoundliast->addItems(soundFileNames(mediaFolder()));
    if (ComboBox_warningsoundliast->count() > 0)
        ComboBox_warningsoundliast->setCurrentIndex(0);
}

// Returns whether the name was found; when it is not, the current choice stays.
bool TForm3::chooseSound(const QString& name) {
    QComboBox* sounds = ComboBox_warningsoundliast;
    // Names differing only in letter case are different files here: the exact one wins.
    int index = sounds->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index < 0)
        index = sounds->findText(name, Qt::MatchFixedString);
    if (index >= 0)
        sounds->setCurrentIndex(index);
    return index >= 0;
}

// Hides every kind-specific control, then shows those of the chosen kind. The play button serves
// both the sound kind and the text kind, and any other kind shows none of these controls.
void TForm3::ShowKindControls() {
    for (QWidget* w : std::initializer_list<QWidget*>{
             BitBtn_selectExce, Edit_exce, BitBtn_exce, param_ShellExecute,
             Label_param_ShellExecute, Label19_capImageShellExecute_move,
             RunMode_capImageShellExecute_move, CheckBox_soundword, Label_soundword, Label_waring,
             Edit_warning, ComboBox_warningsoundliast, BitBtn__capImagePlaySound_Brow_move,
             BitBtn_warning_play})
        w->hide();
    std::vector<QWidget*> shown;
    switch (ComboBox1->currentIndex()) {
    case TaskSound:
        Label_waring->setText(QStringLiteral("提醒声音"));
        shown = {Label_waring, ComboBox_warningsoundliast, BitBtn__capImagePlaySound_Brow_move,
                 BitBtn_warning_play};
        break;
    case TaskText:
        Label_waring->setText(QStringLiteral("提醒内容"));
        shown = {Label_waring, Edit_warning, BitBtn_warning_play, CheckBox_soundword,
                 Label_soundword};
        break;
    case TaskProgram:
        Label_waring->setText(QStringLiteral("外部程序"));
        shown = {Label_waring,
                 Edit_exce,
                 BitBtn_selectExce,
                 BitBtn_exce,
                 Label19_capImageShellExecute_move,
                 RunMode_capImageShellExecute_move,
                 Label_param_ShellExecute,
                 param_ShellExecute};
        break;
    default:
        break;
    }
    for (QWidget* w : shown)
        w->show();
}

void TForm3::ComboBox1CloseUp() {
    ShowKindControls();
}

// Each timing group shows only the input its repeat needs: a weekday list for weekly, a date for
// on-a-date, and, in the clock group, the two lunar lists for yearly lunar. The label beside them
// is renamed to match, and it is hidden for the other repeats.
void TForm3::ShowPeriodControls() {
    const int clock = ComboBox2->currentIndex();
    ComboBox3->setVisible(clock == RepeatWeekly);
    DateTimePicker3->setVisible(clock == RepeatOnDate);
    ComboBox_lunarMonth->setVisible(clock == kLunarYearly);
    ComboBox_lunarDay->setVisible(clock == kLunarYearly);
    Label4->setText(clock == RepeatOnDate   ? kGivenDate
                    : clock == kLunarYearly ? kLunarDate
                                            : kGivenWeekday);
    Label4->setVisible(clock == RepeatWeekly || clock == RepeatOnDate || clock == kLunarYearly);

    const int run = ComboBox4->currentIndex();
    ComboBox5->setVisible(run == RepeatWeekly);
    DateTimePicker4->setVisible(run == RepeatOnDate);
    Label1->setText(run == RepeatOnDate ? kGivenDate : kGivenWeekday);
    Label1->setVisible(run == RepeatWeekly || run == RepeatOnDate);
}

// activated fires even when the same item is picked again, so choosing the on-a-date repeat always
// resets the date to today.
void TForm3::ComboBox2CloseUp() {
    if (ComboBox2->currentIndex() == RepeatOnDate)
        DateTimePicker3->setDate(clock_().date());
    ShowPeriodControls();
    showClockHelp();
}

// Does the same as the clock group and also sets the run limit for the new repeat.
void TForm3::ComboBox4CloseUp() {
    if (ComboBox4->currentIndex() == RepeatOnDate)
        DateTimePicker4->setDate(clock_().date());
    ShowPeriodControls();
    setRunLimit(ComboBox4->currentIndex());
}

// Enables the inputs of the group whose radio button is checked and disables the other group's.
// The radio buttons are in neither list.
void TForm3::UpdateTimingGroups() {
    const bool clock = RadioButton1->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{GroupBox1, ComboBox2, Label4, DateTimePicker3, ComboBox3,
                                         ComboBox_lunarMonth, ComboBox_lunarDay, DateTimePicker2})
        w->setEnabled(clock);
    const bool run = RadioButton2->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{GroupBox2, ComboBox4, ComboBox5,
                                                      DateTimePicker4, Label1, CSpinEdit1})
        w->setEnabled(run);
}

// Connected to both radio buttons. The other button is set to the opposite of the clicked one,
// which keeps exactly one checked, and then the groups are enabled to match.
void TForm3::RadioButton1Click() {
    auto* clicked = qobject_cast<QRadioButton*>(sender());
    if (clicked) {
        QRadioButton* other = clicked == RadioButton1 ? RadioButton2 : RadioButton1;
        other->setChecked(!clicked->isChecked());
    }
    UpdateTimingGroups();
}

// Shows the run length in words beside the box on every change.
void TForm3::CSpinEdit1Change() {
    Label_ts->setText(runMinutesInWords(CSpinEdit1->value()));
}

// Trial for the sound and text kinds: a text that is not blank is spoken, and a sound is played by
// its list name.
void TForm3::BitBtn_warning_playClick() {
    switch (ComboBox1->currentIndex()) {
    case TaskText: {
        const QString text = Edit_warning->text().trimmed();
        if (!text.isEmpty())
            Speak(text, 2);
        break;
    }
    case TaskSound:
        PlaySoundFile(ComboBox_warningsoundliast->currentText());
        break;
    default:
        break;
    }
}

// A file already in the media folder is only selected. Any other file is first copied there under
// the same name, since the task stores only the list name. A name longer than the record field is
// refused before copying.
void TForm3::BitBtn__capImagePlaySound_Brow_moveClick() {
    const QString media = mediaFolder();
    const QString file = taskFileChooser()(this, QStringLiteral("选择提醒声音"), media,
                                           QStringLiteral("声音文件 (*.wav)"));
    if (file.isEmpty())
        return;
    const QFileInfo chosen(file);
    const QString name = chosen.fileName();
    if (sameFolder(chosen.absolutePath(), media)) {
        chooseSound(name);
        return;
    }
    if (name.size() > kSoundNameUnits) {
        // Stored cut, the name would point at another file or none.
        showMessage(QStringLiteral("文件名太长。"));
        return;
    }
    if (QString why; !copyFileIntoFolder(file, media, &why)) {
        showMessage(QStringLiteral("文件拷贝失败。\n文件：%1\n原因：%2")
                        .arg(QDir(media).filePath(name), why));
        return;
    }
    // A newly copied file is not yet in the list, so it is appended and selected.
    if (!chooseSound(name)) {
        ComboBox_warningsoundliast->addItem(name);
        ComboBox_warningsoundliast->setCurrentIndex(ComboBox_warningsoundliast->count() - 1);
    }
}

// Stores the absolute path. A path too long for the record field is refused.
void TForm3::BitBtn_selectExceClick() {
    const QString file =
        taskFileChooser()(this, QStringLiteral("选择外部程序"), QStringLiteral("/usr/bin"),
                          QStringLiteral("程序文件 (*)"));
    if (file.isEmpty())
        return;
    const QString path = QFileInfo(file).absoluteFilePath();
    if (path.size() > kProgramPathUnits) {
        showMessage(QStringLiteral("程序路径太长。"));
        return;
    }
    Edit_exce->setText(path);
}

// Runs the program as the form now describes it, through a throwaway record that holds only the
// path, arguments and run mode. Nothing happens unless the path names an existing file.
void TForm3::BitBtn_exceClick() {
    const QString path = Edit_exce->text();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    _RecordStruct probe;
    setFieldText(probe.programPath, path);
    setFieldText(probe.programArgs, param_ShellExecute->text());
    probe.runMode = RunMode_capImageShellExecute_move->currentIndex();
    StartTaskProgram(probe);
}

// Reads every control, including those of the group not chosen, and passes them all, with
// clockTime telling which group is chosen.
void TForm3::SpeedButton2Click() {
    EditorChoice c;
    c.taskType = ComboBox1->currentIndex();
    c.soundName = ComboBox_warningsoundliast->currentText();
    c.speak = CheckBox_soundword->isChecked();
    c.remindText = Edit_warning->text();
    c.programPath = Edit_exce->text();
    c.programArgs = param_ShellExecute->text();
    c.runMode = RunMode_capImageShellExecute_move->currentIndex();
    c.clockTime = RadioButton1->isChecked();
    c.lunar = chosenLunar();
    // A lunar choice is saved with the on-a-date repeat plus its lunar month and day; loadTask
    // recognises it again through LunarRepeat::of.
    c.clockRepeat = c.lunar ? RepeatOnDate : ComboBox2->currentIndex();
    c.clockWeekday = ComboBox3->currentIndex();
    c.setTime = DateTimePicker2->time();
    c.clockDate = DateTimePicker3->date();
    c.runRepeat = ComboBox4->currentIndex();
    c.runWeekday = ComboBox5->currentIndex();
    // checkedValue is the value shown, already within the current limit.
    c.runMinutes = CSpinEdit1->checkedValue();
    c.runDate = DateTimePicker4->date();
    c.graceMinutes = CSpinEdit2->checkedValue();
    const QDateTime now = clock_();
    // With no lunar day left, the task would be kept on the hidden date picker's day.
    if (c.clockTime && c.lunar &&
        !firstLunarOccurrence(*c.lunar, c.setTime, c.graceMinutes, now).isValid()) {
        showMessage(kLunarOutOfRange);
        return;
    }
    // One clock reading serves both the lunar check and the new record, so both use the same now.
    task_ = confirmedTask(task_, c, now);
    // Set only here, after task_ is replaced.
    confirmed_ = 1;
    accept();
}

// Closes without touching task_, leaving confirmed_ at 0.
void TForm3::SpeedButton1Click() {
    reject();
}

void TForm3::showMessage(const QString& text) {
    showTaskMessage(this, text);
}
