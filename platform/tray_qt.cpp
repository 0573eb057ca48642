#include "platform/tray.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSystemTrayIcon>

namespace platform {

namespace {
bool statusNotifierWatcherRuns()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() &&
           bus.interface()
               ->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"))
               .value();
}
} // namespace

TrayIcon::TrayIcon(const QIcon &icon, const QString &toolTip, QObject *parent) : QObject(parent)
{
    // Qt 6.4 answers no for a panel that speaks only StatusNotifierItem (its own check asks
    // the bus before the item has a name), though its tray icon would use it: the watcher on
    // the session bus is asked here too.
    if (!QSystemTrayIcon::isSystemTrayAvailable() && !statusNotifierWatcherRuns())
        return;
    m_icon = new QSystemTrayIcon(icon, this);
    m_icon->setToolTip(toolTip);
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // A double click reports a click first: the window toggles once.
                if (reason == QSystemTrayIcon::Trigger)
                    emit clicked();
            });
    m_icon->show();
}

TrayIcon::~TrayIcon()
{
    if (m_icon)
        m_icon->hide();
}

bool TrayIcon::isShown() const
{
    return m_icon && m_icon->isVisible();
}

void TrayIcon::setMenu(QMenu *menu)
{
    if (m_icon)
        m_icon->setContextMenu(menu);
}

QRect TrayIcon::geometry() const
{
    return m_icon ? m_icon->geometry() : QRect();
}

QString TrayIcon::toolTip() const
{
    return m_icon ? m_icon->toolTip() : QString();
}

} // namespace platform
