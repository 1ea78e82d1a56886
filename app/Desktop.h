#pragma once
// How the main window lives on the desktop: the boss key, hiding and showing, the password
// gate, the tray icon, always on top and transparency.

#include <QObject>
#include <QString>
#include <memory>

class Option;
class Platform;
class QSystemTrayIcon;
class TrayWatcher;
class QWidget;
class QMenu;

class DesktopIntegration : public QObject {
    Q_OBJECT
public:
    DesktopIntegration(QWidget& mainWindow, Option& settings, QMenu& popupMenu,
                       std::unique_ptr<Platform> platform);
    ~DesktopIntegration() override;

    void InstallBossKeyHook();
    void RemoveBossKeyHook();
    // Grabs the boss key again after the settings changed it.
    void ReinstallBossKeyHook();
    bool bossKeyInstalled() const { return hookInstalled_; }
    // Another program holds the boss key itself, or the desktop turned it down: there is none,
    // and this names the key and says which ("老板键 Alt+F8 已被其他程序占用"). Empty otherwise.
    QString bossKeyProblem() const;
    // What the user is told then, on one line: the problem, and how to do without the key.
    QString bossKeyProblemMessage() const;
    // The settings dialog's boss-key hint: empty where the boss key works whatever window has
    // the focus; elsewhere, or when there is no key, it points to the desktop's own shortcut
    // settings.
    QString bossKeyHint() const;
    QString bossKeyHintDetail() const;

    void HideMainWindow();
    void ShowMainWindow();
    // Hides the window, or shows it after the password gate.
    void ToggleMainWindow();
    // The same for a request from outside (the command line), as the boss key does it.
    void ToggleOnRequest();
    bool hidden() const { return hidden_; }

    // True when no password is set or the right one was typed.
    bool PasswordGate();

    void AddTrayIcon();
    void RemoveTrayIcon();
    bool hasTrayIcon() const { return tray_ != nullptr; }

    void ApplyTopmost();
    void ApplyTransparency();

    // Start-up: while set, hiding only keeps the window from being shown at first.
    void setStartupPhase(bool on) { startupPhase_ = on; }
    bool firstShowSuppressed() const { return suppressFirstShow_; }

    // The close button: hides, or minimises when there is no tray icon to bring it back.
    void CloseToBackground();
    // The main window's state changed (minimised, restored); a window we minimised in place of
    // hiding that the window manager brings back goes through the password gate.
    void WindowStateChanged();

    // The key handler: the boss key went down with these modifiers.
    void BossKeyHookProc(bool altDown, bool ctrlDown);

    // The program has ended and its settings are gone: a prompt still open must not touch
    // them when it returns.
    void SettingsReleased();

private:
    void minimiseToBackground();
    void bossKeyLost();

    QWidget& window_;
    Option& settings_;
    QMenu& menu_;
    std::unique_ptr<Platform> platform_;
    QSystemTrayIcon* tray_ = nullptr;
    bool hookInstalled_ = false;
    // The user has just chosen the key: a later refusal is told in a message box, not only on
    // standard error.
    bool keyJustChosen_ = false;
    bool hidden_ = false;
    bool startupPhase_ = false;
    bool suppressFirstShow_ = false;
    bool settingsReleased_ = false;
    TrayWatcher* trayWatcher_ = nullptr;
};
