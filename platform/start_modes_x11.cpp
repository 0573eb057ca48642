/*
 * Applies a show mode to a started program's first window on X11 by polling. watchStartedWindow
 * makes a Watch parented to the application; the Watch records the windows already in the window
 * manager's _NET_CLIENT_LIST and looks for new ones every 100 ms. A new window counts as the
 * start's when its _NET_WM_PID is the started process or one of its descendants. It also counts
 * when its _NET_STARTUP_ID, on the window or its client leader, equals the start's id. The first
 * such window gets a maximise or minimise request through the root window, and the Watch deletes
 * itself then, or once the wait time has passed.
 */
#include "platform/start_modes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QSet>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace platform {

namespace {
constexpr int kLookEveryMs = 100;

struct FreeReply
{
    // XCB replies are allocated with malloc and released with free; ReplyPtr frees each reply when
    // it goes out of scope.
    void operator()(void *reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray windowProperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name,
                          xcb_atom_t type, uint32_t longs)
{
    const ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, longs), nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get())); // in bytes
}

// The parent of a process, from /proc.
qint64 parentOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // 0 for a process that has gone or cannot be read; startedBy's walk stops there, since it only
    // continues above 1.
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.read(1024);
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

bool startedBy(qint64 pid, qint64 started)
{
    // Checks pid and its ancestors, eight processes at most, stopping at init or a failed read, so
    // a window of the started process's child or grandchild still counts.
    for (int depth = 0; pid > 1 && depth < 8; ++depth, pid = parentOf(pid))
        if (pid == started)
            return true;
    return false;
}

class Watch final : public QObject
{
public:
    Watch(xcb_connection_t *c, qint64 pid, QByteArray startupId, ShowMode mode)
        : QObject(QCoreApplication::instance()), m_c(c), m_pid(pid),
          m_startupId(std::move(startupId)), m_mode(mode)
    {
        // The first screen's root window holds the client list and receives the requests.
        m_root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        m_clientList = atom(c, "_NET_CLIENT_LIST");
        m_wmPid = atom(c, "_NET_WM_PID");
        m_startup = atom(c, "_NET_STARTUP_ID");
        m_leader = atom(c, "WM_CLIENT_LEADER");
        m_utf8 = atom(c, "UTF8_STRING");
        // The windows already there belong to others.
        for (xcb_window_t w : clients())
            m_known.insert(w);
        m_age.start();
        m_timer.setInterval(kLookEveryMs);
        connect(&m_timer, &QTimer::timeout, this, &Watch::look);
        m_timer.start();
    }

private:
    QList<xcb_window_t> clients() const
    {
        const QByteArray list = windowProperty(m_c, m_root, m_clientList, XCB_ATOM_WINDOW, 4096);
        QList<xcb_window_t> windows;
        // Each entry is a 32-bit window id; a trailing partial entry is skipped.
        for (qsizetype i = 0; i + 4 <= list.size(); i += 4)
            windows.append(*reinterpret_cast<const xcb_window_t *>(list.constData() + i));
        return windows;
    }
    bool isOurs(xcb_window_t w) const
    {
        const QByteArray pid = windowProperty(m_c, w, m_wmPid, XCB_ATOM_CARDINAL, 1);
        // A CARDINAL of format 32 arrives as exactly 4 bytes; anything else falls through to the
        // startup id.
        if (pid.size() == 4 &&
            startedBy(*reinterpret_cast<const uint32_t *>(pid.constData()), m_pid))
            return true;
        // Without a startup id, only the pid can match.
        if (m_startupId.isEmpty())
            return false;
        // GTK puts the id on its client leader, Qt on the window itself.
        QByteArray id = windowProperty(m_c, w, m_startup, m_utf8, 256);
        if (id.isEmpty()) {
            const QByteArray leader = windowProperty(m_c, w, m_leader, XCB_ATOM_WINDOW, 1);
            if (leader.size() == 4)
                id =
                    windowProperty(m_c, *reinterpret_cast<const xcb_window_t *>(leader.constData()),
                                   m_startup, m_utf8, 256);
        }
        // m_startupId is not empty here, so a window with no id never matches.
        return id == m_startupId;
    }
    void send(xcb_window_t w, xcb_atom_t type, std::initializer_list<uint32_t> data)
    {
        // EWMH asks the window manager for a state change with a client message naming the target
        // in event.window, sent to the root with both substructure masks.
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = w;
        event.type = type;
        int i = 0;
        for (uint32_t d : data)
            event.data.data32[i++] = d;
        xcb_send_event(m_c, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
    }
    void apply(xcb_window_t w)
    {
        if (m_mode == ShowMode::Maximised) {
            // _NET_WM_STATE data: action 1 adds the state, the two maximised properties follow,
            // then source indication 1, a normal application.
            constexpr uint32_t add = 1, fromApplication = 1;
            send(w, atom(m_c, "_NET_WM_STATE"),
                 {add, atom(m_c, "_NET_WM_STATE_MAXIMIZED_VERT"),
                  atom(m_c, "_NET_WM_STATE_MAXIMIZED_HORZ"), fromApplication});
        } else {
            // Every mode other than Maximised reaches here, since Normal returns earlier;
            // WM_CHANGE_STATE with 3 (IconicState) asks for minimising.
            constexpr uint32_t iconic = 3;
            send(w, atom(m_c, "WM_CHANGE_STATE"), {iconic});
        }
        // Sends the request now instead of leaving it in XCB's output buffer.
        xcb_flush(m_c);
    }
    void look()
    {
        for (xcb_window_t w : clients()) {
            // Each window is checked only once, whether it matched or not.
            if (m_known.contains(w))
                continue;
            m_known.insert(w);
            if (isOurs(w)) {
                apply(w);
                // deleteLater is safe inside the timer's slot, and stopping the timer keeps look
                // from running again before the deletion.
                deleteLater();
                m_timer.stop();
                return;
            }
        }
        // At 100 ms a look, this gives up after about 80 looks (8000 ms).
        if (m_age.elapsed() > kStartedWindowWaitMs) {
            m_timer.stop();
            deleteLater();
        }
    }

    xcb_connection_t *m_c;
    qint64 m_pid;
    QByteArray m_startupId;
    ShowMode m_mode;
    xcb_window_t m_root = 0;
    xcb_atom_t m_clientList = 0, m_wmPid = 0, m_startup = 0, m_leader = 0, m_utf8 = 0;
    QSet<xcb_window_t> m_known;
    QElapsedTimer m_age;
    QTimer m_timer;
};
} // namespace

bool watchStartedWindow(qint64 pid, const QByteArray &startupId, ShowMode mode)
{
    // Normal needs nothing asked and counts as done.
    if (mode == ShowMode::Normal)
        return true;
    // No X11 interface without a QGuiApplication or on a non-X11 platform; then false.
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    // Parented to the application object, so it lives until it deletes itself or the application
    // ends.
    new Watch(connection, pid, startupId, mode); // goes by itself
    return true;
}

} // namespace platform
