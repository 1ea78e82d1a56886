#include "app/Desktop.h"
#include "app/InstanceLock.h"
#include "app/Option.h"
#include "app/TForm1.h"
#include "platform/Platform.h"
#include "settings/TForm2.h"
#include "settings/TForm_password.h"
#include "settings/TFormaboutUs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Settings with a password, as the global object the dialogs read.
class WithPassword : public ::testing::Test {
protected:
    void SetUp() override {
        settings = std::make_unique<Option>(dir.path() + QLatin1Char('/'));
        settings->passwordFlag = 1;
        setFieldText(settings->password, QStringLiteral("Secret"));
        setOption(settings.get());
    }
    void TearDown() override { setOption(nullptr); }

    // The main window over settings of its own with the same password; on the session's
    // desktop layer unless one is given.
    std::unique_ptr<TForm1> mainWindow(std::unique_ptr<Platform> platform = nullptr,
                                       const std::function<void(Option&)>& adjust = {}) const {
        auto own = std::make_unique<Option>(dir.path() + QLatin1Char('/'));
        own->passwordFlag = 1;
        setFieldText(own->password, QStringLiteral("Secret"));
        own->startAnnounce = 0;
        if (adjust)
            adjust(*own);
        auto form = std::make_unique<TForm1>(std::move(own), nullptr);
        if (platform)
            form->FormCreate(std::move(platform));
        else
            form->FormCreate();
        return form;
    }

    ScratchDir dir;
    std::unique_ptr<Option> settings;
};

enum class Close { Button, Enter, System };

bool promptResult(const QString& typed, Close how) {
    bool confirmed = true; // the prompt clears it itself
    TForm_password prompt(nullptr, confirmed);
    EXPECT_FALSE(confirmed);
    prompt.show();
    prompt.Edit1->setText(typed);
    switch (how) {
    case Close::Button:
        prompt.BitBtn2->click();
        break;
    case Close::Enter: {
        prompt.Edit1->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(prompt.Edit1, &enter);
        break;
    }
    case Close::System:
        prompt.close();
        break;
    }
    EXPECT_FALSE(prompt.isVisible());
    return confirmed;
}

// A session whose boss key can be grabbed, so a hidden window can always be brought back.
class GrabbingPlatform final : public Platform {
public:
    bool grabBossKey(int, bool, bool) override { return true; }
    void releaseBossKey() override {}
    const char* name() const override { return "grabbing"; }
};

// Answers the next modal dialogs as they open: each function gets the active modal widget.
void answerModals(std::vector<std::function<void(QWidget*)>> answers) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answers, i = size_t(0)]() mutable {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            answers[i++](modal);
            if (i == answers.size())
                timer->deleteLater();
        }
    });
    timer->start();
}
} // namespace

TEST_F(WithPassword, PromptComparesExactly) {
    const struct {
        const char* typed;
        Close how;
        bool want;
    } cases[] = {
        {"Secret", Close::Button, true},   {"Secret", Close::Enter, true},
        {"Secret", Close::System, true},   {"secret", Close::Button, false},
        {"Secret ", Close::Button, false}, {"", Close::Button, false},
        {"Secre", Close::System, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(promptResult(QString::fromUtf8(c.typed), c.how), c.want) << c.typed;
}

TEST_F(WithPassword, PromptLayout) {
    bool confirmed = false;
    TForm_password prompt(nullptr, confirmed);
    EXPECT_EQ(prompt.windowTitle(), QStringLiteral("密码输入"));
    EXPECT_EQ(prompt.size(), QSize(371, 122));
    EXPECT_EQ(prompt.Edit1->echoMode(), QLineEdit::Password);
    EXPECT_EQ(prompt.Edit1->maxLength(), 19);
    EXPECT_EQ(prompt.BitBtn2->text(), QStringLiteral("确定"));
    EXPECT_TRUE(prompt.BitBtn2->isDefault());
}

TEST_F(WithPassword, GateAsksAndSaysWhenWrong) {
    QWidget owner;
    auto platform = createNullPlatform();
    QMenu menu;
    DesktopIntegration desktop(owner, *settings, menu, std::move(platform));

    QString message;
    bool promptOpenWhileAsking = false;
    answerModals({
        [&](QWidget* w) {
            promptOpenWhileAsking = settings->promptOpen == 1;
            auto* prompt = qobject_cast<TForm_password*>(w);
            ASSERT_TRUE(prompt);
            prompt->Edit1->setText(QStringLiteral("nope"));
            prompt->BitBtn2->click();
        },
        [&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_TRUE(box);
            message = box->text();
            box->accept();
        },
    });
    EXPECT_FALSE(desktop.PasswordGate());
    EXPECT_TRUE(promptOpenWhileAsking);
    EXPECT_EQ(settings->promptOpen, 0);
    EXPECT_EQ(message, QStringLiteral("密码错误。"));

    answerModals({[](QWidget* w) {
        auto* prompt = qobject_cast<TForm_password*>(w);
        ASSERT_TRUE(prompt);
        prompt->Edit1->setText(QStringLiteral("Secret"));
        prompt->close();
    }});
    EXPECT_TRUE(desktop.PasswordGate());

    settings->passwordFlag = 0;
    EXPECT_TRUE(desktop.PasswordGate()) << "no password: no prompt";
}

TEST_F(WithPassword, HideShowAndTransparency) {
    QWidget owner;
    QMenu menu;
    DesktopIntegration desktop(owner, *settings, menu, std::make_unique<GrabbingPlatform>());
    desktop.InstallBossKeyHook();
    settings->passwordFlag = 0;
    owner.show();
    desktop.ToggleMainWindow();
    EXPECT_TRUE(desktop.hidden());
    EXPECT_FALSE(owner.isVisible());
    desktop.ToggleMainWindow();
    EXPECT_FALSE(desktop.hidden());
    EXPECT_TRUE(owner.isVisible());

    settings->transparency = 1;
    desktop.ApplyTransparency();
    EXPECT_DOUBLE_EQ(owner.windowOpacity(), 80 / 255.0);
    settings->transparency = 0;
    desktop.ApplyTransparency();
    EXPECT_DOUBLE_EQ(owner.windowOpacity(), 1.0);

    settings->topmost = 1;
    desktop.ApplyTopmost();
    EXPECT_TRUE(owner.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(owner.isVisible()) << "going on top never hides the window";
    settings->topmost = 0;
    desktop.ApplyTopmost();
    EXPECT_FALSE(owner.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

namespace {
// Answers the next password prompt with the text, and the message after a wrong one.
void answerPrompt(const QString& typed, bool* asked = nullptr) {
    std::vector<std::function<void(QWidget*)>> answers = {[typed, asked](QWidget* w) {
        auto* prompt = qobject_cast<TForm_password*>(w);
        ASSERT_TRUE(prompt);
        if (asked)
            *asked = true;
        prompt->Edit1->setText(typed);
        prompt->BitBtn2->click();
    }};
    if (typed != QStringLiteral("Secret"))
        answers.push_back([](QWidget* w) { qobject_cast<QMessageBox*>(w)->accept(); });
    answerModals(answers);
}
} // namespace

// Where hiding could only minimise, the minimised window counts as hidden: every way back
// (the menu of the tray or of the window, --toggle, the window manager) asks for the password.
TEST_F(WithPassword, WithoutTrayAndBossKeyHidingOnlyMinimises) {
    QWidget owner;
    QMenu menu;
    DesktopIntegration desktop(owner, *settings, menu, createNullPlatform());
    desktop.InstallBossKeyHook();
    ASSERT_FALSE(desktop.bossKeyInstalled());
    ASSERT_FALSE(desktop.hasTrayIcon());
    owner.show();
    desktop.ToggleMainWindow();
    EXPECT_TRUE(desktop.hidden());
    EXPECT_TRUE(owner.isVisible()) << "nothing could bring a hidden window back";
    EXPECT_TRUE(owner.isMinimized());

    const struct {
        const char* path;
        std::function<void()> show;
    } paths[] = {
        {"menu", [&] { desktop.ToggleMainWindow(); }},
        {"--toggle", [&] { desktop.ToggleOnRequest(); }},
        {"window manager",
         [&] {
             owner.showNormal(); // as a task bar would
             desktop.WindowStateChanged();
             EXPECT_TRUE(owner.isMinimized()) << "shown before the password";
             QCoreApplication::processEvents(); // the gate is asked right after
         }},
    };
    for (const auto& p : paths) {
        SCOPED_TRACE(p.path);
        bool asked = false;
        answerPrompt(QStringLiteral("secret"), &asked);
        p.show();
        EXPECT_TRUE(asked);
        EXPECT_TRUE(owner.isMinimized()) << "a wrong password showed the window";
        EXPECT_TRUE(desktop.hidden());
        answerPrompt(QStringLiteral("Secret"));
        p.show();
        EXPECT_FALSE(owner.isMinimized()) << "the right password did not show it";
        EXPECT_FALSE(desktop.hidden());
        desktop.ToggleMainWindow();
        ASSERT_TRUE(owner.isMinimized());
    }

    // Without a password the window manager's restore is simply believed.
    settings->passwordFlag = 0;
    owner.showNormal();
    desktop.WindowStateChanged();
    EXPECT_FALSE(desktop.hidden());
    EXPECT_FALSE(owner.isMinimized());

    // Nor is a hidden start honoured: the window would never be seen.
    QWidget second;
    DesktopIntegration starting(second, *settings, menu, createNullPlatform());
    starting.setStartupPhase(true);
    starting.HideMainWindow();
    starting.setStartupPhase(false);
    EXPECT_FALSE(starting.firstShowSuppressed());
}

// A window the user minimised is shown again by --toggle only behind the password too.
TEST_F(WithPassword, ToggleShowsAMinimisedWindowOnlyBehindThePassword) {
    QWidget owner;
    QMenu menu;
    DesktopIntegration desktop(owner, *settings, menu, std::make_unique<GrabbingPlatform>());
    desktop.InstallBossKeyHook();
    owner.showMinimized();
    ASSERT_FALSE(desktop.hidden());
    answerPrompt(QStringLiteral("nope"));
    desktop.ToggleOnRequest();
    EXPECT_TRUE(owner.isMinimized());
    answerPrompt(QStringLiteral("Secret"));
    desktop.ToggleOnRequest();
    EXPECT_FALSE(owner.isMinimized());
    EXPECT_TRUE(owner.isVisible());
}

TEST_F(WithPassword, GateGuardsSettingsAndQuit) {
    auto form = mainWindow();
    const auto wrongPassword = [](QWidget* w) {
        auto* prompt = qobject_cast<TForm_password*>(w);
        ASSERT_TRUE(prompt);
        prompt->Edit1->setText(QStringLiteral("secret"));
        prompt->BitBtn2->click();
    };
    const auto dismiss = [](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(box) << "密码错误。 expected, got " << qPrintable(w->metaObject()->className());
        box->accept();
    };
    answerModals({wrongPassword, dismiss});
    form->action("Action_settings")->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the settings opened anyway";

    answerModals({wrongPassword, dismiss});
    form->action("Action_quit")->trigger();
    EXPECT_FALSE(form->finalCloseDone()) << "a wrong password ended the program";
    EXPECT_TRUE(form->findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
}

TEST_F(WithPassword, EndingWhileThePromptIsOpenLeavesTheSettingsAlone) {
    auto form = mainWindow();
    // A SIGTERM, a session end or a due shutdown task ends the program while the prompt of
    // "退出程序" waits; the gate must then not read or write the settings that went with it.
    answerModals({[&form](QWidget*) { form->QuitProgram(); }});
    form->action("Action_quit")->trigger();
    EXPECT_TRUE(form->finalCloseDone());

    // The quit asked every event loop to end; a short main loop clears that for the next test.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QApplication::exec();
}

TEST_F(WithPassword, HiddenStartOnlySuppressesTheFirstShowing) {
    QWidget owner;
    QMenu menu;
    DesktopIntegration desktop(owner, *settings, menu, std::make_unique<GrabbingPlatform>());
    desktop.InstallBossKeyHook();
    desktop.setStartupPhase(true);
    desktop.HideMainWindow();
    desktop.setStartupPhase(false);
    EXPECT_TRUE(desktop.firstShowSuppressed());
    EXPECT_TRUE(desktop.hidden());
    EXPECT_FALSE(owner.isVisible());
}

TEST_F(WithPassword, AboutBox) {
    auto* about = new TFormaboutUs(nullptr);
    QPointer<TFormaboutUs> alive(about);
    EXPECT_EQ(about->windowTitle(), QStringLiteral("关于"));
    EXPECT_EQ(about->size(), QSize(489, 346));
    EXPECT_EQ(about->Label_Version->text(), QStringLiteral("v1.0"));
    EXPECT_EQ(about->Label8->text(), QStringLiteral("Tikko定时提醒"));
    EXPECT_EQ(about->findChild<QLabel*>(QStringLiteral("Label5"))->text(),
              QStringLiteral("5、世界主要城市时间查询。"));
    EXPECT_EQ(about->findChild<QLabel*>(QStringLiteral("Label5"))->pos(), QPoint(63, 263));
    EXPECT_FALSE(about->Image1->pixmap().isNull());
    EXPECT_EQ(about->Label3->text(), QStringLiteral("Tikko定时提醒 使用手册"))
        << "a readable caption, not the file address";
    EXPECT_TRUE(about->Label3->toolTip().endsWith(QStringLiteral("manual/index.html")));

    for (int i = 0; i < 2; ++i) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(about->Label3, &enter);
        EXPECT_TRUE(about->Label3->font().italic());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(about->Label3, &leave);
    }
    EXPECT_FALSE(about->Label3->font().italic());
    EXPECT_TRUE(about->Label3->font().underline());

    about->show();
    about->SpeedButton3->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "the about box frees itself when closed";
}

// Where the boss key is not global (Wayland without the portal, XWayland, no window system
// at all) the settings dialog points to the desktop's own shortcut settings instead.
TEST_F(WithPassword, BossKeyHintOnlyWhereTheKeyIsNotGlobal) {
    class GlobalKeys final : public Platform {
    public:
        bool grabBossKey(int, bool, bool) override { return true; }
        void releaseBossKey() override {}
        const char* name() const override { return "global"; }
        bool bossKeyEverywhere() const override { return true; }
    };
    QWidget owner;
    QMenu menu;
    DesktopIntegration global(owner, *settings, menu, std::make_unique<GlobalKeys>());
    EXPECT_TRUE(global.bossKeyHint().isEmpty());
    DesktopIntegration none(owner, *settings, menu, createNullPlatform());
    EXPECT_FALSE(none.bossKeyHint().isEmpty());
    EXPECT_TRUE(none.bossKeyHintDetail().contains(QStringLiteral("TikkoTimer --toggle")));
}

namespace {
// A desktop that will not give the key: another program holds it and the grab fails at once,
// or the desktop turns it down afterwards, as the portal does. Only `key` is unwilling.
class UnwillingKeys final : public Platform {
public:
    UnwillingKeys(int key, bool later) : key_(key), later_(later) {}
    bool grabBossKey(int virtualKey, bool, bool) override {
        taken_ = refused_ = false;
        if (virtualKey != key_)
            return true;
        if (!later_) {
            taken_ = true;
            return false;
        }
        QTimer::singleShot(0, this, [this] { refuseBossKey(); });
        return true;
    }
    void releaseBossKey() override {}
    const char* name() const override { return "unwilling"; }
    bool bossKeyEverywhere() const override { return true; }

private:
    int key_;
    bool later_;
};
} // namespace

// No boss key to be had: the settings dialog says which key, as set, and why, and offers the
// desktop's own shortcut for --toggle instead. Only the user's own choice gets a message box.
TEST_F(WithPassword, AKeyThatCannotBeHadIsToldInTheSettingsDialog) {
    const struct {
        const char* key;
        int code;
        int alt;
        bool later;
        const char* said;
    } cases[] = {{"Esc", 27, 0, false, "老板键 Esc 已被其他程序占用"},
                 {"F8", 119, 1, false, "老板键 Alt+F8 已被其他程序占用"},
                 {"F8", 119, 1, true, "桌面没有接受老板键 Alt+F8"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        auto form = mainWindow(std::make_unique<UnwillingKeys>(c.code, c.later), [&](Option& o) {
            o.bossKeyName = QString::fromLatin1(c.key);
            o.altFlag = c.alt;
            o.UpdateBossKeyCode();
        });
        const DesktopIntegration& desktop = form->desktop();
        ASSERT_TRUE(waitFor([&] { return !desktop.bossKeyProblem().isEmpty(); }));
        EXPECT_FALSE(desktop.bossKeyInstalled());
        EXPECT_EQ(desktop.bossKeyProblem(), QString::fromUtf8(c.said));
        EXPECT_TRUE(desktop.bossKeyProblemMessage().startsWith(QString::fromUtf8(c.said)));
        EXPECT_TRUE(
            desktop.bossKeyProblemMessage().contains(QStringLiteral("TikkoTimer --toggle")));
        EXPECT_FALSE(form->findChild<QMessageBox*>()) << "nobody asked for this key just now";

        int confirmed = 0;
        TForm2 dialog(form.get(), confirmed);
        EXPECT_TRUE(dialog.Label6->text().startsWith(QString::fromUtf8(c.said)))
            << dialog.Label6->text().toStdString();
        EXPECT_TRUE(dialog.Label6->text().contains(QStringLiteral("TikkoTimer --toggle")));
        EXPECT_EQ(dialog.Label6->toolTip(), desktop.bossKeyProblemMessage());
        // Whole, inside the dialog and above the password row.
        const QRect r = dialog.Label6->geometry();
        EXPECT_GE(r.width(), dialog.Label6->sizeHint().width());
        EXPECT_GE(r.height(), dialog.Label6->sizeHint().height());
        EXPECT_LE(r.right(), dialog.width());
        EXPECT_LE(r.bottom(), dialog.Edit_password1->y());
    }
}

// The desktop turns down a key the user has just saved, after the settings dialog has closed:
// a message box says so, without blocking what the user does next.
TEST_F(WithPassword, ADesktopRefusingANewlySavedKeyIsTold) {
    auto form = mainWindow(std::make_unique<UnwillingKeys>(119, true));
    ASSERT_TRUE(form->desktop().bossKeyInstalled());
    int confirmed = 0;
    auto* dialog = new TForm2(form.get(), confirmed);
    dialog->comboBox_hookkey->setCurrentText(QStringLiteral("F8"));
    dialog->checkBox_hookAlt->setChecked(true);
    dialog->SpeedButton2->click();
    ASSERT_EQ(confirmed, 1);
    QMessageBox* box = nullptr;
    ASSERT_TRUE(waitFor([&] {
        box = form->findChild<QMessageBox*>(QStringLiteral("bossKeyRefusedBox"));
        return box && box->isVisible();
    }));
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_TRUE(box->text().startsWith(QStringLiteral("桌面没有接受老板键 Alt+F8")));
    EXPECT_FALSE(form->desktop().bossKeyInstalled());
    box->accept();
}

// Saving a key another program holds says so at once; saving again with the same key, whose
// hint the dialog shows, does not repeat it.
TEST_F(WithPassword, SavingAHeldKeyIsTold) {
    class F8Held final : public Platform {
    public:
        bool grabBossKey(int virtualKey, bool, bool) override {
            taken_ = virtualKey == 119;
            return !taken_;
        }
        void releaseBossKey() override {}
        const char* name() const override { return "F8 held"; }
        bool bossKeyEverywhere() const override { return true; }
    };
    auto form = mainWindow(std::make_unique<F8Held>());
    ASSERT_TRUE(form->desktop().bossKeyInstalled());
    const auto save = [&](const QString& key) {
        QStringList said;
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                said << box->text();
                box->accept();
            }
        });
        answer.start();
        int confirmed = 0;
        auto* dialog = new TForm2(form.get(), confirmed);
        dialog->comboBox_hookkey->setCurrentText(key);
        dialog->checkBox_hookAlt->setChecked(true);
        dialog->SpeedButton2->click();
        EXPECT_EQ(confirmed, 1);
        return said;
    };
    const QStringList first = save(QStringLiteral("F8"));
    ASSERT_EQ(first.size(), 1);
    EXPECT_TRUE(first.front().startsWith(QStringLiteral("老板键 Alt+F8 已被其他程序占用")));
    EXPECT_TRUE(first.front().contains(QStringLiteral("TikkoTimer --toggle")));
    EXPECT_FALSE(form->desktop().bossKeyProblem().isEmpty());
    EXPECT_TRUE(save(QStringLiteral("F8")).isEmpty());
    EXPECT_TRUE(save(QStringLiteral("F9")).isEmpty());
    EXPECT_TRUE(form->desktop().bossKeyInstalled());
}
