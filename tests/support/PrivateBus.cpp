#include "tests/support/PrivateBus.h"

#include <QProcessEnvironment>

PrivateBus::PrivateBus() {
    daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(10000))
        return;
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(10000)) {
    }
    address_ = QString::fromLatin1(daemon_.readLine()).trimmed();
}

PrivateBus::~PrivateBus() {
    for (auto& p : standIns_) {
        p->terminate();
        if (!p->waitForFinished(5000))
            p->kill();
        p->waitForFinished(5000);
    }
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000))
            daemon_.kill();
        daemon_.waitForFinished(5000);
    }
}

bool PrivateBus::startStandIn(const QString& script, const QStringList& args) {
    if (!ok())
        return false;
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Debian's own interpreter, which has python3-dbus and python3-gi.
    p->start(QStringLiteral("/usr/bin/python3"),
             QStringList{QStringLiteral(TIKKO_STANDIN_DIR "/") + script} + args);
    bool ready = p->waitForStarted(10000);
    while (ready && !p->canReadLine())
        ready = p->waitForReadyRead(20000);
    ready = ready && p->readLine().trimmed() == "ready";
    standIns_.push_back(std::move(p));
    return ready;
}
