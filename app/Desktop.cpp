#include "app/Desktop.h"

#include "app/BossKey.h"
#include "app/Option.h"
#include "platform/Platform.h"
#include "platform/SessionChoice.h"
#include "platform/TrayWatcher.h"
#include "settings/TForm_password.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace {
constexpr double kTransparentOpacity = 80 / 255.0;
constexpr int kTrayTipLength = 127;
} // namespace

DesktopIntegration::DesktopIntegration(QWidget& mainWindow, Option& settings, QMenu& popupMenu,
                                       std::unique_ptr<Platform> platform)
    : window_(mainWindow), settings_(settings), menu_(popupMenu), platform_(std::move(platform)) {
    connect(platform_.get(), &Platform::bossKeyPressed, this, &DesktopIntegration::BossKeyHookProc);
    connect(platform_.get(), &Platform::bossKeyLost, this, &DesktopIntegration::bossKeyLost);
}

DesktopIntegration::~DesktopIntegration() {
    RemoveBossKeyHook();
    RemoveTrayIcon();
}

void DesktopIntegration::InstallBossKeyHook() {
    if (hookInstalled_)
        return;
    hookInstalled_ = platform_->grabBossKey(settings_.bossKeyCode, settings_.altFlag == 1,
                                            settings_.ctrlFlag == 1);
}

QString DesktopIntegration::bossKeyProblem() const {
    if (hookInstalled_)
        return {};
    const bool alt = settings_.altFlag == 1;
    const bool ctrl = settings_.ctrlFlag == 1;
    if (platform_->bossKeyTaken())
        return bossKeyTakenText(settings_.bossKeyName, alt, ctrl);
    if (platform_->bossKeyRefused())
        return bossKeyRefusedText(settings_.bossKeyName, alt, ctrl);
    return {};
}

QString DesktopIntegration::bossKeyProblemMessage() const {
    const QString problem = bossKeyProblem();
    if (problem.isEmpty())
        return {};
    return problem + QStringLiteral("。可在设置里换一个老板键, 或在桌面的键盘快捷键设置里绑定命令 "
                                    "TikkoTimer --toggle (作用与老板键相同)。");
}

void DesktopIntegration::bossKeyLost() {
    hookInstalled_ = false;
    const QString message = bossKeyProblemMessage();
    std::fputs(qPrintable(message + QLatin1Char('\n')), stderr);
    if (!keyJustChosen_)
        return;
    keyJustChosen_ = false;
    // Not modal: this arrives from the bus, in the middle of whatever the user is doing.
    auto* box = new QMessageBox(QMessageBox::NoIcon, settings_.programTitle, message,
                                QMessageBox::Ok, &window_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("bossKeyRefusedBox"));
    box->setWindowModality(Qt::NonModal);
    box->show();
}

QString DesktopIntegration::bossKeyHint() const {
    if (const QString problem = bossKeyProblem(); !problem.isEmpty())
        return problem + QStringLiteral("\n？可在桌面快捷键里绑定 TikkoTimer --toggle");
    if (platform_->bossKeyEverywhere())
        return {};
    return QStringLiteral("？桌面快捷键里绑定 TikkoTimer --toggle");
}

QString DesktopIntegration::bossKeyHintDetail() const {
    if (const QString message = bossKeyProblemMessage(); !message.isEmpty())
        return message;
    if (platform_->bossKeyEverywhere())
        return {};
    return QStringLiteral("这个桌面不让程序自己接收全局按键。请在桌面的键盘快捷键设置里添加一个"
                          "自定义快捷键, 命令为: TikkoTimer --toggle\n它与老板键作用相同 "
                          "(设有密码时先输入密码)。");
}

void DesktopIntegration::RemoveBossKeyHook() {
    if (!hookInstalled_)
        return;
    platform_->releaseBossKey();
    hookInstalled_ = false;
}

void DesktopIntegration::ReinstallBossKeyHook() {
    RemoveBossKeyHook();
    InstallBossKeyHook();
    keyJustChosen_ = hookInstalled_;
}

void DesktopIntegration::BossKeyHookProc(bool altDown, bool ctrlDown) {
    switch (decideBossKey(settings_.altFlag, settings_.ctrlFlag, altDown, ctrlDown,
                          settings_.promptOpen != 0, hidden_)) {
    case BossKeyAction::PassOn:
    case BossKeyAction::Swallow:
        break;
    case BossKeyAction::Hide:
        HideMainWindow();
        break;
    case BossKeyAction::Show:
        if (PasswordGate())
            ShowMainWindow();
        break;
    }
}

void DesktopIntegration::HideMainWindow() {
    if (!hookInstalled_ && !tray_ && !QSystemTrayIcon::isSystemTrayAvailable()) {
        // Neither a tray icon nor a boss key could bring a hidden window back.
        if (!startupPhase_)
            minimiseToBackground();
        return;
    }
    if (startupPhase_)
        suppressFirstShow_ = true;
    else
        window_.hide();
    hidden_ = true;
}

void DesktopIntegration::minimiseToBackground() {
    // Counts as hidden: it comes back through the password gate like a hidden window.
    hidden_ = true;
    window_.showMinimized();
}

void DesktopIntegration::ShowMainWindow() {
    hidden_ = false; // first: restoring the window reports a state change
    if (window_.isMinimized())
        window_.showNormal();
    else
        window_.show();
}

void DesktopIntegration::ToggleMainWindow() {
    // A minimised window is as good as hidden: it comes back only through the gate.
    if (!hidden_ && !window_.isMinimized())
        HideMainWindow();
    else if (PasswordGate())
        ShowMainWindow();
}

void DesktopIntegration::ToggleOnRequest() {
    if (settings_.promptOpen != 0)
        return; // an open password prompt swallows it, as it does the boss key
    ToggleMainWindow();
}

void DesktopIntegration::WindowStateChanged() {
    if (!hidden_ || window_.isMinimized() || !window_.isVisible())
        return;
    // Restored by the window manager (its task bar or window list) after we minimised it.
    if (settingsReleased_ || settings_.passwordFlag == 0) {
        hidden_ = false;
        return;
    }
    window_.showMinimized();
    // Asked outside the window system's event that brought it back.
    QTimer::singleShot(0, this, [this] {
        if (hidden_ && !settingsReleased_ && settings_.promptOpen == 0 && PasswordGate())
            ShowMainWindow();
    });
}

void DesktopIntegration::CloseToBackground() {
    if (tray_)
        HideMainWindow();
    else
        minimiseToBackground();
}

bool DesktopIntegration::PasswordGate() {
    if (settings_.passwordFlag == 0)
        return true;
    settings_.promptOpen = 1;
    bool confirmed = false;
    {
        TForm_password prompt(&window_, confirmed);
        prompt.exec();
    }
    if (settingsReleased_)
        return false; // the program ended while asking
    if (!confirmed) {
        QMessageBox box(QMessageBox::NoIcon, settings_.programTitle, QStringLiteral("密码错误。"),
                        QMessageBox::Ok, &window_);
        box.exec();
    }
    settings_.promptOpen = 0;
    return confirmed;
}

void DesktopIntegration::SettingsReleased() {
    settingsReleased_ = true;
}

void DesktopIntegration::AddTrayIcon() {
    if (tray_ || settingsReleased_)
        return;
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // Started at log-on, we may be up before the panel: add the icon when a tray appears.
        if (!trayWatcher_) {
            trayWatcher_ = new TrayWatcher(this);
            connect(trayWatcher_, &TrayWatcher::trayMayHaveAppeared, this,
                    &DesktopIntegration::AddTrayIcon);
        }
        return;
    }
    tray_ = new QSystemTrayIcon(window_.windowIcon(), this);
    if (trayWatcher_) { // its work is done; it would look at every X event from now on
        trayWatcher_->deleteLater();
        trayWatcher_ = nullptr;
    }
    tray_->setToolTip(settings_.programTitle.left(kTrayTipLength));
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::Context)
            menu_.popup(QCursor::pos());
    });
    tray_->show();
}

void DesktopIntegration::RemoveTrayIcon() {
    delete tray_;
    tray_ = nullptr;
}

void DesktopIntegration::ApplyTopmost() {
    const bool on = settings_.topmost == 1;
    Qt::WindowFlags flags = window_.windowFlags();
    if (flags.testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    // Told to the window system directly: QWidget::setWindowFlags would re-create and hide
    // the window, moving it on some desktops.
    window_.overrideWindowFlags(flags);
    if (QWindow* handle = window_.windowHandle())
        handle->setFlags(flags);
}

void DesktopIntegration::ApplyTransparency() {
    if (!windowOpacityWorks(QGuiApplication::platformName()))
        return;
    // Without a compositor the window simply stays opaque.
    window_.setWindowOpacity(settings_.transparency == 1 ? kTransparentOpacity : 1.0);
}
