/*
 * Drives the reminder window TForm_waring from tests. The fixture installs a fresh Option in a
 * scratch home, writes a tiny ding.wav into its media folder and routes audio into a capture
 * folder, so every played sound can be read back. Each test builds a window from a _RecordStruct,
 * shows or closes it, and calls its timer slots Timer1Timer and Timer2Timer directly instead of
 * waiting for real minutes. The snooze, sound, speech, blinking colon, cascading placement and
 * label fitting are checked through the window's public child widgets. TearDown turns audio off
 * and clears the global Option so the next test starts clean.
 */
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
#include <QPainter>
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
        // The Option reads and writes under the scratch home. saveOnExit is cleared so destroying
        // it writes nothing, and setOption makes it the global that the window reads.
        settings = std::make_unique<Option>(home.path() + QLatin1Char('/'));
        settings->saveOnExit = false;
        setOption(settings.get());
        QDir().mkpath(settings->mediaFolder);
        QFile wave(settings->mediaFolder + QStringLiteral("ding.wav"));
        ASSERT_TRUE(wave.open(QIODevice::WriteOnly));
        wave.write(tinyWave());
        // A value of capture: plus a path makes playback record into that folder, which sounds()
        // reads back. It is set before any window is built.
        qputenv("TIKKO_AUDIO", "capture:" + capture.path().toLocal8Bit());
    }
    void TearDown() override {
        qputenv("TIKKO_AUDIO", "none");
        setOption(nullptr);
    }
    std::vector<CapturedSound> sounds() const { return readCapture(capture.path().toStdString()); }

    // Builds a weekly sound task for weekday 1 at 08:30:00, which the window shows as 每周一
    // 08:30:00. The sound argument is a file name looked up inside the media folder.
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
    // The hour label is filled from the current clock when the window opens. The check compares
    // against the clock read again here.
    EXPECT_EQ(window->Label_hour->text(), QTime::currentTime().toString(QStringLiteral("hh")));

    // Opening the window plays its sound once, asynchronously, using the full path in the media
    // folder.
    const auto played = sounds();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].kind, "async");
    EXPECT_EQ(QString::fromStdString(played[0].source),
              settings->mediaFolder + QStringLiteral("ding.wav"));
    delete window;
}

// Each case sets the snooze minutes, dismisses the window, then ticks Timer1 by hand. With 5
// minutes the first four ticks keep it hidden and the fifth brings it back; with 1, the first tick
// does.
TEST_F(Reminder, SnoozeComesBackAfterTheSpinEditsMinutes) {
    const struct {
        const char* how;
        int minutes;
    } cases[] = {{"OK", 5}, {"close button", 5}, {"OK", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const size_t before = sounds().size();
        auto* window = new TForm_waring(nullptr, soundTask("ding.wav"));
        // The QPointer turns null if the window is deleted. After the deferred deletes are forced
        // through, this tells a hide apart from a free.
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
        // Timer1 ticks once a minute (60000 ms), and the spin box value is the number of ticks
        // before the window returns.
        EXPECT_EQ(window->Timer1->interval(), 60000);

        for (int minute = 1; minute < c.minutes; ++minute) {
            window->Timer1Timer();
            EXPECT_FALSE(window->isVisible()) << "minute " << minute;
        }
        window->Timer1Timer();
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->Timer1->isActive());
        // One sound plays at opening and one on return, so the capture grows by exactly two in
        // each case.
        EXPECT_EQ(sounds().size(), before + 2) << "the sound plays again when it comes back";
        delete window;
    }
}

TEST_F(Reminder, AcknowledgingFreesTheWindow) {
    auto* window = new TForm_waring(nullptr, soundTask("ding.wav"));
    QPointer<TForm_waring> alive(window);
    window->show();
    // SpeedButton3 acknowledges the reminder, which schedules the window for deletion. The forced
    // DeferredDelete dispatch then carries it out.
    window->SpeedButton3->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(Reminder, MissingSoundOpensSilently) {
    // An empty name, a name with no file and a name that climbs out of the media folder each still
    // build the window with its time text. None of them plays anything.
    for (const char* name : {"", "gone.wav", "../ding.wav"}) {
        auto* window = new TForm_waring(nullptr, soundTask(name));
        EXPECT_EQ(window->Label3->text(), QStringLiteral("每周一 08:30:00"));
        delete window;
    }
    EXPECT_TRUE(sounds().empty());
}

TEST_F(Reminder, TextReminderSpeaksOnlyWithItsFlag) {
    // The speech engine is opened from the program's folder before any text task is built, and
    // closed at the end of the test.
    OpenSpeechEngine(programBinDir() + QLatin1Char('/'));
    _RecordStruct task;
    task.taskType = TaskText;
    setFieldText(task.remindText, QStringLiteral("喝水"));
    setFieldText(task.timeText, QStringLiteral("10:00:00"));

    auto* silent = new TForm_waring(nullptr, task);
    EXPECT_EQ(silent->Label1->text(), QStringLiteral("喝水"));
    silent->close();
    // Five ticks match the default snooze of 5 minutes, after which the window is shown again.
    for (int minute = 0; minute < 5; ++minute)
        silent->Timer1Timer();
    EXPECT_TRUE(silent->isVisible()) << "back from the snooze";
    delete silent;

    // Speech takes turns in order, so anything the silent window said would come first.
    const Recordings drink = voxletSays(QStringLiteral("喝水"));
    ASSERT_EQ(drink.size(), 2u);
    // Setting speak to 1 turns speaking on; the first window kept the field's default.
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
    // Timer2 swaps the colon label's text colour between black and white on each tick, so two
    // ticks bring back the first colour.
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
    // Clearing the minute label and then ticking Timer2 shows that the tick refills it from the
    // current time even while the window is hidden.
    window->Label_minute->clear();
    window->Timer2Timer();
    EXPECT_EQ(window->Label_minute->text(), QTime::currentTime().toString(QStringLiteral("mm")));
    delete window;
}

TEST_F(Reminder, RemindersFiringTogetherCascade) {
    std::vector<std::unique_ptr<TForm_waring>> windows;
    for (int i = 0; i < 3; ++i) {
        // Three windows are shown one after another. Each must land to the right of and below the
        // previous one, within 80 pixels in Manhattan distance.
        windows.push_back(std::make_unique<TForm_waring>(nullptr, soundTask("")));
        windows.back()->show();
    }
    for (size_t i = 1; i < windows.size(); ++i) {
        const QPoint step = windows[i]->pos() - windows[i - 1]->pos();
        EXPECT_GT(step.x(), 0) << i;
        EXPECT_GT(step.y(), 0) << "each a little lower and to the right";
        EXPECT_LT(step.manhattanLength(), 80) << "still close to the others";
        EXPECT_TRUE(windows[i]->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
}

namespace {
// The first and last columns holding ink of dark text on a light ground, or {-1, -1}.
std::pair<int, int> inkColumns(const QImage& picture) {
    // Converting to RGB32 lets qGray read every pixel the same way, and any pixel darker than gray
    // 160 counts as ink. The column scan breaks at the first ink pixel, so first keeps the
    // leftmost inked column and last ends on the rightmost one. A picture without ink returns {-1,
    // -1}.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 160) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
    return {first, last};
}

// The text drawn with the label's font and colours, with room to spare.
QImage drawnWhole(const QLabel& label) {
    // The canvas is four times the label's width and twice its height, so the centred text is
    // never cut. This gives the reference for how wide the text really is.
    QImage room(label.width() * 4, label.height() * 2, QImage::Format_RGB32);
    room.fill(label.palette().color(QPalette::Window));
    QPainter painter(&room);
    painter.setFont(label.font());
    painter.setPen(label.palette().color(QPalette::WindowText));
    painter.drawText(room.rect(), Qt::AlignCenter, label.text());
    painter.end();
    return room;
}
} // namespace

// Every hour 00 to 23 and minute 00 to 59 is drawn in the real label and compared with the uncut
// reference. The ink must stay off the edge the text would overflow, and its span may be at most
// one column narrower than the reference.
TEST_F(Reminder, EveryHourAndMinuteShowsWhole) {
    TForm_waring window(nullptr, soundTask(""));
    window.show();
    const struct {
        QLabel* label;
        int count;
    } fields[] = {{window.Label_hour, 24}, {window.Label_minute, 60}};
    for (const auto& f : fields) {
        for (int i = 0; i < f.count; ++i) {
            const QString text = QString::asprintf("%02d", i);
            SCOPED_TRACE(f.label->objectName().toStdString() + " " + text.toStdString());
            f.label->setText(text);
            const auto [wholeFirst, wholeLast] = inkColumns(drawnWhole(*f.label));
            const auto [first, last] = inkColumns(f.label->grab().toImage());
            ASSERT_GE(wholeFirst, 0);
            // Cut text has ink up to the edge it overflows and is narrower than the whole.
            if (f.label->alignment() & Qt::AlignRight)
                EXPECT_GT(first, 0);
            else
                EXPECT_LT(last, f.label->width() - 1);
            // One column of slack allows for antialiasing differences between the label's own
            // paint and the reference drawing.
            EXPECT_GE(last - first, wholeLast - wholeFirst - 1);
        }
    }
    // The hour label's right edge must not pass the colon label's left edge.
    EXPECT_LE(window.Label_hour->geometry().right(), window.Label_ss->geometry().left())
        << "the hour stays clear of the colon";
}

TEST_F(Reminder, LongTextsEndInAnEllipsisAndShowWholeInATooltip) {
    _RecordStruct task;
    task.taskType = TaskText;
    task.triggerKind = TriggerRunTime;
    task.repeatKind = RepeatForever;
    // 5256000 minutes is 3650 days (5256000 / 1440), which the window writes as 3650天,0小时,0分 in
    // the run-time text.
    task.runMinutes = 5256000;
    task.graceMinutes = 5000;
    setFieldText(task.dateText, QStringLiteral("2026/12/12"));
    setFieldText(task.timeText, QStringLiteral("16:23:00"));
    setFieldText(task.remindText, QStringLiteral("喝水"));
    TForm_waring window(nullptr, task);
    const QString whole =
        QStringLiteral("从2026/12/12 16:23:00累积计时:3650天,0小时,0分 有效范围：5000分钟");
    // The long line is shortened so it ends in U+2026, the horizontal ellipsis. Dropping that last
    // character leaves a prefix of the whole text, and the whole text goes into the tooltip.
    EXPECT_TRUE(window.Label3->text().endsWith(QChar(0x2026)))
        << window.Label3->text().toStdString();
    EXPECT_TRUE(whole.startsWith(window.Label3->text().chopped(1)));
    EXPECT_EQ(window.Label3->toolTip(), whole);
    EXPECT_EQ(window.Label1->text(), QStringLiteral("喝水")) << "a short text stays whole";
    EXPECT_TRUE(window.Label1->toolTip().isEmpty());
}
