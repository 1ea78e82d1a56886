#pragma once
// A private D-Bus session bus for one test, and stand-in desktop services on it
// (tests/support/standins). Nothing of the real session is touched.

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

private:
    QProcess daemon_;
    QString address_;
    std::vector<std::unique_ptr<QProcess>> standIns_;
};
