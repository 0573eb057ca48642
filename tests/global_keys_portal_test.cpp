#include "app/desktop_keys.h"
#include "platform/global_keys_portal.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMetaEnum>
#include <QMutex>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

// One entry of BindShortcuts' a(sa{sv}), as the portal reads it.
struct BoundShortcut
{
    QString id;
    QVariantMap properties;
};
static QDBusArgument &operator<<(QDBusArgument &argument, const BoundShortcut &s)
{
    argument.beginStructure();
    argument << s.id << s.properties;
    argument.endStructure();
    return argument;
}
static const QDBusArgument &operator>>(const QDBusArgument &argument, BoundShortcut &s)
{
    argument.beginStructure();
    argument >> s.id >> s.properties;
    argument.endStructure();
    return argument;
}

Q_DECLARE_METATYPE(BoundShortcut)

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// The desktop portal as a compositor offers it, on a connection of its own, answering from a
// thread of its own: what it was asked to bind, and keys pressed on demand. It can be told to
// refuse the session (the user said no), to refuse a bind, or to leave a key out of one.
class FakePortal final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)

public:
    explicit FakePortal(QDBusConnection bus) : m_bus(std::move(bus)) {}
    uint version() const { return 1; }

    // Every BindShortcuts call: "id=trigger" of each shortcut.
    QList<QStringList> binds()
    {
        QMutexLocker lock(&m_mutex);
        return m_binds;
    }
    QString session()
    {
        QMutexLocker lock(&m_mutex);
        return m_session;
    }
    void refuseSession() { m_refuseSession = true; }
    void refuseBinds() { m_bindResponse = 1; }
    void withhold(const QString &id) { m_withheld << id; }
    void press(const QString &id)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(session())) << id << qulonglong(1) << QVariantMap();
        m_bus.send(signal);
    }

public slots:
    QDBusObjectPath CreateSession(const QVariantMap &options)
    {
        QString sender = message().service().mid(1);
        sender.replace(u'.', u'_');
        const QString token = options.value(QStringLiteral("handle_token")).toString();
        const QString request = kPath + QStringLiteral("/request/") + sender + u'/' + token;
        const QString session = kPath + QStringLiteral("/session/") + sender + u'/' +
                                options.value(QStringLiteral("session_handle_token")).toString();
        {
            QMutexLocker lock(&m_mutex);
            m_session = session;
        }
        QDBusMessage response =
            QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        if (m_refuseSession)
            response << uint(1) << QVariantMap();
        else
            response << uint(0) << QVariantMap{{QStringLiteral("session_handle"), session}};
        m_bus.send(response);
        return QDBusObjectPath(request);
    }
    QDBusObjectPath BindShortcuts(const QDBusObjectPath &session,
                                  const QList<BoundShortcut> &shortcuts, const QString &,
                                  const QVariantMap &options)
    {
        QStringList asked;
        QList<BoundShortcut> bound;
        for (const BoundShortcut &s : shortcuts) {
            asked << s.id + u'=' +
                         s.properties.value(QStringLiteral("preferred_trigger")).toString();
            if (!m_withheld.contains(s.id))
                bound.append({s.id,
                              {{QStringLiteral("trigger_description"),
                                s.properties.value(QStringLiteral("preferred_trigger"))}}});
        }
        {
            QMutexLocker lock(&m_mutex);
            if (session.path() == m_session)
                m_binds.append(asked);
        }
        QString sender = message().service().mid(1);
        sender.replace(u'.', u'_');
        const QString request = kPath + QStringLiteral("/request/") + sender + u'/' +
                                options.value(QStringLiteral("handle_token")).toString();
        QDBusMessage response = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        response << m_bindResponse;
        response << (m_bindResponse == 0
                         ? QVariantMap{{QStringLiteral("shortcuts"), QVariant::fromValue(bound)}}
                         : QVariantMap());
        m_bus.send(response);
        return QDBusObjectPath(request);
    }

private:
    // Set before the portal is on the bus.
    bool m_refuseSession = false;
    uint m_bindResponse = 0;
    QStringList m_withheld;

    QDBusConnection m_bus;
    QMutex m_mutex;
    QString m_session;
    QList<QStringList> m_binds;
};

} // namespace

using Grab = platform::GlobalKeys::Grab;

// Global keys through the portal, on a private session bus (the test runs under
// dbus-run-session) with a fake portal.
class GlobalKeysPortalTest final : public QObject
{
    Q_OBJECT

    QDBusConnection bus() { return QDBusConnection::sessionBus(); }

    // The bus's answer to whether it has a portal with global shortcuts.
    static std::unique_ptr<platform::PortalGlobalKeys> probe(QDBusConnection bus)
    {
        QObject context;
        std::optional<std::unique_ptr<platform::PortalGlobalKeys>> answer;
        platform::PortalGlobalKeys::probe(
            bus, &context, [&answer](std::unique_ptr<platform::PortalGlobalKeys> keys) {
                answer = std::move(keys);
            });
        if (!QTest::qWaitFor([&answer] { return answer.has_value(); }, 10000))
            return nullptr;
        return std::move(*answer);
    }

    // The fake portal on the bus while the test runs, set up by prepare before it answers.
    template <typename Test>
    void withPortal(const std::function<void(FakePortal &)> &prepare, Test test)
    {
        qDBusRegisterMetaType<BoundShortcut>();
        qDBusRegisterMetaType<QList<BoundShortcut>>();
        QDBusConnection portalBus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"));
        QThread thread;
        FakePortal portal(portalBus);
        prepare(portal);
        portal.moveToThread(&thread);
        thread.start();
        const auto stop = qScopeGuard([&] {
            portalBus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
            portalBus.unregisterObject(kPath);
            thread.quit();
            thread.wait();
            QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        });
        QVERIFY(portalBus.registerObject(kPath, &portal,
                                         QDBusConnection::ExportAllSlots |
                                             QDBusConnection::ExportAllProperties));
        QVERIFY(portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        test(portal);
    }

    // Asks for Ctrl+Alt+Space under 0 and Win+E under 3, both at once, and returns what the
    // portal answered: "0=Held", "3=Refused".
    static QStringList answersTo(platform::GlobalKeys &keys)
    {
        QSignalSpy answered(&keys, &platform::GlobalKeys::answered);
        // The portal binds later: until it answers, the keys are asked for, not held.
        if (keys.grab(0, QKeyCombination(Qt::CTRL | Qt::ALT, Qt::Key_Space)) != Grab::Asked ||
            keys.grab(3, QKeyCombination(Qt::META, Qt::Key_E)) != Grab::Asked)
            return {QStringLiteral("not asked")};
        (void)QTest::qWaitFor([&answered] { return answered.size() >= 2; }, 10000);
        QStringList said;
        for (const QList<QVariant> &answer : std::as_const(answered))
            said << QStringLiteral("%1=%2")
                        .arg(answer[0].toInt())
                        .arg(QString::fromLatin1(
                            QMetaEnum::fromType<Grab>().valueToKey(int(answer[1].value<Grab>()))));
        return said;
    }

private slots:
    void init()
    {
        if (!bus().isConnected())
            QSKIP("no session bus (run under dbus-run-session)");
    }

    void triggersAreWrittenAsTheStandardSays_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<QString>("trigger");
        QTest::newRow("space") << QKeyCombination(Qt::CTRL | Qt::ALT, Qt::Key_Space) << "CTRL+ALT+space";
        QTest::newRow("letter") << QKeyCombination(Qt::META, Qt::Key_E) << "LOGO+e";
        QTest::newRow("function key") << QKeyCombination(Qt::SHIFT | Qt::CTRL, Qt::Key_F5) << "SHIFT+CTRL+F5";
        QTest::newRow("page down") << QKeyCombination(Qt::ALT, Qt::Key_PageDown) << "ALT+Next";
        QTest::newRow("punctuation") << QKeyCombination(Qt::CTRL, Qt::Key_Exclam) << "CTRL+exclam";
        QTest::newRow("Latin-1 letter") << QKeyCombination(Qt::ALT, Qt::Key_Eacute) << "ALT+eacute";
    }
    void triggersAreWrittenAsTheStandardSays()
    {
        QFETCH(QKeyCombination, key);
        QFETCH(QString, trigger);
        QCOMPARE(platform::PortalGlobalKeys::triggerText(key), trigger);
    }

    void keysAreBoundTogetherAndReportedWhenPressed()
    {
        QVERIFY(!probe(bus())); // no portal on this bus yet
        withPortal(
            [](FakePortal &) {},
            [this](FakePortal &portal) {
                auto keys = probe(bus());
                QVERIFY(keys);
                QCOMPARE(answersTo(*keys), (QStringList{"0=Held", "3=Held"}));
                // The two together, once the session is there.
                QCOMPARE(portal.binds().size(), 1);
                QCOMPARE(portal.binds()[0], (QStringList{"key0=CTRL+ALT+space", "key3=LOGO+e"}));
                // Bound: asked again, the key is held at once.
                QCOMPARE(keys->grab(3, QKeyCombination(Qt::META, Qt::Key_E)), Grab::Held);

                QSignalSpy activated(keys.get(), &platform::GlobalKeys::activated);
                portal.press(QStringLiteral("key3"));
                QTRY_COMPARE(activated.size(), 1);
                QCOMPARE(activated[0][0].toInt(), 3);

                keys->release(3);
                QTRY_COMPARE(portal.binds().size(), 2);
                QCOMPARE(portal.binds()[1], (QStringList{"key0=CTRL+ALT+space"}));
                portal.press(QStringLiteral("key3")); // let go: no longer ours
                portal.press(QStringLiteral("key0"));
                QTRY_COMPARE(activated.size(), 2);
                QCOMPARE(activated[1][0].toInt(), 0);

                keys.reset();
            });
    }

    // What the portal leaves out of a bind, or refuses altogether, is answered as refused.
    void keysThePortalDoesNotBindAreRefused()
    {
        withPortal(
            [](FakePortal &portal) { portal.withhold(QStringLiteral("key3")); },
            [this](FakePortal &portal) {
                auto keys = probe(bus());
                QVERIFY(keys);
                QCOMPARE(answersTo(*keys), (QStringList{"0=Held", "3=Refused"}));
                QCOMPARE(portal.binds().size(), 1);
            });
        withPortal(
            [](FakePortal &portal) { portal.refuseBinds(); },
            [this](FakePortal &) {
                auto keys = probe(bus());
                QVERIFY(keys);
                QCOMPARE(answersTo(*keys), (QStringList{"0=Refused", "3=Refused"}));
                QVERIFY(keys->isAvailable());
            });
    }

    // The launcher's keys through a portal that does not give them: the key is listed as held
    // while asked for, not once refused, and the refusal is said once.
    void theLauncherListsNoKeyThePortalRefuses_data()
    {
        QTest::addColumn<bool>("refuseSession");
        QTest::newRow("a key left out") << false;
        QTest::newRow("the session refused") << true;
    }
    void theLauncherListsNoKeyThePortalRefuses()
    {
        QFETCH(bool, refuseSession);
        const auto prepare = [refuseSession](FakePortal &portal) {
            if (refuseSession)
                portal.refuseSession();
            else
                portal.withhold(QStringLiteral("key0"));
        };
        withPortal(prepare, [this](FakePortal &) {
            QTemporaryDir dir;
            const DataPaths paths(dir.path());
            RecordFileService files;
            DesktopKeys keys(files, paths);
            QSignalSpy refused(&keys, &DesktopKeys::keysRefused);
            const QKeyCombination space(Qt::CTRL | Qt::ALT, Qt::Key_Space);
            QCOMPARE(keys.setShowHideKey(space), Grab::Held); // noted until the keys come
            keys.setGlobalKeys(probe(bus()));
            QCOMPARE(keys.showHideKey(), space);
            QTRY_COMPARE(refused.size(), 1);
            QCOMPARE(keys.showHideKey(), std::nullopt);
        });
    }

    // A session the user refuses is said, and every grab from then on says so.
    void aRefusedSessionIsSaid()
    {
        withPortal([](FakePortal &portal) { portal.refuseSession(); },
                   [this](FakePortal &portal) {
                       auto keys = probe(bus());
                       QVERIFY(keys);
                       QSignalSpy refused(keys.get(), &platform::GlobalKeys::refused);
                       QCOMPARE(keys->grab(0, QKeyCombination(Qt::CTRL | Qt::ALT, Qt::Key_Space)),
                                Grab::Asked);
                       QTRY_COMPARE(refused.size(), 1);
                       QVERIFY(!keys->isAvailable());
                       QCOMPARE(keys->grab(0, QKeyCombination(Qt::CTRL | Qt::ALT, Qt::Key_Space)),
                                Grab::Refused);
                       QVERIFY(portal.binds().isEmpty());
                   });
    }
};

QTEST_GUILESS_MAIN(GlobalKeysPortalTest)
#include "global_keys_portal_test.moc"
