#pragma once
// A private D-Bus session bus for one test, and stand-in desktop services on it
// (tests/support/standins). Nothing of the real session is touched.

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool ok() const { return !address_.isEmpty(); }
    // For DBUS_SESSION_BUS_ADDRESS.
    QString address() const { return address_; }

    // Starts standins/<script> with the bus address and the arguments; true once it has
    // taken its name on the bus.
    bool startStandIn(const QString& script, const QStringList& args = {});

    // Plays the user on a stand-in: calls org.tikkotimer.StandIn.<method> on the object with
    // dbus-send arguments ("uint32:3", "string:snooze"); returns the last line of the reply
    // ("int32 1"), or an empty text when the call failed.
    QString control(const QString& service, const QString& path, const QString& method,
                    const QStringList& args) const;

private:
    QProcess daemon_;
    QString address_;
    std::vector<std::unique_ptr<QProcess>> standIns_;
};

// The calls a stand-in logged, one JSON object a line; only those of the given name if any.
std::vector<QJsonObject> standInCalls(const QString& log, const QString& call = {});

// Presses the boss key on the stand-in portal; the number of sessions that had it bound, or -1.
int pressBossKey(const PrivateBus& bus);
