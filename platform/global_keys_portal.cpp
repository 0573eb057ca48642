/*
 * Speaks the desktop portal's GlobalShortcuts D-Bus interface. probe reads the interface's version
 * property, and the constructor opens a session. Grabs gather in m_keys, and a zero-interval timer
 * sends them as one BindShortcuts call. Each request carries a numbered handle_token, and the
 * portal answers with a Response signal on a path built from the bus's unique name and that token.
 * Only the newest bind request's answer is heeded. A refused session clears every key, and each
 * later grab says Refused.
 */
#include "platform/global_keys_portal.h"

#include "platform/key_symbols.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QKeySequence>

#include <utility>

namespace platform {

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
// How long the portal has to say whether it offers global shortcuts.
constexpr int kAskMs = 1000;

// One entry of BindShortcuts' a(sa{sv}).
struct PortalShortcut
{
    QString id;
    QVariantMap properties;
};

// Marshals one shortcut as the (sa{sv}) struct that BindShortcuts takes and Response returns. This
// operator and the one below are what qDBusRegisterMetaType needs.
QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

// Id 7 becomes "key7". shortcutActivated reads the number back by dropping the first three
// characters.
QString shortcutId(int id)
{
    return QStringLiteral("key%1").arg(id);
}
} // namespace

} // namespace platform

Q_DECLARE_METATYPE(platform::PortalShortcut)

namespace platform {

void PortalGlobalKeys::probe(QDBusConnection bus, QObject *context,
                             std::function<void(std::unique_ptr<PortalGlobalKeys>)> ready)
{
    // Without a bus there is no portal. ready is still queued, so it runs later just as on the
    // asynchronous path, and not at all once context is destroyed.
    if (!bus.isConnected()) {
        QMetaObject::invokeMethod(
            context, [ready] { ready(nullptr); }, Qt::QueuedConnection);
        return;
    }
    QDBusMessage ask = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    ask << kInterface << QStringLiteral("version");
    // The watcher is parented to context, and so is the connection below. Both go with context,
    // which is how ready is skipped. An error reply, or no reply within kAskMs, means no portal.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask, kAskMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [bus, ready, watcher] {
        watcher->deleteLater();
        if (watcher->isError())
            ready(nullptr);
        else
            ready(std::unique_ptr<PortalGlobalKeys>(new PortalGlobalKeys(bus, nullptr)));
    });
}

PortalGlobalKeys::PortalGlobalKeys(QDBusConnection bus, QObject *parent)
    : GlobalKeys(parent), m_bus(std::move(bus))
{
    // The types are registered before bind marshals them or bindAnswered demarshals them.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    // A single-shot, zero-interval timer merges every grab and release made in one pass of the
    // event loop into a single bind call.
    m_bindSoon.setSingleShot(true);
    m_bindSoon.setInterval(0);
    connect(&m_bindSoon, &QTimer::timeout, this, &PortalGlobalKeys::bind);
    // This listens for Activated from every session; shortcutActivated keeps only this one's.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                  SLOT(shortcutActivated(QDBusMessage)));
    createSession();
}

PortalGlobalKeys::~PortalGlobalKeys()
{
    // A session that was never created has nothing to close. NoBlock keeps destruction from
    // waiting on the bus.
    if (!m_session.isEmpty())
        m_bus.call(QDBusMessage::createMethodCall(kService, m_session,
                                                  QStringLiteral("org.freedesktop.portal.Session"),
                                                  QStringLiteral("Close")),
                   QDBus::NoBlock);
}

QString PortalGlobalKeys::requestPath(const QString &token) const
{
    // Unique name ":1.42" with token "kandrelo3" gives
    // /org/freedesktop/portal/desktop/request/1_42/kandrelo3.
    QString sender = m_bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    return kPath + QStringLiteral("/request/") + sender + u'/' + token;
}

void PortalGlobalKeys::createSession()
{
    // Session and bind requests share one counter, so no two requests answer on the same path.
    const QString token = QStringLiteral("kandrelo%1").arg(++m_tokens);
    // Listening before asking: the answer may come before the call returns.
    m_bus.connect(kService, requestPath(token), kRequest, QStringLiteral("Response"), this,
                  SLOT(sessionCreated(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                       QStringLiteral("CreateSession"));
    call << QVariantMap{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("session_handle_token"), token}};
    m_bus.call(call, QDBus::NoBlock);
}

void PortalGlobalKeys::sessionCreated(uint response, const QVariantMap &results)
{
    // A Response arriving after the session exists, or after a refusal, changes nothing.
    if (!m_session.isEmpty() || m_refused)
        return;
    if (response != 0) {
        // The user, or the desktop's settings, said no.
        m_refused = true;
        m_keys.clear();
        m_bindSoon.stop();
        emit refused();
        return;
    }
    // A string in older portals, an object path in newer ones.
    const QVariant handle = results.value(QStringLiteral("session_handle"));
    m_session = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                     : handle.toString();
    // Grabs made before the session existed made bind return early. They are bound now.
    if (!m_session.isEmpty() && !m_keys.isEmpty())
        bind();
}

// Modifiers come in the fixed order SHIFT, CTRL, ALT, LOGO. If key_symbols has no name for the
// key, Qt's portable text is used.
QString PortalGlobalKeys::triggerText(QKeyCombination key)
{
    QStringList parts;
    const Qt::KeyboardModifiers mods = key.keyboardModifiers();
    if (mods & Qt::ShiftModifier)
        parts << QStringLiteral("SHIFT");
    if (mods & Qt::ControlModifier)
        parts << QStringLiteral("CTRL");
    if (mods & Qt::AltModifier)
        parts << QStringLiteral("ALT");
    if (mods & Qt::MetaModifier)
        parts << QStringLiteral("LOGO");
    const int k = int(key.key());
    const QString name = keysymName(keysymOfQtKey(k));
    parts << (name.isEmpty() ? QKeySequence(k).toString(QKeySequence::PortableText) : name);
    return parts.join(u'+');
}

GlobalKeys::Grab PortalGlobalKeys::grab(int id, QKeyCombination key)
{
    if (m_refused)
        return Grab::Refused;
    const auto bound = m_bound.constFind(id);
    // Held only if the last answer bound exactly this key under id and no newer grab replaced it.
    // Example: grab(1, Ctrl+B) after Ctrl+A was bound, then grab(1, Ctrl+A), gives Asked, because
    // m_keys still holds Ctrl+B.
    if (bound != m_bound.cend() && *bound == key && m_keys.value(id) == key)
        return Grab::Held;
    m_keys.insert(id, key);
    m_bindSoon.start();
    return Grab::Asked;
}

void PortalGlobalKeys::release(int id)
{
    m_bound.remove(id);
    // The id is rebound only if it was asked for. The next bind sends the set without it.
    if (m_keys.remove(id))
        m_bindSoon.start();
}

void PortalGlobalKeys::bind()
{
    // With the last key released, m_keys is empty and an empty list is sent.
    if (m_session.isEmpty() || m_refused)
        return; // bound once the session is there
    QList<PortalShortcut> shortcuts;
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it)
        shortcuts.append({shortcutId(it.key()),
                          {{QStringLiteral("description"),
                            QStringLiteral("Kandrelo: %1")
                                .arg(QKeySequence(*it).toString(QKeySequence::PortableText))},
                           {QStringLiteral("preferred_trigger"), triggerText(*it)}}});
    // Only the answer to the last request counts: it names the whole set.
    const QString response = QStringLiteral("Response");
    // The older request's match is dropped, so its late answer is not delivered here.
    if (!m_bindRequest.isEmpty())
        m_bus.disconnect(kService, m_bindRequest, kRequest, response, this,
                         SLOT(bindAnswered(QDBusMessage)));
    const QString token = QStringLiteral("kandrelo%1").arg(++m_tokens);
    m_bindRequest = requestPath(token);
    // This records what this request names, for bindAnswered to compare later.
    m_asked = m_keys;
    m_bus.connect(kService, m_bindRequest, kRequest, response, this,
                  SLOT(bindAnswered(QDBusMessage)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                       QStringLiteral("BindShortcuts"));
    // The arguments are the session path, the shortcuts, an empty parent-window string and the
    // options carrying the token.
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariant::fromValue(shortcuts)
         << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
    m_bus.call(call, QDBus::NoBlock);
}

void PortalGlobalKeys::bindAnswered(const QDBusMessage &message)
{
    // Response(u response, a{sv} results); results["shortcuts"] lists what was bound, a(sa{sv}).
    if (message.path() != m_bindRequest)
        return;
    m_bus.disconnect(kService, m_bindRequest, kRequest, QStringLiteral("Response"), this,
                     SLOT(bindAnswered(QDBusMessage)));
    m_bindRequest.clear();
    const QMap<int, QKeyCombination> asked = std::exchange(m_asked, {});
    const QList<QVariant> arguments = message.arguments();
    QStringList bound;
    // Response code 0 means success. Any other code leaves bound empty, so every asked key is
    // reported Refused.
    if (arguments.size() >= 2 && arguments[0].toUInt() == 0) {
        const QVariant shortcuts =
            qdbus_cast<QVariantMap>(arguments[1]).value(QStringLiteral("shortcuts"));
        if (shortcuts.canConvert<QDBusArgument>())
            for (const PortalShortcut &s :
                 qdbus_cast<QList<PortalShortcut>>(shortcuts.value<QDBusArgument>()))
                bound << s.id;
    }
    // m_bound is rebuilt from this answer alone.
    m_bound.clear();
    for (auto it = asked.cbegin(); it != asked.cend(); ++it) {
        // Example: 1 was asked as Ctrl+A, then grabbed as Ctrl+B before this answer came. It is
        // skipped here.
        if (m_keys.value(it.key()) != *it)
            continue; // asked again since: the next answer tells
        const bool held = bound.contains(shortcutId(it.key()));
        if (held)
            m_bound.insert(it.key(), *it);
        emit answered(it.key(), held ? Grab::Held : Grab::Refused);
    }
}

void PortalGlobalKeys::shortcutActivated(const QDBusMessage &message)
{
    // Activated(o session_handle, s shortcut_id, t timestamp, a{sv} options)
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2 || !arguments[1].canConvert<QString>())
        return;
    const QVariant session = arguments[0];
    const QString path = session.canConvert<QDBusObjectPath>()
                             ? session.value<QDBusObjectPath>().path()
                             : session.toString();
    const QString id = arguments[1].toString();
    // Activations from other sessions, or with ids not made by shortcutId, are ignored.
    if (path != m_session || !id.startsWith(u"key"))
        return;
    bool ok = false;
    const int key = id.mid(3).toInt(&ok);
    // "key7" gives 7. A key released since binding is ignored.
    if (ok && m_keys.contains(key))
        emit activated(key);
}

} // namespace platform
