#include "app/application.h"
#include "app/main_window.h"
#include "platform/tray.h"
#include "program_folder.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

// A panel that speaks StatusNotifierItem: its watcher on the session bus, which items register
// with (as KDE's and newer panels' do).
class FakeWatcher final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    QStringList registered;
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public slots:
    void RegisterStatusNotifierItem(const QString &service, const QDBusMessage &message)
    {
        // Qt names its item by service name or by object path on the sender's connection.
        registered.append(service.startsWith(u'/') ? message.service() + service : service);
    }
};

// Where the panel speaks StatusNotifierItem, the tray icon goes through it, menu and all.
class TraySniTest final : public QObject
{
    Q_OBJECT

private slots:
    void theTrayIconRegistersWithTheWatcher()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY2(bus.isConnected(), "run under dbus-run-session");
        FakeWatcher watcher;
        QVERIFY(bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                   QDBusConnection::ExportAllSlots |
                                       QDBusConnection::ExportAllProperties));
        QVERIFY(bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));

        QTemporaryDir dir;
        copyShippedIcons(dir.path());
        Application app(dir.path());
        app.window().show();
        QCOMPARE(app.createWindow(), std::nullopt);
        QVERIFY(app.trayIcon()->isShown());
        QTRY_COMPARE(watcher.registered.size(), 1);

        // The item offers its menu to the panel.
        const QString item = watcher.registered.first();
        QDBusMessage get = QDBusMessage::createMethodCall(
            item.section(u'/', 0, 0), QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Menu");
        // Asked without blocking: the item answers from this very process.
        QDBusPendingCall pending = bus.asyncCall(get);
        QTRY_VERIFY(pending.isFinished());
        const QDBusMessage reply = pending.reply();
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage,
                 qPrintable(item + u' ' + reply.errorMessage()));
        const QString menuPath = qvariant_cast<QDBusVariant>(reply.arguments().value(0))
                                     .variant()
                                     .value<QDBusObjectPath>()
                                     .path();
        QVERIFY2(!menuPath.isEmpty() && menuPath != u"/NO_DBUSMENU", qPrintable(menuPath));
    }
};

QTEST_MAIN(TraySniTest)
#include "tray_sni_test.moc"
