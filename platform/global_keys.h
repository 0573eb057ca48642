#pragma once

#include <QKeyCombination>
#include <QObject>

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
    };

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

protected:
    explicit GlobalKeys(QObject *parent) : QObject(parent) {}
};

// The global keys of this desktop session; a quiet one where there are none.
std::unique_ptr<GlobalKeys> createGlobalKeys(QObject *parent = nullptr);

} // namespace platform
