// The reminder window's desktop notification, against a stand-in notification service on a
// private bus.

#include "app/Option.h"
#include "tasks/ScheduleText.h"
#include "tasks/TForm_waring.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"

#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {
// Each test gets a private bus, its own settings published as the global option, and a log file in
// which the notification service records every call it receives.
class Notification : public ::testing::Test {
protected:
    void SetUp() override {
        // An ASSERT here stops the test before anything touches a bus.
        ASSERT_TRUE(bus.ok()) << "no private bus";
        // Before anything in this process opens the session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toLocal8Bit());
        settings = std::make_unique<Option>(home.path() + QLatin1Char('/'));
        // Keeps the settings from being written into the scratch home.
        settings->saveOnExit = false;
        setOption(settings.get());
    }
    // Cleared before the fixture destroys settings, so the global never points at a freed object.
    void TearDown() override { setOption(nullptr); }
    // earlyAction: the service signals that action before it replies with the id.
    void startService(const QString& earlyAction = {}) {
        // The service gets the log path first and, optionally, the action to signal early.
        QStringList args{log};
        if (!earlyAction.isEmpty())
            args << earlyAction;
        ASSERT_TRUE(bus.startStandIn(QStringLiteral("notifications.py"), args));
    }

    // Calls arrive asynchronously, so tests poll the count of this list through waitFor.
    std::vector<QJsonObject> calls(const QString& name) const { return standInCalls(log, name); }
    // The user picks an action on the notification.
    void invoke(int id, const QString& action) {
        // Simulates a click on the notification through the service; an empty reply fails the
        // test.
        EXPECT_FALSE(
            bus.control(QStringLiteral("org.freedesktop.Notifications"),
                        QStringLiteral("/org/freedesktop/Notifications"), QStringLiteral("Invoke"),
                        {QStringLiteral("uint32:%1").arg(id), QStringLiteral("string:") + action})
                .isEmpty());
    }
    // A plain text reminder: reminder text and a time, nothing else.
    static _RecordStruct textTask() {
        _RecordStruct t;
        t.taskType = TaskText;
        setFieldText(t.remindText, QStringLiteral("开会"));
        setFieldText(t.timeText, QStringLiteral("10:00:00"));
        return t;
    }

    PrivateBus bus;
    ScratchDir home;
    ScratchDir logDir;
    // When no service runs, this file is never created, which is what the last test checks.
    QString log = logDir.file(QStringLiteral("calls.jsonl"));
    std::unique_ptr<Option> settings;
};
} // namespace

TEST_F(Notification, RaisedWithTheWindowAndWithdrawnOnAcknowledge) {
    startService();
    // QPointer turns null when the window deletes itself, which is how an acknowledged reminder is
    // detected.
    QPointer<TForm_waring> window = new TForm_waring(nullptr, textTask());
    window->show();
    ASSERT_TRUE(waitFor([&] { return calls(QStringLiteral("Notify")).size() == 1; }));
    const QJsonObject n = calls(QStringLiteral("Notify")).front();
    EXPECT_EQ(n[QStringLiteral("summary")].toString(), QStringLiteral("提醒"));
    EXPECT_EQ(n[QStringLiteral("body")].toString(),
              window->Label3->text() + QStringLiteral("\n开会"));
    EXPECT_FALSE(window->Label3->text().isEmpty());
    EXPECT_EQ(n[QStringLiteral("actions")].toArray(),
              QJsonArray({"snooze", "稍后提醒", "acknowledge", "我知道了"}));
    const QJsonObject hints = n[QStringLiteral("hints")].toObject();
    // Urgency 2 is the critical level.
    EXPECT_EQ(hints[QStringLiteral("urgency")].toInt(), 2) << "critical";
    EXPECT_TRUE(hints[QStringLiteral("suppress-sound")].toBool());
    EXPECT_EQ(hints[QStringLiteral("desktop-entry")].toString(),
              QStringLiteral("org.tikkotimer.TikkoTimer"));

    window->SpeedButton3->click();
    // Acknowledging destroys the window.
    ASSERT_TRUE(waitFor([&] { return window.isNull(); })) << "acknowledged windows go";
    ASSERT_TRUE(waitFor([&] { return calls(QStringLiteral("CloseNotification")).size() == 1; }));
    // The notification closed must be the one opened, matched by id.
    EXPECT_EQ(calls(QStringLiteral("CloseNotification")).front()[QStringLiteral("id")],
              n[QStringLiteral("id")]);
}

// A task that repeats forever with a 3000-minute run time and a date gives a schedule line that
// the window shortens (shown by the non-empty tooltip), while the notification carries all of it.
TEST_F(Notification, CarriesTheWholeScheduleTheWindowCutsShort) {
    startService();
    _RecordStruct task = textTask();
    task.triggerKind = TriggerRunTime;
    task.repeatKind = RepeatForever;
    task.runMinutes = 3000;
    task.graceMinutes = 30;
    setFieldText(task.dateText, QStringLiteral("2026/12/12"));
    QPointer<TForm_waring> window = new TForm_waring(nullptr, task);
    window->show();
    ASSERT_FALSE(window->Label3->toolTip().isEmpty()) << "the window cuts it short";
    ASSERT_TRUE(waitFor([&] { return calls(QStringLiteral("Notify")).size() == 1; }));
    EXPECT_EQ(calls(QStringLiteral("Notify")).front()[QStringLiteral("body")].toString(),
              scheduleText(task) + QStringLiteral("\n开会"));
    // Deleted by hand because nothing acknowledged it.
    delete window;
}

TEST_F(Notification, AnsweredBeforeTheServiceRepliedItStillGoes) {
    startService();
    QPointer<TForm_waring> window = new TForm_waring(nullptr, textTask());
    window->show();
    // The window has to hold on to the close until the id arrives, then send CloseNotification for
    // it.
    window->SpeedButton3->click(); // before the reply with the notification's id came back
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }));
    ASSERT_TRUE(waitFor([&] { return calls(QStringLiteral("CloseNotification")).size() == 1; }))
        << "the notification stayed after its reminder was answered";
    EXPECT_EQ(calls(QStringLiteral("CloseNotification")).front()[QStringLiteral("id")],
              calls(QStringLiteral("Notify")).front()[QStringLiteral("id")]);
}

TEST_F(Notification, AnActionAheadOfTheIdStillCounts) {
    // The service signals snooze before it replies with the id; the window must still act on it.
    startService(QStringLiteral("snooze"));
    QPointer<TForm_waring> window = new TForm_waring(nullptr, textTask());
    window->show();
    ASSERT_TRUE(waitFor([&] { return !window->isVisible(); })) << "稍后提醒 was lost";
    // A snooze only hides the window.
    EXPECT_FALSE(window.isNull());
    delete window;
}

TEST_F(Notification, ItsActionsSnoozeAndAcknowledgeTheWindow) {
    startService();
    QPointer<TForm_waring> window = new TForm_waring(nullptr, textTask());
    window->show();
    // Two minutes of snooze; each Timer1Timer call stands for one minute.
    window->CSpinEdit2->setValue(2);
    ASSERT_TRUE(waitFor([&] { return calls(QStringLiteral("Notify")).size() == 1; }));
    invoke(calls(QStringLiteral("Notify")).front()[QStringLiteral("id")].toInt(),
           QStringLiteral("snooze"));
    ASSERT_TRUE(waitFor([&] { return !window->isVisible(); })) << "稍后提醒 did not hide it";
    ASSERT_FALSE(window.isNull()) << "a snooze must not end the reminder";

    window->Timer1Timer();
    // After one tick the window stays hidden.
    EXPECT_FALSE(window->isVisible()) << "back after one of two minutes";
    window->Timer1Timer();
    EXPECT_TRUE(window->isVisible()) << "not back after the snooze";
    // Showing the reminder again raises a new notification.
    ASSERT_TRUE(waitFor([&] { return calls(QStringLiteral("Notify")).size() == 2; }))
        << "the reminder came back without its notification";

    // "OK" in the window takes the notification down as well.
    window->SpeedButton1->click();
    ASSERT_TRUE(waitFor([&] { return calls(QStringLiteral("CloseNotification")).size() == 1; }));
    for (int minute = 0; minute < 2; ++minute)
        window->Timer1Timer();
    ASSERT_TRUE(waitFor([&] { return calls(QStringLiteral("Notify")).size() == 3; }));

    // back() takes the newest notification's id; the older ones are closed.
    invoke(calls(QStringLiteral("Notify")).back()[QStringLiteral("id")].toInt(),
           QStringLiteral("acknowledge"));
    EXPECT_TRUE(waitFor([&] { return window.isNull(); })) << "我知道了 did not end the reminder";
}

TEST_F(Notification, ActionsOfAnotherNotificationAreNotOurs) {
    startService();
    QPointer<TForm_waring> window = new TForm_waring(nullptr, textTask());
    window->show();
    ASSERT_TRUE(waitFor([&] { return calls(QStringLiteral("Notify")).size() == 1; }));
    // An id offset by 100 was never issued to this window, so its action must be ignored.
    invoke(calls(QStringLiteral("Notify")).front()[QStringLiteral("id")].toInt() + 100,
           QStringLiteral("acknowledge"));
    // The one-second wait is expected to time out with the window still shown.
    EXPECT_FALSE(waitFor([&] { return window.isNull() || !window->isVisible(); }, 1000));
    delete window;
}

TEST_F(Notification, WithoutAServiceTheWindowWorksAlone) {
    // No service is started, so every notification call has no one to answer it.
    QPointer<TForm_waring> window = new TForm_waring(nullptr, textTask());
    window->show();
    // A one-minute snooze, brought back by a single tick.
    window->CSpinEdit2->setValue(1);
    window->SpeedButton1->click();
    EXPECT_FALSE(window->isVisible());
    window->Timer1Timer();
    EXPECT_TRUE(window->isVisible());
    window->SpeedButton3->click();
    EXPECT_TRUE(waitFor([&] { return window.isNull(); }));
    EXPECT_FALSE(QFile::exists(log));
}
