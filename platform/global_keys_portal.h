#pragma once

#include "platform/global_keys.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QMap>
#include <QTimer>

namespace platform {

// Global keys through the desktop portal's GlobalShortcuts interface, where a Wayland
// compositor offers keys to programs. The portal binds a whole set of keys at once and may ask
// the user first, so grabs are gathered and bound together a moment later: a grab says Asked,
// and the portal's answer comes through answered(). A key the portal bound already under the
// same id says Held at once.
class PortalGlobalKeys final : public GlobalKeys
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortalGlobalKeys)

public:
    // Asks the bus whether it has a portal offering global shortcuts, without waiting for the
    // answer; ready gets the keys, or null where there is none, from the event loop (not at
    // all once context is gone).
    static void probe(QDBusConnection bus, QObject *context,
                      std::function<void(std::unique_ptr<PortalGlobalKeys>)> ready);
    ~PortalGlobalKeys() override;

    bool isAvailable() const override { return !m_refused; }
    Grab grab(int id, QKeyCombination key) override;
    void release(int id) override;

    // The trigger the portal is asked for, in the form of the XDG shortcuts standard:
    // "CTRL+ALT+space", "LOGO+e", "SHIFT+CTRL+F5".
    static QString triggerText(QKeyCombination key);

private slots:
    void sessionCreated(uint response, const QVariantMap &results);
    void bindAnswered(const QDBusMessage &message);
    void shortcutActivated(const QDBusMessage &message);

private:
    PortalGlobalKeys(QDBusConnection bus, QObject *parent);
    void createSession();
    void bind();
    // The object path a request with token will answer on.
    QString requestPath(const QString &token) const;

    QDBusConnection m_bus;
    QString m_session; // the session's object path, once the portal made it
    bool m_refused = false;
    QMap<int, QKeyCombination> m_keys;  // asked for
    QMap<int, QKeyCombination> m_bound; // as the portal's last answer bound them
    QMap<int, QKeyCombination> m_asked; // in the bind request waiting for its answer
    QString m_bindRequest;              // that request's object path
    QTimer m_bindSoon;
    int m_tokens = 0;
};

} // namespace platform
