#include "app/Option.h"
#include "speech/TalkThread.h"
#include "tasks/TForm_waring.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/Sounds.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTime>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
class Reminder : public ::testing::Test {
protected:
    void SetUp() override {
        settings = std::make_unique<Option>(home.path() + QLatin1Char('/'));
        settings->saveOnExit = false;
        setOption(settings.get());
        QDir().mkpath(settings->mediaFolder);
        QFile wave(settings->mediaFolder + QStringLiteral("ding.wav"));
        ASSERT_TRUE(wave.open(QIODevice::WriteOnly));
        wave.write(tinyWave());
        qputenv("TIKKO_AUDIO", "capture:" + capture.path().toLocal8Bit());
    }
    void TearDown() override {
        qputenv("TIKKO_AUDIO", "none");
        setOption(nullptr);
    }
    std::vector<CapturedSound> sounds() const { return readCapture(capture.path().toStdString()); }

    static _RecordStruct soundTask(const char* sound) {
        _RecordStruct t;
        t.taskType = TaskSound;
        t.weekday = 1;
        t.repeatKind = RepeatWeekly;
        setFieldText(t.timeText, QStringLiteral("08:30:00"));
        setFieldText(t.soundName, QString::fromUtf8(sound));
        return t;
    }

    ScratchDir home;
    ScratchDir capture;
    std::unique_ptr<Option> settings;
};
} // namespace

TEST_F(Reminder, SoundReminderOpensOnTopAndPlaysOnce) {
    auto* window = new TForm_waring(nullptr, soundTask("ding.wav"));
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("提醒"));
    EXPECT_EQ(window->size(), QSize(494, 160));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window->Label3->text(), QStringLiteral("每周一 08:30:00"));
    EXPECT_TRUE(window->Label1->text().isEmpty());
    EXPECT_EQ(window->CSpinEdit2->value(), 5);
    EXPECT_EQ(window->CSpinEdit2->minimum(), 1);
    EXPECT_EQ(window->CSpinEdit2->maximum(), 5000);
    EXPECT_EQ(window->Label_hour->text(), QTime::currentTime().toString(QStringLiteral("hh")));

    const auto played = sounds();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].kind, "async");
    EXPECT_EQ(QString::fromStdString(played[0].source),
              settings->mediaFolder + QStringLiteral("ding.wav"));
    delete window;
}

TEST_F(Reminder, SnoozeComesBackAfterTheSpinEditsMinutes) {
    const struct {
        const char* how;
        int minutes;
    } cases[] = {{"OK", 5}, {"close button", 5}, {"OK", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const size_t before = sounds().size();
        auto* window = new TForm_waring(nullptr, soundTask("ding.wav"));
        QPointer<TForm_waring> alive(window);
        window->show();
        window->CSpinEdit2->setValue(c.minutes);
        if (QString::fromLatin1(c.how) == QLatin1String("OK"))
            window->SpeedButton1->click();
        else
            window->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(alive) << "a close without acknowledging only hides";
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(window->Timer1->isActive());
        EXPECT_EQ(window->Timer1->interval(), 60000);

        for (int minute = 1; minute < c.minutes; ++minute) {
            window->Timer1Timer();
            EXPECT_FALSE(window->isVisible()) << "minute " << minute;
        }
        window->Timer1Timer();
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->Timer1->isActive());
        EXPECT_EQ(sounds().size(), before + 2) << "the sound plays again when it comes back";
        delete window;
    }
}

TEST_F(Reminder, AcknowledgingFreesTheWindow) {
    auto* window = new TForm_waring(nullptr, soundTask("ding.wav"));
    QPointer<TForm_waring> alive(window);
    window->show();
    window->SpeedButton3->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(Reminder, MissingSoundOpensSilently) {
    for (const char* name : {"", "gone.wav", "../ding.wav"}) {
        auto* window = new TForm_waring(nullptr, soundTask(name));
        EXPECT_EQ(window->Label3->text(), QStringLiteral("每周一 08:30:00"));
        delete window;
    }
    EXPECT_TRUE(sounds().empty());
}

TEST_F(Reminder, TextReminderSpeaksOnlyWithItsFlag) {
    OpenSpeechEngine(programBinDir() + QLatin1Char('/'));
    _RecordStruct task;
    task.taskType = TaskText;
    setFieldText(task.remindText, QStringLiteral("喝水"));
    setFieldText(task.timeText, QStringLiteral("10:00:00"));

    auto* silent = new TForm_waring(nullptr, task);
    EXPECT_EQ(silent->Label1->text(), QStringLiteral("喝水"));
    silent->close();
    for (int minute = 0; minute < 5; ++minute)
        silent->Timer1Timer();
    EXPECT_TRUE(silent->isVisible()) << "back from the snooze";
    delete silent;

    // Speech takes turns in order, so anything the silent window said would come first.
    const Recordings drink = voxletSays(QStringLiteral("喝水"));
    ASSERT_EQ(drink.size(), 2u);
    task.speak = 1;
    auto* spoken = new TForm_waring(nullptr, task);
    ASSERT_TRUE(waitFor([&] { return countSpokenAfterBell2(sounds(), drink) == 1; }))
        << "bell2, then the text";
    EXPECT_EQ(sounds().size(), 3u) << "the window without the speak flag was heard";
    EXPECT_EQ(sounds()[0].field32(24), 22050u);

    spoken->close();
    for (int minute = 0; minute < 5; ++minute)
        spoken->Timer1Timer();
    EXPECT_TRUE(waitFor([&] { return countSpokenAfterBell2(sounds(), drink) == 2; }))
        << "bell and text again after the snooze";
    delete spoken;
    CloseSpeechEngine();
}

TEST_F(Reminder, ColonBlinksAndTheClockRunsWhileHidden) {
    auto* window = new TForm_waring(nullptr, soundTask("ding.wav"));
    window->show();
    const auto colour = [&] { return window->Label_ss->palette().color(QPalette::WindowText); };
    const QColor first = colour();
    window->Timer2Timer();
    const QColor second = colour();
    window->Timer2Timer();
    EXPECT_NE(first, second);
    EXPECT_EQ(colour(), first);
    EXPECT_TRUE((first == Qt::black && second == Qt::white) ||
                (first == Qt::white && second == Qt::black));

    window->close(); // snoozed: hidden, not gone
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->Timer2->isActive()) << "the clock stops while the window is hidden";
    window->Label_minute->clear();
    window->Timer2Timer();
    EXPECT_EQ(window->Label_minute->text(), QTime::currentTime().toString(QStringLiteral("mm")));
    delete window;
}
