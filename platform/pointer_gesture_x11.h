#pragma once

#include "platform/pointer_gesture.h"

#include <QAbstractNativeEventFilter>

struct xcb_connection_t;

namespace platform {

// The X11 watcher: XInput2 raw button (and, on request, motion) events of the master pointers, selected on the root
// windows through Qt's own connection to the X server and picked out of its event stream
// before Qt sees them. Raw events reach every client that selects them on the root window,
// also while another client grabs the pointer.
class X11PointerGesture final : public PointerGesture, public QAbstractNativeEventFilter
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(X11PointerGesture)

public:
    explicit X11PointerGesture(QObject *parent = nullptr);
    ~X11PointerGesture() override;

    bool isActive() const override { return m_connection != nullptr; }
    bool leftButtonHeld() const override { return m_leftHeld; }
    bool watchMotion(bool on) override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void selectRawEvents(bool buttons);
    unsigned logicalButton(unsigned physical) const;

    xcb_connection_t *m_connection = nullptr;
    quint8 m_opcode = 0;
    bool m_leftHeld = false;
    bool m_watchMotion = false;
};

} // namespace platform
