#pragma once

#include <QKeyCombination>
#include <QObject>

#include <functional>
#include <memory>

namespace platform {

// Keys that reach the program wherever the keyboard focus is. Each key is held under a number
// of the caller's choosing.
class GlobalKeys : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GlobalKeys)

public:
    enum class Grab
    {
        Held,        // the key now comes to the program
        Taken,       // another program holds it already
        Unknown,     // the keyboard has no such key
        Unavailable, // this desktop gives programs no global keys
        Asked,       // the desktop answers later, through answered()
        Refused,     // the desktop, or its user, did not give the program the key
    };
    Q_ENUM(Grab)

    ~GlobalKeys() override;

    // False where the desktop offers no global keys (a Wayland session without XWayland,
    // offscreen): every grab then says Unavailable.
    virtual bool isAvailable() const = 0;
    // Holds key under id, replacing what id held before. Keyboard modifiers only (Ctrl, Alt,
    // Shift, Meta); the key counts with Num Lock and Caps Lock on or off.
    virtual Grab grab(int id, QKeyCombination key) = 0;
    virtual void release(int id) = 0;

signals:
    // The key held under id was pressed; holding it down reports it once.
    void activated(int id);
    // What became of a key: the desktop's late answer to a grab that said Asked, or, once the
    // keyboard's mapping changed, a held key that could not be held again. Anything but Held
    // means the key is no longer held under id.
    void answered(int id, platform::GlobalKeys::Grab grab);
    // The desktop, or its user, refused the program global keys altogether: none is held, and
    // every grab now says Refused.
    void refused();

protected:
    explicit GlobalKeys(QObject *parent) : QObject(parent) {}
};

// The global keys of this desktop session, handed to ready once known; a quiet one where there
// are none. Asking a Wayland desktop's portal takes a round trip on the session bus: it is not
// waited for, and ready runs later, from the event loop, unless context is gone by then.
void createGlobalKeys(QObject *context, std::function<void(std::unique_ptr<GlobalKeys>)> ready);

} // namespace platform
