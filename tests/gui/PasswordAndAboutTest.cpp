#include "app/Desktop.h"
#include "app/InstanceLock.h"
#include "app/Option.h"
#include "app/TForm1.h"
#include "platform/Platform.h"
#include "settings/TForm_password.h"
#include "settings/TFormaboutUs.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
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

    // The main window over settings of its own with the same password.
    std::unique_ptr<TForm1> mainWindow() const {
        auto own = std::make_unique<Option>(dir.path() + QLatin1Char('/'));
        own->passwordFlag = 1;
        setFieldText(own->password, QStringLiteral("Secret"));
        own->startAnnounce = 0;
        auto form = std::make_unique<TForm1>(std::move(own), nullptr);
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

TEST_F(WithPassword, WithoutTrayAndBossKeyHidingOnlyMinimises) {
    QWidget owner;
    QMenu menu;
    DesktopIntegration desktop(owner, *settings, menu, createNullPlatform());
    desktop.InstallBossKeyHook();
    ASSERT_FALSE(desktop.bossKeyInstalled());
    ASSERT_FALSE(desktop.hasTrayIcon());
    owner.show();
    desktop.ToggleMainWindow();
    EXPECT_FALSE(desktop.hidden());
    EXPECT_TRUE(owner.isVisible()) << "nothing could bring a hidden window back";
    EXPECT_TRUE(owner.isMinimized());

    // Nor is a hidden start honoured: the window would never be seen.
    QWidget second;
    DesktopIntegration starting(second, *settings, menu, createNullPlatform());
    starting.setStartupPhase(true);
    starting.HideMainWindow();
    starting.setStartupPhase(false);
    EXPECT_FALSE(starting.firstShowSuppressed());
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
