#pragma once

#include "platform/pointer_gesture.h"

class QSocketNotifier;
struct _XDisplay;

namespace platform {

// The X11 watcher: XInput2 raw button events of the master pointers, selected on the root
// window through a display connection of its own (Qt's connection is not ours to add event
// masks to), read on the UI thread whenever that connection has data. Raw events reach every
// client that selects them on the root window, also while another client grabs the pointer.
class X11PointerGesture final : public PointerGesture
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(X11PointerGesture)

public:
    explicit X11PointerGesture(QObject *parent = nullptr);
    ~X11PointerGesture() override;

    bool isActive() const override { return m_display != nullptr; }
    bool leftButtonHeld() const override { return m_leftHeld; }

private:
    void readEvents();

    _XDisplay *m_display = nullptr;
    int m_opcode = 0;
    QSocketNotifier *m_notifier = nullptr;
    bool m_leftHeld = false;
};

} // namespace platform
