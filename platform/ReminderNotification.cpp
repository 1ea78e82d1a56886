/*
 * Shows a reminder through the desktop notification service and turns its two actions into
 * signals. show sends Notify asynchronously. Until the reply brings the id, withdraw only marks
 * the notification for closing, and actions that arrive are queued in early_; the reply settles
 * both. After that, actions and closes are matched against id_, which goes back to 0 once the
 * notification is gone.
 */
#include "platform/ReminderNotification.h"

#include "platform/SessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kSnooze = QStringLiteral("snooze");
const QString kAcknowledge = QStringLiteral("acknowledge");
constexpr uchar kUrgencyCritical = 2;

QDBusMessage call(const QString& method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

void closeNotification(uint id) {
    QDBusMessage message = call(QStringLiteral("CloseNotification"));
    message << id;
    QDBusConnection::sessionBus().call(message, QDBus::NoBlock);
}
} // namespace

// Without a bus nothing is subscribed; show then returns early as well, so the object stays inert.
ReminderNotification::ReminderNotification(QObject* parent) : QObject(parent) {
    if (!sessionBusAvailable())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(onClosed(uint, uint)));
}

ReminderNotification::~ReminderNotification() {
    if (pending_) {
        // Gone before the service told us the id (a reminder answered at once): the
        // notification is closed when the id arrives.
        pending_->disconnect(this);
        // disconnect drops the member lambda that captures this. Reparenting to the application
        // keeps the watcher alive after this object is deleted, so the late id can still be
        // closed.
        pending_->setParent(QCoreApplication::instance());
        connect(pending_, &QDBusPendingCallWatcher::finished, [](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusPendingReply<uint> reply = *w;
            if (!reply.isError())
                closeNotification(reply.value());
        });
        return;
    }
    // With the id already known, the notification is closed right away.
    withdraw();
}

void ReminderNotification::show(const QString& schedule, const QString& text) {
    if (!sessionBusAvailable())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage message = call(QStringLiteral("Notify"));
    const QString body = text.isEmpty() ? schedule : schedule + QLatin1Char('\n') + text;
    // The program plays the reminder's sound itself, so the notification brings none.
    const QVariantMap hints = {
        {QStringLiteral("urgency"), QVariant::fromValue(kUrgencyCritical)},
        {QStringLiteral("suppress-sound"), true},
        {QStringLiteral("desktop-entry"), QStringLiteral("org.tikkotimer.TikkoTimer")},
    };
    // The arguments follow Notify's order: app name, id to replace (0 for a new one), icon,
    // summary, body, action key/label pairs, hints and a timeout of 0. Passing id_ replaces the
    // notification shown before.
    message << QStringLiteral("Tikko定时提醒") << id_ << QStringLiteral("org.tikkotimer.TikkoTimer")
            << QStringLiteral("提醒") << body
            << QStringList{kSnooze, QStringLiteral("稍后提醒"), kAcknowledge,
                           QStringLiteral("我知道了")}
            << hints << 0;
    withdrawWhenKnown_ = false;
    pending_ = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
    connect(pending_, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        // pending_ is cleared only when it is this watcher, since a later show may already have
        // replaced it.
        if (w == pending_)
            pending_ = nullptr;
        const QDBusPendingReply<uint> reply = *w;
        if (!reply.isError())
            id_ = reply.value();
        // The queue is taken out before anything runs, so a signal handler that calls show again
        // starts with an empty one.
        const auto early = std::move(early_);
        early_.clear();
        // A withdraw asked for during the wait wins, and the queued actions are dropped.
        if (withdrawWhenKnown_) {
            withdraw();
            return;
        }
        for (const auto& [id, action] : early) {
            // Only a queued action for the returned id counts. id_ is reset first, because the
            // service has already taken the notification down.
            if (id_ != 0 && id == id_) {
                id_ = 0;
                act(action);
                return;
            }
        }
    });
}

void ReminderNotification::withdraw() {
    if (pending_) {
        withdrawWhenKnown_ = true; // the id is not known yet
        return;
    }
    if (id_ == 0)
        return;
    closeNotification(id_);
    id_ = 0;
}

void ReminderNotification::onActionInvoked(uint id, const QString& action) {
    // While the id is unknown, any nonzero id might be ours, so the action is kept for the reply
    // to match.
    if (pending_ && id != 0) {
        early_.emplace_back(id, action);
        return;
    }
    if (id == 0 || id != id_)
        return;
    // The service has taken the notification down by itself.
    id_ = 0;
    act(action);
}

void ReminderNotification::act(const QString& action) {
    if (action == kSnooze)
        emit snoozeChosen();
    else if (action == kAcknowledge)
        emit acknowledgeChosen();
}

// The close reason is not needed; any close means there is nothing left to withdraw.
void ReminderNotification::onClosed(uint id, uint) {
    if (id != 0 && id == id_)
        id_ = 0;
}
