#pragma once
// The main window: the local clock and every extra clock side by side, a column of four
// buttons and the popup menu that reaches every function.

#include "app/Chime.h"
#include "tasks/WallClockWatch.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class ConfigSaver;
class DesktopIntegration;
struct ReminderAnswer;
class InstanceLock;
class Option;
class Platform;
class QMenu;
class QTimer;
class QToolButton;
class TFormQuickAdd;
class TFrameClock;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Takes over the settings object and the instance lock: both end with the final close.
    TForm1(std::unique_ptr<Option> settings, std::unique_ptr<InstanceLock> lock,
           QWidget* parent = nullptr);
    ~TForm1() override;

    void FormCreate();
    // The same with a desktop layer of the caller's instead of the running session's.
    void FormCreate(std::unique_ptr<Platform> platform);
    void LayoutExtraClocks();
    void FreeExtraClocks();

    // Ends the program the way the quit command does, without asking for the password:
    // for session end and termination signals.
    void QuitProgram();

    QMenu* popupMenu() const { return PopupMenu1; }
    QAction* action(const char* name) const;
    TFrameClock* localClockFrame() const { return FrameClock_local; }
    const std::vector<TFrameClock*>& extraClockFrames() const { return extraFrames_; }
    QTimer* chimeTimer() const { return Timer_clock; }
    bool finalCloseDone() const { return finalClosed_; }
    // The writer of config.bin, until the final close.
    ConfigSaver* configSaver() const { return saver_; }
    // From FormCreate on.
    bool hasDesktop() const { return desktop_ != nullptr; }
    DesktopIntegration& desktop() const { return *desktop_; }

    // A reminder in one sentence from outside (--remind): read now and added to the task
    // list, behind the password that guards the tasks.
    ReminderAnswer RemindOnRequest(const QString& sentence);

    // The chime's decision for one tick at the given time; speaks when it says so.
    void ChimeTick(const QTime& now);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormClose(QCloseEvent* event);
    void Timer_clockTimer();
    void Timer1Timer();
    void SpeedButton4Click();
    void Action_talktimeExecute();
    void Action_mainformExecute();
    void Action_taskExecute();
    void Action_newreminderExecute();
    void Action_settingsExecute();
    void Action_topExecute();
    void Action_transExecute();
    void Action_quitExecute();
    void Action_aboutExecute();
    void FinalClose();
    void createActions();
    void createButtons();
    void updateChimeTimer();
    void startTaskTimer();
    bool lookForMissedTasks(const QDateTime& since, const QDateTime& now);

    std::unique_ptr<Option> settings_;
    std::unique_ptr<InstanceLock> lock_;
    std::unique_ptr<DesktopIntegration> desktop_;
    ConfigSaver* saver_ = nullptr;
    uint8_t quitFlag_ = 0;
    bool finalClosed_ = false;
    bool engineOpen_ = false;
    Chime chime_;
    TFrameClock* FrameClock_local = nullptr;
    std::vector<TFrameClock*> extraFrames_;
    QTimer* Timer_clock = nullptr;
    QTimer* Timer1 = nullptr;
    // Sleep and clock changes: the scheduler ticks at once and looks back for missed tasks.
    ClockJumpCheck jumpCheck_;
    QElapsedTimer monotonic_;
    WallClockAlarm* wallClockAlarm_ = nullptr;
    QObject* ActionList1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QPointer<TFormQuickAdd> quickAdd_;
};

// The main window while it exists.
TForm1* mainForm();
