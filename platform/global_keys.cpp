/*
 * Chooses how global keys work in this session. On Wayland, the desktop portal is probed first,
 * and the window-system choice is used only when the probe yields null. Elsewhere the choice is
 * made at once. Either way the keys reach the caller through ready, never as a return value.
 */
#include "platform/global_keys.h"

#include "platform/global_keys_portal.h"

#ifdef KANDRELO_HAVE_XINPUT2
#include "platform/global_keys_x11.h"
#endif

#include <QGuiApplication>
#include <QPointer>

namespace platform {

namespace {
// A Wayland session without XWayland, offscreen.
class QuietGlobalKeys final : public GlobalKeys
{
public:
    explicit QuietGlobalKeys(QObject *parent) : GlobalKeys(parent) {}
    bool isAvailable() const override { return false; }
    Grab grab(int, QKeyCombination) override { return Grab::Unavailable; }
    void release(int) override {}
};

std::unique_ptr<GlobalKeys> windowSystemKeys()
{
#ifdef KANDRELO_HAVE_XINPUT2
    // Only Qt's xcb plugin has an X connection to grab on. The X11 object is kept only when it
    // found one; otherwise the quiet object makes every grab say Unavailable.
    if (QGuiApplication::platformName() == u"xcb") {
        auto x11 = std::make_unique<X11GlobalKeys>();
        if (x11->isAvailable())
            return x11;
    }
#endif
    return std::make_unique<QuietGlobalKeys>(nullptr);
}
} // namespace

GlobalKeys::~GlobalKeys() = default;

void createGlobalKeys(QObject *context, std::function<void(std::unique_ptr<GlobalKeys>)> ready)
{
    // On a Wayland session the compositor gives X11 programs (XWayland) no keys typed into
    // other programs' windows: its portal is asked first.
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland" ||
        qEnvironmentVariableIsSet("WAYLAND_DISPLAY")) {
        PortalGlobalKeys::probe(QDBusConnection::sessionBus(), context,
                                [ready](std::unique_ptr<PortalGlobalKeys> portal) {
                                    if (portal)
                                        ready(std::move(portal));
                                    else
                                        ready(windowSystemKeys());
                                });
        // The probe has not answered yet, so ready runs later from the event loop.
        return;
    }
    ready(windowSystemKeys());
}

} // namespace platform
