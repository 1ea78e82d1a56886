/*
 * Runs the program's main window. The constructor builds the popup menu's actions from a table,
 * the four side buttons and two single-shot precise timers: one re-armed every minute for the
 * chime, one for the task scheduler. FormCreate then adds the local clock, the extra clocks, the
 * desktop layer and the tray icon; desktop_ exists only from then on, and the handlers that use it
 * need it. Settings arrive as an owned Option; actions change it and call Changed so the
 * ConfigSaver writes it. A close only sends the window to the background unless quitFlag_ is set;
 * FinalClose then releases everything once, in a fixed order.
 */
#include "app/TForm1.h"

#include "app/AppPaths.h"
#include "app/ConfigSaver.h"
#include "app/Desktop.h"
#include "app/InstanceLock.h"
#include "app/Option.h"
#include "app/ProductLinks.h"
#include "app/WindowLook.h"
#include "clock/TFormworldTimeList.h"
#include "clock/TFrameClock.h"
#include "clock/TimeDatabase.h"
#include "clock/ZoneClock.h"
#include "platform/Platform.h"
#include "settings/TForm2.h"
#include "settings/TFormaboutUs.h"
#include "speech/SpeakTime.h"
#include "speech/TalkThread.h"
#include "stopwatch/StopWatchWindows.h"
#include "tasks/AddReminder.h"
#include "tasks/Scheduler.h"
#include "tasks/TForm4.h"
#include "tasks/TFormMissed.h"
#include "tasks/TFormQuickAdd.h"
#include "tasks/TForm_waring.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QThread>
#include <QTime>
#include <QTimeZone>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

namespace {
// Set by the constructor and cleared by the destructor; mainForm() hands it out.
TForm1* g_mainForm = nullptr;

// The fixed client height LayoutExtraClocks gives the window, whatever the clock count.
constexpr int kClientHeight = 183;
constexpr int kButtonColumn = 60; // room right of the last clock for the buttons

// One popup menu entry: object name, UTF-8 caption and the artIcon picture name.
struct ActionEntry {
    const char* name;
    const char* caption;
    const char* icon;
};
// In popup menu order; a null name is a separator.
const ActionEntry kActions[] = {
    {"Action_talktime", "报时", "talktime"},
    {nullptr, nullptr, nullptr},
    {"Action_mainform", "显示/隐藏主界面", "mainform"},
    {"Action_task", "定时任务", "task"},
    {"Action_newreminder", "新建提醒…", "task"},
    {"Action_settings", "设置", "settings"},
    {nullptr, nullptr, nullptr},
    {"Action_stopwatch", "秒表", "stopwatch"},
    {"Action_stopwatch_countdown", "倒计时秒表", "countdown"},
    {"Action_worldtimelist", "世界主要城市时间", "worldtime"},
    {nullptr, nullptr, nullptr},
    {"Action_top", "最顶层显示", "top"},
    {"Action_trans", "透明显示", "trans"},
    {nullptr, nullptr, nullptr},
    {"Action_QQ", "QQ交流", "qq"},
    {"Action_wangwang", "旺旺交流", "wangwang"},
    {"Action_web", "访问官网", "web"},
    {"Action_about", "关于", "about"},
    {nullptr, nullptr, nullptr},
    {"Action_quit", "退出程序", "quit"},
};

// One side button: object name, UTF-8 tooltip, artIcon picture and its top edge in pixels.
struct ButtonEntry {
    const char* name;
    const char* tip;
    const char* icon;
    int y;
};
// Buttons are 41 pixels high, so these tops leave gaps of 3 to 4 pixels between them.
const ButtonEntry kButtons[] = {
    {"SpeedButton4", "主菜单", "button_menu", 0},
    {"SpeedButton2", "定时任务", "button_task", 44},
    {"SpeedButton3", "世界各地时间", "button_world", 89},
    {"SpeedButton1", "设置", "button_settings", 134},
};

} // namespace

// Null before the first form is built and after it is destroyed.
TForm1* mainForm() {
    return g_mainForm;
}

TForm1::TForm1(std::unique_ptr<Option> settings, std::unique_ptr<InstanceLock> lock,
               QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      settings_(std::move(settings)), lock_(std::move(lock)) {
    // Set first, so code reached from the rest of the constructor already finds this window
    // through mainForm().
    g_mainForm = this;
    // Publishes the settings to option(), which the task callbacks read; FinalClose withdraws them
    // again.
    setOption(settings_.get());
    // Parented to the window but deleted explicitly in FinalClose, after its last save.
    saver_ = new ConfigSaver(*settings_, this);
    setObjectName(QStringLiteral("Form1"));
    applyWindowLook(*this);

    // Due once a minute, just after it turns: the chime speaks only as a minute begins.
    Timer_clock = new QTimer(this);
    Timer_clock->setObjectName(QStringLiteral("Timer_clock"));
    // Single-shot: each timeout re-arms it with a delay measured afresh, so lateness does not pile
    // up from minute to minute.
    Timer_clock->setSingleShot(true);
    Timer_clock->setTimerType(Qt::PreciseTimer);
    connect(Timer_clock, &QTimer::timeout, this, &TForm1::Timer_clockTimer);

    // Every 30 s, on the :00 and :30 seconds of the wall clock.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    // A coarse timer this long is rounded to whole seconds and could wake just before the
    // minute a task is set for.
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    // The monotonic clock starts before the first Check, so later checks can compare wall time
    // against elapsed time.
    monotonic_.start();
    jumpCheck_.Check(QDateTime::currentDateTime(), monotonic_.elapsed()); // from the start on
    wallClockAlarm_ = new WallClockAlarm(this);
    // The tick comes at once, unless a dialog holds the scheduler still.
    connect(wallClockAlarm_, &WallClockAlarm::changed, this, [this] {
        // Timer1Timer stops and re-arms Timer1 itself; the chime timer is realigned to the changed
        // wall clock as well.
        if (Timer1->isActive())
            Timer1Timer();
        updateChimeTimer();
    });
    // Arms the first scheduler tick.
    startTaskTimer();

    // Actions come first: createButtons connects buttons to action() results, which would be null
    // before this.
    createActions();
    createButtons();
}

// FinalClose returns at once if a quit already ran it, so the destructor never releases anything
// twice.
TForm1::~TForm1() {
    FinalClose();
    // Cleared only when it still points here, so a later form is not forgotten.
    if (g_mainForm == this)
        g_mainForm = nullptr;
}

// Looks the action up by object name among ActionList1's direct children; an unknown name gives
// null.
QAction* TForm1::action(const char* name) const {
    return ActionList1->findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

void TForm1::createActions() {
    // A bare QObject holding the actions as children, so action() searches only them.
    ActionList1 = new QObject(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The table order is the menu order; entries without a name become separators.
    for (const ActionEntry& entry : kActions) {
        if (!entry.name) {
            PopupMenu1->addSeparator();
            continue;
        }
        auto* act = new QAction(artIcon(entry.icon), QString::fromUtf8(entry.caption), ActionList1);
        act->setObjectName(QLatin1String(entry.name));
        PopupMenu1->addAction(act);
    }
    // Checkable, so the top and transparency handlers can read the new state with isChecked.
    action("Action_top")->setCheckable(true);
    action("Action_trans")->setCheckable(true);

    connect(action("Action_talktime"), &QAction::triggered, this, &TForm1::Action_talktimeExecute);
    connect(action("Action_mainform"), &QAction::triggered, this, &TForm1::Action_mainformExecute);
    connect(action("Action_task"), &QAction::triggered, this, &TForm1::Action_taskExecute);
    connect(action("Action_newreminder"), &QAction::triggered, this,
            &TForm1::Action_newreminderExecute);
    connect(action("Action_settings"), &QAction::triggered, this, &TForm1::Action_settingsExecute);
    connect(action("Action_top"), &QAction::triggered, this, &TForm1::Action_topExecute);
    connect(action("Action_trans"), &QAction::triggered, this, &TForm1::Action_transExecute);
    connect(action("Action_quit"), &QAction::triggered, this, &TForm1::Action_quitExecute);
    connect(action("Action_about"), &QAction::triggered, this, &TForm1::Action_aboutExecute);
    connect(action("Action_worldtimelist"), &QAction::triggered, this,
            [this] { OpenWorldTimeList(this); });
    connect(action("Action_stopwatch"), &QAction::triggered, this, [] { OpenStopwatchWindow(); });
    connect(action("Action_stopwatch_countdown"), &QAction::triggered, this,
            [] { OpenCountdownWindow(); });
    connect(action("Action_web"), &QAction::triggered, this,
            [] { openProductPage(ProductPage::WebSite); });
    connect(action("Action_QQ"), &QAction::triggered, this,
            [] { openProductPage(ProductPage::QQ); });
    connect(action("Action_wangwang"), &QAction::triggered, this,
            [] { openProductPage(ProductPage::Wangwang); });
}

// Every button is placed at x = 0; LayoutExtraClocks later moves them to the window's right edge.
void TForm1::createButtons() {
    for (const ButtonEntry& entry : kButtons) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(entry.name));
        button->setAutoRaise(true);
        button->setToolTip(QString::fromUtf8(entry.tip));
        button->setIcon(artIcon(entry.icon));
        button->setIconSize(QSize(32, 32));
        button->setGeometry(0, entry.y, 43, 41);
    }
    auto button = [this](const char* name) {
        return findChild<QToolButton*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    };
    connect(button("SpeedButton4"), &QToolButton::clicked, this, &TForm1::SpeedButton4Click);
    // These buttons trigger the menu's actions, so both routes reach the same handler and its
    // password check.
    connect(button("SpeedButton2"), &QToolButton::clicked, action("Action_task"),
            &QAction::trigger);
    connect(button("SpeedButton3"), &QToolButton::clicked, action("Action_worldtimelist"),
            &QAction::trigger);
    connect(button("SpeedButton1"), &QToolButton::clicked, action("Action_settings"),
            &QAction::trigger);
}

namespace {
// Builds the callbacks the scheduler uses to act on a task; a fresh set is made for each call.
TaskActions taskActions(QWidget* owner) {
    TaskActions actions;
    // Each reminder window is parented to owner.
    actions.openReminder = [owner](const _RecordStruct& task) {
        (new TForm_waring(owner, task))->show();
    };
    actions.shutdownComputer = [] { ShutdownComputer(); };
    // True only for an existing regular file, not a folder.
    actions.programExists = [](const QString& path) { return QFileInfo(path).isFile(); };
    actions.startProgram = [](const _RecordStruct& task) { StartTaskProgram(task); };
    // option() is null after the final close, so a task change reported then is dropped.
    actions.changed = [](bool firing) {
        if (Option* settings = option())
            settings->Changed(firing ? Option::Change::Firing : Option::Change::Confirmed);
    };
    return actions;
}

// The file's time says until when the program watched; its bytes stay as they are.
void markWatched(const QString& path) {
    QFile file(path);
    // Setting the time needs a writable open; if the open fails, the time is left as it was.
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
}
} // namespace

// Uses the running session's desktop layer.
void TForm1::FormCreate() {
    FormCreate(createPlatform());
}

void TForm1::FormCreate(std::unique_ptr<Platform> platform) {
    // Read before anything else: the file's time is where the search for missed tasks starts, and
    // a save later in startup would move it.
    const QDateTime lastWatched = QFileInfo(settings_->configPath()).lastModified();
    FrameClock_local = new TFrameClock(this);
    FrameClock_local->setObjectName(QStringLiteral("FrameClock_local"));
    FrameClock_local->move(0, 0);
    FrameClock_local->show();

    OpenSpeechEngine(DataFolder());
    // Recorded so that FinalClose closes the engine only when it was opened; the destructor can
    // run without FormCreate.
    engineOpen_ = true;

    desktop_ =
        std::make_unique<DesktopIntegration>(*this, *settings_, *PopupMenu1, std::move(platform));
    desktop_->InstallBossKeyHook();
    // A boss-key problem is only written to stderr; startup goes on.
    if (const QString problem = desktop_->bossKeyProblemMessage(); !problem.isEmpty())
        std::fputs(qPrintable(problem + QLatin1Char('\n')), stderr);
    // The startup phase is set while the window may be hidden and the local clock started, and
    // cleared afterwards.
    desktop_->setStartupPhase(true);
    if (settings_->hiddenStart == 1)
        desktop_->HideMainWindow();

    FrameClock_local->SetupLocalClock(settings_->localClock);
    FrameClock_local->StartClock();
    desktop_->setStartupPhase(false);

    // Runs a chime tick now and arms the timer for the next minute when the chime is on.
    updateChimeTimer();
    // After the local clock is set up, because the layout takes that frame's width.
    LayoutExtraClocks();
    if (settings_->startAnnounce == 1)
        SpeakTime(QTime::currentTime().toString(QStringLiteral("hhmmss")), 2);

    desktop_->AddTrayIcon();
    // Any nonzero topmost value checks the item, but transparency is applied below only when the
    // value is exactly 1.
    action("Action_top")->setChecked(settings_->topmost != 0);
    action("Action_trans")->setChecked(settings_->transparency != 0);
    desktop_->ApplyTopmost();
    if (settings_->transparency == 1)
        desktop_->ApplyTransparency();
    setWindowTitle(settings_->programTitle);

    // First shown centred on the desktop.
    centreOnScreen(*this);

    // Listed once: afterwards config.bin's time says they were seen.
    if (lookForMissedTasks(lastWatched, QDateTime::currentDateTime()))
        markWatched(settings_->configPath());
}

// Every extra clock is sized as wide as the local one: with w = 140 and two extra clocks the
// window is 3 × 140 + 60 = 480 wide and the buttons sit at x = 436.
void TForm1::LayoutExtraClocks() {
    const int w = FrameClock_local ? FrameClock_local->width() : 140;
    const int n = static_cast<int>(settings_->extraClocks.size());
    setFixedSize(n * w + w + kButtonColumn, kClientHeight);
    // The buttons keep their heights and move to 44 pixels from the right edge.
    for (QToolButton* b : findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
        b->move(width() - 44, b->y());

    // Only the pointers are dropped; the old frames must already be freed, as
    // Action_settingsExecute does with FreeExtraClocks first.
    extraFrames_.clear();
    // One open of the city database serves every clock's zone.
    TimeDatabase cities;
    // The database is opened only when some clock needs a zone.
    if (n > 0)
        cities.Open();
    int x = w;
    for (int i = 0; i < n; ++i) {
        auto* frame = new TFrameClock(this);
        frame->setObjectName(QStringLiteral("pClockFrame%1").arg(i));
        frame->move(x, 0);
        frame->show();
        extraFrames_.push_back(frame);
        // extraClocks holds pointers; the index is within size(), so the dereference is in range.
        const ClockRecord& clock = *settings_->extraClocks[static_cast<size_t>(i)];
        frame->SetupClock(clock, ClockZone(clock, cities));
        frame->StartClock();
        // Frames are laid out by each one's actual width, although the window size assumed w for
        // all.
        x += frame->width();
    }
}

void TForm1::FreeExtraClocks() {
    // Deleting a child frame also removes it from the window.
    for (TFrameClock* frame : extraFrames_)
        delete frame;
    extraFrames_.clear();
}

void TForm1::updateChimeTimer() {
    // Started inside the hour's first minute, it still speaks then, once.
    if (settings_->chimeMode > 0)
        Timer_clockTimer();
    else
        Timer_clock->stop();
}

// Quiet hours are read from reservedWord1. A zero from chime_.tick means silence; any other value
// is passed on to SpeakTime.
void TForm1::ChimeTick(const QTime& now) {
    const QuietHours quiet = QuietHours::fromWord(settings_->reservedWord1);
    if (const int bell = chime_.tick(settings_->chimeMode, now, quiet))
        SpeakTime(now.toString(QStringLiteral("hhmmss")), bell);
}

void TForm1::Timer_clockTimer() {
    // Stopped first, because the handler is also called directly from updateChimeTimer.
    Timer_clock->stop();
    ChimeTick(QTime::currentTime());
    // Speaking may have taken a while: measured afresh.
    Timer_clock->start(Chime::msUntilNextMinute(QTime::currentTime()));
}

void TForm1::startTaskTimer() {
    // The delay comes from msUntilNextTick for the current time.
    Timer1->start(msUntilNextTick(QTime::currentTime()));
}

bool TForm1::lookForMissedTasks(const QDateTime& since, const QDateTime& now) {
    // True when ShowMissedTasks returned a window; each task chosen there runs late with a fresh
    // set of callbacks.
    const bool listed =
        ShowMissedTasks(this, settings_->tasks, since, now, [this](const _RecordStruct& task) {
            RunTaskLate(task, taskActions(this));
        }) != nullptr;
    // Listing moves the missed lunar yearly tasks to their next day.
    if (listed)
        settings_->Changed();
    return listed;
}

void TForm1::Timer1Timer() {
    Timer1->stop();
    const QDateTime now = QDateTime::currentDateTime();
    // A clock jump is handled before the normal tick, so tasks skipped during sleep or a clock
    // change are listed first.
    if (const std::optional<QDateTime> from = jumpCheck_.Check(now, monotonic_.elapsed()))
        lookForMissedTasks(*from, now);
    // A true result ends the program, and the timer is not armed again.
    if (RunSchedulerTick(settings_->tasks, now, taskActions(this))) {
        QuitProgram();
        return;
    }
    startTaskTimer();
}

void TForm1::SpeedButton4Click() {
    // The menu opens at the mouse pointer.
    PopupMenu1->popup(QCursor::pos());
}

void TForm1::Action_talktimeExecute() {
    SpeakTime(QTime::currentTime().toString(QStringLiteral("hhmmss")), 2);
}

void TForm1::Action_mainformExecute() {
    desktop_->ToggleMainWindow();
}

void TForm1::Action_taskExecute() {
    // No scheduler tick runs while the task list is open; the wall-clock handler also sees the
    // stopped timer and waits.
    Timer1->stop();
    if (desktop_->PasswordGate())
        OpenTaskList(this);
    // The program may have been ended while the list was open.
    if (!finalClosed_)
        startTaskTimer();
}

// The quit state is checked both before and after the password prompt, since the program can end
// while the prompt is open. An open prompt is refused rather than stacked on.
ReminderAnswer TForm1::RemindOnRequest(const QString& sentence) {
    if (finalClosed_)
        return failedAnswer(QStringLiteral("Tikko定时提醒正在退出，提醒没有添加。"));
    if (settings_->promptOpen != 0)
        return failedAnswer(QStringLiteral("密码窗口正开着：请先关掉它，再添加提醒。"));
    if (!desktop_->PasswordGate())
        return failedAnswer(QStringLiteral("密码不对，提醒没有添加。"));
    if (finalClosed_)
        return failedAnswer(QStringLiteral("Tikko定时提醒正在退出，提醒没有添加。"));
    // Read after the password, at the moment it is added.
    const ReminderAnswer answer = addReminder(
        settings_->tasks, sentence, QDateTime::currentDateTime(), QTimeZone::systemTimeZone());
    // Only an added reminder marks the settings as changed.
    if (answer.outcome == ReminderAnswer::Added)
        settings_->Changed();
    return answer;
}

void TForm1::Action_newreminderExecute() {
    // One window: asking again brings it forward.
    if (!quickAdd_) {
        if (!desktop_->PasswordGate() || finalClosed_)
            return;
        quickAdd_ = new TFormQuickAdd(this);
        quickAdd_->show();
    }
    quickAdd_->raise();
    quickAdd_->activateWindow();
    quickAdd_->Edit_quickAdd->setFocus();
}

void TForm1::Action_settingsExecute() {
    Timer1->stop();
    // Both the password and a saved dialog are needed before the clocks are rebuilt.
    const bool saved = desktop_->PasswordGate() && OpenSettingsDialog(this);
    // A quit from the tray while the dialog was open has released everything already.
    if (finalClosed_)
        return;
    if (saved) {
        // Extra clocks are freed before the new layout, because LayoutExtraClocks only forgets the
        // old pointers.
        FrameClock_local->SetupLocalClock(settings_->localClock);
        FreeExtraClocks();
        LayoutExtraClocks();
        updateChimeTimer();
    }
    startTaskTimer();
}

void TForm1::Action_topExecute() {
    // Stores 1 or 0 from the check mark, marks the settings changed, then applies it.
    settings_->topmost = action("Action_top")->isChecked() ? 1 : 0;
    settings_->Changed();
    desktop_->ApplyTopmost();
}

void TForm1::Action_transExecute() {
    settings_->transparency = action("Action_trans")->isChecked() ? 1 : 0;
    settings_->Changed();
    desktop_->ApplyTransparency();
}

void TForm1::Action_aboutExecute() {
    // Parented to the main window and shown modally.
    auto* about = new TFormaboutUs(this);
    about->exec();
}

void TForm1::Action_quitExecute() {
    if (desktop_->PasswordGate())
        QuitProgram();
}

void TForm1::QuitProgram() {
    // Set before close(), so FormClose accepts the close instead of sending the window to the
    // background.
    quitFlag_ = 1;
    close();
}

void TForm1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // desktop_ is null before FormCreate and is left alone after the final close.
    if (event->type() == QEvent::WindowStateChange && desktop_ && !finalClosed_)
        desktop_->WindowStateChanged();
}

void TForm1::closeEvent(QCloseEvent* event) {
    FormClose(event);
}

void TForm1::FormClose(QCloseEvent* event) {
    // Without the quit flag the close is ignored, so the window stays alive in the background.
    if (quitFlag_ == 0) {
        if (desktop_)
            desktop_->CloseToBackground();
        else
            hide();
        event->ignore();
        return;
    }
    FinalClose();
    event->accept();
    // Straight out of the loop: open reminder windows must not be asked whether to close.
    // Without a running loop (a window driven by tests) there is nothing to leave, and an
    // exit would end every later modal loop at once.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void TForm1::FinalClose() {
    // Runs once, whichever way the program ends.
    if (finalClosed_)
        return;
    finalClosed_ = true;
    // Timers stop first, so no tick reaches clocks or settings that are about to be freed.
    Timer_clock->stop();
    Timer1->stop();
    FreeExtraClocks();
    delete FrameClock_local;
    FrameClock_local = nullptr;
    if (desktop_)
        desktop_->RemoveBossKeyHook();
    if (engineOpen_)
        CloseSpeechEngine();
    // option() goes null before the settings are destroyed, so callbacks that run later find
    // nothing instead of freed memory.
    setOption(nullptr);
    if (desktop_)
        desktop_->SettingsReleased();
    // The saver writes while the settings still exist; they are reset only after this.
    saver_->SaveAtEnd();
    settings_->saveOnExit = false; // the saver has written it
    delete saver_;
    saver_ = nullptr;
    settings_.reset();
    // The instance lock is released only after the save, so a new instance cannot start before the
    // configuration is written.
    lock_.reset();
    if (desktop_)
        desktop_->RemoveTrayIcon();
}
