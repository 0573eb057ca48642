#include "platform/pointer_gesture_x11.h"

#include <QCursor>
#include <QPointer>
#include <QSocketNotifier>

// Xlib's macros (None, Bool, Status, ...) stay below every Qt header.
#include <X11/extensions/XInput2.h>
#include <X11/Xlib.h>

namespace platform {

namespace {
constexpr unsigned kLeftButton = 1;
constexpr unsigned kRightButton = 3;

// Raw events carry the physical button; a left-handed mapping swaps what the user calls left.
// Only the three main buttons are looked up, so the wheel's button events cost no round trip.
unsigned logicalButton(Display *display, unsigned physical)
{
    if (physical > 3)
        return physical;
    unsigned char map[32];
    const int count = XGetPointerMapping(display, map, sizeof map);
    return physical >= 1 && int(physical) <= count ? map[physical - 1] : physical;
}
} // namespace

X11PointerGesture::X11PointerGesture(QObject *parent) : PointerGesture(parent)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return;
    int event = 0, error = 0, major = 2, minor = 2;
    if (!XQueryExtension(display, "XInputExtension", &m_opcode, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success || major < 2 ||
        (major == 2 && minor < 2)) {
        // Before XInput 2.2 raw events stop while another client grabs the pointer.
        XCloseDisplay(display);
        return;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XFlush(display);

    m_display = display;
    m_notifier =
        new QSocketNotifier(qintptr(ConnectionNumber(display)), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11PointerGesture::readEvents);
}

X11PointerGesture::~X11PointerGesture()
{
    if (m_display) {
        delete m_notifier;
        XCloseDisplay(m_display);
    }
}

void X11PointerGesture::readEvents()
{
    // XPending reads what the socket holds; events already queued by Xlib are handled too.
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        XGenericEventCookie *cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != m_opcode ||
            !XGetEventData(m_display, cookie))
            continue;
        const auto *raw = static_cast<const XIRawEvent *>(cookie->data);
        const int type = cookie->evtype;
        const unsigned button = logicalButton(m_display, unsigned(raw->detail));
        XFreeEventData(m_display, cookie);

        if (button == kLeftButton) {
            m_leftHeld = type == XI_RawButtonPress;
        } else if (button == kRightButton && type == XI_RawButtonPress && m_leftHeld) {
            // A handler may end the program and this watcher with it.
            const QPointer<X11PointerGesture> alive(this);
            emit rightPressedWhileLeftHeld(QCursor::pos());
            if (!alive)
                return;
        }
    }
}

} // namespace platform
