#pragma once

#include <QObject>
#include <QPoint>

#include <memory>

namespace platform {

// Watches the mouse buttons everywhere on the desktop, not only over the program's windows,
// and reports one gesture: the right button pressed while the left one is held. It only
// observes; the click still reaches whatever lies under the pointer.
class PointerGesture : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PointerGesture)

public:
    ~PointerGesture() override;

    // False where the window system gives no global view of the buttons (Wayland, offscreen):
    // the gesture then never fires.
    virtual bool isActive() const = 0;
    // The left button is held anywhere on the desktop, as far as this watcher has seen.
    virtual bool leftButtonHeld() const = 0;
    // Starts or stops reporting pointerMoved for every motion of the pointer anywhere on the
    // desktop. False where the window system cannot tell: the caller must then look at the
    // pointer itself from time to time.
    virtual bool watchMotion(bool on)
    {
        Q_UNUSED(on);
        return false;
    }

signals:
    // globalPos is the pointer in the program's screen coordinates.
    void rightPressedWhileLeftHeld(QPoint globalPos);
    // The pointer moved somewhere on the desktop, while motion is watched. Carries no place:
    // asking for it costs a round trip, and most moves are never looked at.
    void pointerMoved();

protected:
    explicit PointerGesture(QObject *parent) : QObject(parent) {}
};

// The watcher of this desktop session; a quiet one that never fires where none is possible.
std::unique_ptr<PointerGesture> createPointerGesture(QObject *parent = nullptr);

} // namespace platform
