#pragma once

// A desktop for tests on an X server of their own (xvfb-run): a window manager and a panel with
// a notification area, as users run the launcher under. The window manager is openbox unless
// KANDRELO_TEST_WM names another (xfwm4, which wants a session bus: run it under
// dbus-run-session). Both are started on the test's display and ended with the object.
// Include it after every other header: it brings Xlib, whose macros (None, Status) clash.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

class TestDesktop final
{
public:
    TestDesktop()
        : m_windowManager(qEnvironmentVariable("KANDRELO_TEST_WM", QStringLiteral("openbox")))
    {
    }
    ~TestDesktop()
    {
        for (QProcess *p : {&m_panel, &m_wm}) {
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
        }
        if (m_display)
            XCloseDisplay(m_display);
    }
    TestDesktop(const TestDesktop &) = delete;
    TestDesktop &operator=(const TestDesktop &) = delete;

    QString windowManager() const { return m_windowManager; }

    // Starts both and waits until the window manager has announced itself and the panel owns
    // the notification area. False, with the reason in failure(), when either cannot run.
    bool start()
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return fail(QStringLiteral("no X display"));
        // Their settings and caches stay in the test's own folder.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.path() + QStringLiteral("/cache"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        for (QProcess *p : {&m_wm, &m_panel}) {
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->setStandardOutputFile(QProcess::nullDevice());
        }
        if (m_windowManager == u"xfwm4")
            m_wm.start(QStringLiteral("xfwm4"),
                       {QStringLiteral("--compositor=off"), QStringLiteral("--sm-client-disable")});
        else
            m_wm.start(m_windowManager, {QStringLiteral("--sm-disable")});
        if (!m_wm.waitForStarted())
            return fail(m_windowManager + QStringLiteral(" is not installed"));
        if (!QTest::qWaitFor(
                [this] { return windowManagerRuns() || m_wm.state() == QProcess::NotRunning; },
                15000) ||
            !windowManagerRuns())
            return fail(m_windowManager + QStringLiteral(" did not start"));

        // A panel along the bottom with a clock and the notification area.
        const QString config = m_dir.path() + QStringLiteral("/tint2rc");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return fail(QStringLiteral("cannot write ") + config);
        file.write("panel_items = TSC\n"
                   "panel_size = 100% 30\n"
                   "panel_position = bottom center horizontal\n"
                   "systray_padding = 2 2 2\n"
                   "systray_icon_size = 22\n"
                   "time1_format = %H:%M\n");
        file.close();
        m_panel.start(QStringLiteral("tint2"), {QStringLiteral("-c"), config});
        if (!m_panel.waitForStarted())
            return fail(QStringLiteral("tint2 is not installed"));
        const Atom tray = XInternAtom(m_display, "_NET_SYSTEM_TRAY_S0", False);
        if (!QTest::qWaitFor([&] { return XGetSelectionOwner(m_display, tray) != None; }, 15000))
            return fail(QStringLiteral("tint2 did not take the notification area"));
        return true;
    }
    QString failure() const { return m_failure; }

    // The window the window manager has put around a client window (the client itself where
    // it puts none), and its place on the screen.
    QRect frameOf(unsigned long window) const
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        Window frame = window;
        while (XQueryTree(m_display, frame, &root, &parent, &children, &count)) {
            if (children)
                XFree(children);
            if (parent == root || parent == 0)
                break;
            frame = parent;
        }
        XWindowAttributes a;
        if (!XGetWindowAttributes(m_display, frame, &a))
            return {};
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, frame, root, 0, 0, &x, &y, &child);
        return {x, y, a.width, a.height};
    }

    // The window the window manager calls active (_NET_ACTIVE_WINDOW on the root window).
    unsigned long activeWindow() const
    {
        unsigned long active = 0;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(m_display, DefaultRootWindow(m_display),
                               XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False), 0, 1, False,
                               XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
            data && count == 1)
            active = reinterpret_cast<unsigned long *>(data)[0];
        if (data)
            XFree(data);
        return active;
    }
    // Whether the X server's keyboard focus is in the window (on it or on one of its children).
    bool hasKeyboardFocus(unsigned long window) const
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        while (focus != 0 && focus != PointerRoot) {
            if (focus == window)
                return true;
            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(m_display, focus, &root, &parent, &children, &count))
                return false;
            if (children)
                XFree(children);
            if (parent == root)
                return false;
            focus = parent;
        }
        return false;
    }

private:
    bool fail(const QString &why)
    {
        m_failure = why;
        return false;
    }
    bool windowManagerRuns() const
    {
        const Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        const bool found =
            XGetWindowProperty(m_display, DefaultRootWindow(m_display), check, 0, 1, False,
                               AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
            count == 1;
        if (data)
            XFree(data);
        return found;
    }

    QString m_windowManager;
    QString m_failure;
    QTemporaryDir m_dir;
    QProcess m_wm;
    QProcess m_panel;
    Display *m_display = nullptr;
};
