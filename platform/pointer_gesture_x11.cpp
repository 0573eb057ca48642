#include "platform/pointer_gesture_x11.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <memory>

namespace platform {

namespace {
constexpr unsigned kLeftButton = 1;
constexpr unsigned kRightButton = 3;

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template<typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;
} // namespace

X11PointerGesture::X11PointerGesture(QObject *parent) : PointerGesture(parent)
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_input_id);
    if (!extension || !extension->present)
        return;
    // Before XInput 2.2 raw events stop while another client grabs the pointer. Qt has
    // announced its own version on this connection already; the server answers with the
    // higher of the two.
    const ReplyPtr<xcb_input_xi_query_version_reply_t> version(xcb_input_xi_query_version_reply(
        connection, xcb_input_xi_query_version(connection, 2, 2), nullptr));
    if (!version || version->major_version < 2 ||
        (version->major_version == 2 && version->minor_version < 2))
        return;

    m_connection = connection;
    m_opcode = extension->major_opcode;
    QCoreApplication::instance()->installNativeEventFilter(this);
    selectRawEvents(true);
}

X11PointerGesture::~X11PointerGesture()
{
    // The filter leaves the application by itself; the server stops sending.
    if (m_connection)
        selectRawEvents(false);
}

bool X11PointerGesture::watchMotion(bool on)
{
    if (!m_connection)
        return false;
    if (m_watchMotion != on) {
        m_watchMotion = on;
        selectRawEvents(true);
    }
    return true;
}

void X11PointerGesture::selectRawEvents(bool buttons)
{
    uint32_t bits = 0;
    if (buttons)
        bits = XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
    if (buttons && m_watchMotion)
        bits |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
    struct
    {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, bits};
    // Every screen's root: the pointer may be on any of them.
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); it.rem > 0; xcb_screen_next(&it))
        xcb_input_xi_select_events(m_connection, it.data->root, 1, &mask.head);
    xcb_flush(m_connection);
}

// Raw events carry the physical button; a left-handed mapping swaps what the user calls left.
// Only the three main buttons are looked up, so the wheel's button events cost no round trip.
unsigned X11PointerGesture::logicalButton(unsigned physical) const
{
    if (physical < 1 || physical > 3)
        return physical;
    const ReplyPtr<xcb_get_pointer_mapping_reply_t> reply(
        xcb_get_pointer_mapping_reply(m_connection, xcb_get_pointer_mapping(m_connection), nullptr));
    if (!reply || int(physical) > xcb_get_pointer_mapping_map_length(reply.get()))
        return physical;
    return xcb_get_pointer_mapping_map(reply.get())[physical - 1];
}

bool X11PointerGesture::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_ge_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC || event->extension != m_opcode)
        return false;
    if (event->event_type == XCB_INPUT_RAW_MOTION) {
        if (m_watchMotion)
            emit pointerMoved();
        return true;
    }
    if (event->event_type != XCB_INPUT_RAW_BUTTON_PRESS && event->event_type != XCB_INPUT_RAW_BUTTON_RELEASE)
        return false;
    // Press and release share one layout; the button is within the event's first 32 bytes,
    // where the connection's copy matches the wire.
    const auto *raw = static_cast<const xcb_input_raw_button_press_event_t *>(message);
    const bool pressed = raw->event_type == XCB_INPUT_RAW_BUTTON_PRESS;
    const unsigned button = logicalButton(raw->detail);
    if (button == kLeftButton) {
        m_leftHeld = pressed;
    } else if (button == kRightButton && pressed && m_leftHeld) {
        // Reported at once, in the order of the buttons. A handler may end the program and
        // this watcher with it; Qt's dispatcher allows a filter to leave while it runs.
        emit rightPressedWhileLeftHeld(QCursor::pos());
    }
    // Qt selected none of these; they are ours alone.
    return true;
}

} // namespace platform
