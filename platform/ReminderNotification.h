#pragma once
// A reminder's desktop notification (org.freedesktop.Notifications), raised beside its window
// so the reminder is seen where the window cannot stay on top. Its two actions do what the
// window's "OK" and "我知道了" do. Without a notification service it simply does nothing.

#include <QObject>
#include <QString>

#include <utility>
#include <vector>

class QDBusPendingCallWatcher;

class ReminderNotification : public QObject {
    Q_OBJECT
public:
    explicit ReminderNotification(QObject* parent = nullptr);
    ~ReminderNotification() override;

    // Shows the notification, replacing the one shown before.
    void show(const QString& schedule, const QString& text);
    // Takes it off the screen, if it is there.
    void withdraw();

signals:
    void snoozeChosen();
    void acknowledgeChosen();

private slots:
    void onActionInvoked(uint id, const QString& action);
    void onClosed(uint id, uint reason);

private:
    uint id_ = 0;
    QDBusPendingCallWatcher* pending_ = nullptr; // Notify sent, its id not known yet
    bool withdrawWhenKnown_ = false;
    // Actions that came in while our id was still on its way: the signal may overtake the
    // reply that names the id.
    std::vector<std::pair<uint, QString>> early_;
    void act(const QString& action);
};
