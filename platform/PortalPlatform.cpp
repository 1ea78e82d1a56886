// The boss key on Wayland desktops through the desktop portal's GlobalShortcuts interface
// (KDE Plasma 5.27+, GNOME 48+). Every request answers later with a Response signal on a
// request object whose path we work out beforehand, so we listen before we ask.

#include "platform/BossKeyTrigger.h"
#include "platform/Platform.h"
#include "platform/SessionBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QRandomGenerator>
#include <QVariantMap>
#include <functional>
#include <map>

namespace {
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kAppId = QStringLiteral("org.tikkotimer.TikkoTimer");
const QString kShortcutId = QStringLiteral("boss-key");
constexpr int kProbeTimeoutMs = 5000; // a portal started on demand takes a moment

// One entry of the shortcut array that BindShortcuts takes. It holds the id that Activated later
// reports and the property map holding the description and the preferred trigger.
struct Shortcut {
    QString id;
    QVariantMap properties;
};

// Marshals the entry as a D-Bus structure of a string and a variant map. This only works once the
// constructor has registered the metatypes.
QDBusArgument& operator<<(QDBusArgument& arg, const Shortcut& s) {
    arg.beginStructure();
    arg << s.id << s.properties;
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, Shortcut& s) {
    arg.beginStructure();
    arg >> s.id >> s.properties;
    arg.endStructure();
    return arg;
}
} // namespace

Q_DECLARE_METATYPE(Shortcut)

namespace {
class PortalPlatform final : public Platform {
    Q_OBJECT
public:
    // The metatypes are registered before any call carries a shortcut list. Activated is
    // subscribed for the whole portal object, so onActivated has to filter by session and shortcut
    // id itself.
    explicit PortalPlatform(QDBusConnection bus) : bus_(std::move(bus)) {
        qDBusRegisterMetaType<Shortcut>();
        qDBusRegisterMetaType<QList<Shortcut>>();
        bus_.connect(kPortal, kPortalPath, kShortcuts, QStringLiteral("Activated"), this,
                     SLOT(onActivated(QDBusMessage)));
    }
    // Closes any open session so the desktop drops the binding together with this object.
    ~PortalPlatform() override { releaseBossKey(); }

    // Returns true as soon as CreateSession is sent; refuseBossKey reports any later failure. Each
    // grab bumps generation_ after releaseBossKey has bumped it too. For example, 3 becomes 4 and
    // then 5, and only answers captured with 5 still act.
    bool grabBossKey(int virtualKey, bool needAlt, bool needCtrl) override {
        releaseBossKey();
        refused_ = false;
        const QString trigger = bossKeyTrigger(virtualKey, needAlt, needCtrl);
        // An empty trigger means the key cannot be written as a portal trigger, so no request is
        // sent.
        if (trigger.isEmpty())
            return false;
        needAlt_ = needAlt;
        needCtrl_ = needCtrl;
        const int generation = ++generation_;
        // The key is ours once the portal has bound it; the desktop may still ask the user.
        const QString sessionToken = token();
        request(QStringLiteral("CreateSession"),
                {QVariantMap{{QStringLiteral("session_handle_token"), sessionToken}}},
                [this, trigger, generation](uint response, const QVariantMap& results) {
                    if (generation != generation_)
                        return;
                    // The handle is tried first as a plain string and then as an object path,
                    // since the results map may carry it either way.
                    session_ = results.value(QStringLiteral("session_handle")).toString();
                    if (session_.isEmpty())
                        session_ = results.value(QStringLiteral("session_handle"))
                                       .value<QDBusObjectPath>()
                                       .path();
                    // Any nonzero response, or a reply without a handle, leaves no session to bind
                    // a shortcut to.
                    if (response != 0 || session_.isEmpty())
                        refuseBossKey();
                    else
                        bind(trigger, generation);
                });
        return true;
    }

    // Bumping generation_ turns every answer still in flight into a no-op. The Close call is sent
    // without waiting for a reply.
    void releaseBossKey() override {
        ++generation_;
        bound_ = false;
        if (!session_.isEmpty()) {
            bus_.call(QDBusMessage::createMethodCall(
                          kPortal, session_, QStringLiteral("org.freedesktop.portal.Session"),
                          QStringLiteral("Close")),
                      QDBus::NoBlock);
            session_.clear();
        }
    }

    const char* name() const override { return "portal"; }
    bool bossKeyEverywhere() const override { return true; }

private slots:
    // Activated carries the session handle first and the shortcut id second. Presses are ignored
    // until BindShortcuts has succeeded, and those from other sessions are dropped.
    void onActivated(const QDBusMessage& m) {
        const QVariantList args = m.arguments();
        if (args.size() < 2 || !bound_ || args.at(1).toString() != kShortcutId)
            return;
        if (args.at(0).value<QDBusObjectPath>().path() == session_)
            emit bossKeyPressed(needAlt_, needCtrl_); // the trigger held exactly these
    }

private:
    using Callback = std::function<void(uint, const QVariantMap&)>;

    // A random 32-bit number after a fixed prefix gives tokens made only of letters and digits, as
    // an object path element needs.
    static QString token() {
        return QStringLiteral("tikko%1").arg(QRandomGenerator::global()->generate());
    }

    // BindShortcuts gets the session path, the one shortcut, an empty parent window and options.
    // The generation check drops the answer if a newer grab or a release came in between.
    void bind(const QString& trigger, int generation) {
        const QList<Shortcut> shortcuts = {
            {kShortcutId,
             {{QStringLiteral("description"), QStringLiteral("显示/隐藏主界面 (老板键)")},
              {QStringLiteral("preferred_trigger"), trigger}}}};
        request(QStringLiteral("BindShortcuts"),
                {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(shortcuts),
                 QString(), QVariantMap()},
                [this, generation](uint response, const QVariantMap&) {
                    if (generation != generation_)
                        return;
                    // bound_ turns true only on response 0, so onActivated stays silent until the
                    // desktop has accepted the key.
                    bound_ = response == 0;
                    if (!bound_)
                        refuseBossKey();
                });
    }

    // Calls a portal method whose options (the last argument) get our handle token, and
    // runs `done` with its Response.
    void request(const QString& method, QVariantList args, Callback done) {
        // The portal derives the request path from our unique bus name and this token, so we can
        // subscribe to Response before the call goes out and never miss a fast answer.
        const QString handleToken = token();
        // The caller's last argument must be the options map; the handle token is merged into it.
        QVariantMap options = args.takeLast().toMap();
        options.insert(QStringLiteral("handle_token"), handleToken);
        args.append(options);
        // A unique name such as ":1.42" becomes "1_42". The path then reads
        // /org/freedesktop/portal/desktop/request/1_42/ followed by the token.
        QString sender = bus_.baseService().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                 .arg(sender, handleToken);
        pending_.emplace(path, std::move(done));
        bus_.connect(kPortal, path, QStringLiteral("org.freedesktop.portal.Request"),
                     QStringLiteral("Response"), this, SLOT(onResponseMessage(QDBusMessage)));
        QDBusMessage call =
            QDBusMessage::createMethodCall(kPortal, kPortalPath, kShortcuts, method);
        call.setArguments(args);
        bus_.call(call, QDBus::NoBlock);
    }

private slots:
    void onResponseMessage(const QDBusMessage& m) {
        auto it = pending_.find(m.path());
        if (it == pending_.end() || m.arguments().size() < 2)
            return;
        // The callback is moved out and its entry erased before it runs. bind inserts a new entry
        // into pending_ from inside the callback, so the iterator must no longer be in use by
        // then.
        Callback callback = std::move(it->second);
        pending_.erase(it);
        bus_.disconnect(kPortal, m.path(), QStringLiteral("org.freedesktop.portal.Request"),
                        QStringLiteral("Response"), this, SLOT(onResponseMessage(QDBusMessage)));
        const QVariant results = m.arguments().at(1);
        QVariantMap map;
        // The results dictionary may arrive still marshalled as a QDBusArgument, which must be
        // demarshalled into the map.
        if (results.canConvert<QDBusArgument>())
            results.value<QDBusArgument>() >> map;
        else
            map = results.toMap();
        callback(m.arguments().at(0).toUInt(), map);
    }

private:
    QDBusConnection bus_;
    std::map<QString, Callback> pending_;
    QString session_;
    int generation_ = 0;
    bool bound_ = false;
    bool needAlt_ = false;
    bool needCtrl_ = false;
};
} // namespace

// Without a real session bus, no D-Bus connection is made at all. Both probes block for at most
// kProbeTimeoutMs each.
std::unique_ptr<Platform> createPortalPlatform() {
    if (!sessionBusAvailable())
        return nullptr;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return nullptr;
    // Outside a sandbox the portal cannot tell who we are from our process, so we say it
    // before anything else we ask; older portals lack the call, which is fine. It also starts
    // a portal that is only activatable.
    QDBusMessage reg = QDBusMessage::createMethodCall(
        kPortal, kPortalPath, QStringLiteral("org.freedesktop.host.portal.Registry"),
        QStringLiteral("Register"));
    reg << kAppId << QVariantMap();
    // The reply is ignored; only the properties probe decides whether the portal is usable.
    bus.call(reg, QDBus::Block, kProbeTimeoutMs);
    QDBusMessage probe = QDBusMessage::createMethodCall(
        kPortal, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    probe << kShortcuts << QStringLiteral("version");
    const QDBusMessage reply = bus.call(probe, QDBus::Block, kProbeTimeoutMs);
    // The Get call fails with an error reply when the portal or its GlobalShortcuts interface is
    // absent.
    if (reply.type() != QDBusMessage::ReplyMessage)
        return nullptr; // no portal, or one without global shortcuts
    return std::make_unique<PortalPlatform>(bus);
}

#include "PortalPlatform.moc"
