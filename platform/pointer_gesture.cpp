/*
 * Picks this session's button watcher: the X11 one when built with XInput2 on the xcb platform,
 * else a quiet one that never fires.
 */
#include "platform/pointer_gesture.h"

#ifdef KANDRELO_HAVE_XINPUT2
#include "platform/pointer_gesture_x11.h"
#endif

#include <QGuiApplication>

namespace platform {

namespace {
// Where no global view of the buttons exists.
class QuietPointerGesture final : public PointerGesture
{
public:
    explicit QuietPointerGesture(QObject *parent) : PointerGesture(parent) {}
    bool isActive() const override { return false; }
    bool leftButtonHeld() const override { return false; }
};
} // namespace

PointerGesture::~PointerGesture() = default;

std::unique_ptr<PointerGesture> createPointerGesture(QObject *parent)
{
#ifdef KANDRELO_HAVE_XINPUT2
    if (QGuiApplication::platformName() == u"xcb") {
        auto x11 = std::make_unique<X11PointerGesture>(parent);
        // An X11 watcher lacking a connection or XInput 2.2 stays inactive, so the quiet one
        // replaces it.
        if (x11->isActive())
            return x11;
    }
#endif
    return std::make_unique<QuietPointerGesture>(parent);
}

} // namespace platform
