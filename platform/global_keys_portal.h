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
// the user first, so grabs are gathered and bound together a moment later; whether another
// program holds a key is the portal's business, and every grab answers Held.
class PortalGlobalKeys final : public GlobalKeys
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortalGlobalKeys)

public:
    // Null where the bus has no portal, or its portal offers no global shortcuts.
    static std::unique_ptr<PortalGlobalKeys> create(QDBusConnection bus, QObject *parent = nullptr);
    ~PortalGlobalKeys() override;

    bool isAvailable() const override { return true; }
    Grab grab(int id, QKeyCombination key) override;
    void release(int id) override;

    // The trigger the portal is asked for, in the form of the XDG shortcuts standard:
    // "CTRL+ALT+space", "LOGO+e", "SHIFT+CTRL+F5".
    static QString triggerText(QKeyCombination key);

private slots:
    void sessionCreated(uint response, const QVariantMap &results);
    void shortcutActivated(const QDBusMessage &message);

private:
    PortalGlobalKeys(QDBusConnection bus, QObject *parent);
    void createSession();
    void bind();
    // The object path a request with token will answer on.
    QString requestPath(const QString &token) const;

    QDBusConnection m_bus;
    QString m_session; // the session's object path, once the portal made it
    QMap<int, QKeyCombination> m_keys;
    QTimer m_bindSoon;
    int m_tokens = 0;
};

} // namespace platform
