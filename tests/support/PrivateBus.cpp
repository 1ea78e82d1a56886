#include "tests/support/PrivateBus.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcessEnvironment>

PrivateBus::PrivateBus() {
    daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(10000))
        return;
    // The address may arrive in parts, so this waits until a whole line is readable or a wait
    // times out.
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(10000)) {
    }
    address_ = QString::fromLatin1(daemon_.readLine()).trimmed();
}

PrivateBus::~PrivateBus() {
    // Each process gets terminate, then kill if it has not ended after 5000, then one more wait.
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
    // The first line must be exactly "ready".
    ready = ready && p->readLine().trimmed() == "ready";
    // The process is kept even when it is not ready, so the destructor still ends it.
    standIns_.push_back(std::move(p));
    return ready;
}

QString PrivateBus::control(const QString& service, const QString& path, const QString& method,
                            const QStringList& args) const {
    QProcess p;
    p.start(QStringLiteral("dbus-send"),
            QStringList{QStringLiteral("--bus=") + address_, QStringLiteral("--print-reply"),
                        QStringLiteral("--dest=") + service, path,
                        QStringLiteral("org.tikkotimer.StandIn.") + method} +
                args);
    // A timeout or a nonzero exit gives an empty text.
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return {};
    const QStringList lines =
        QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A successful call with no output gives "ok".
    return lines.isEmpty() ? QStringLiteral("ok") : lines.last().trimmed();
}

std::vector<QJsonObject> standInCalls(const QString& log, const QString& call) {
    std::vector<QJsonObject> result;
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return result;
    while (!f.atEnd()) {
        // A line that is not JSON becomes an empty object, which is kept only when no call name is
        // given.
        const QJsonObject entry = QJsonDocument::fromJson(f.readLine()).object();
        if (call.isEmpty() || entry.value(QStringLiteral("call")).toString() == call)
            result.push_back(entry);
    }
    return result;
}

int pressBossKey(const PrivateBus& bus) {
    const QString reply =
        bus.control(QStringLiteral("org.freedesktop.portal.Desktop"),
                    QStringLiteral("/org/freedesktop/portal/desktop"), QStringLiteral("Activate"),
                    {QStringLiteral("string:boss-key")});
    // Takes the number after "int32 " (6 characters); any other reply gives -1.
    return reply.startsWith(QLatin1String("int32 ")) ? reply.mid(6).toInt() : -1;
}
