#pragma once

#include "platform/global_keys.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QTimer>

#include <cstdint>
#include <cstdlib>
#include <memory>

struct xcb_connection_t;
struct xcb_get_keyboard_mapping_reply_t;

namespace platform {

// Passive grabs of keys on the root windows, through Qt's own connection to the X server;
// their key events are picked out of its event stream before Qt sees them. A key is grabbed
// four times: with and without Caps Lock and Num Lock. When the keyboard's mapping changes, the
// keys are grabbed again where they now are, with the modifiers as now mapped.
class X11GlobalKeys final : public GlobalKeys, public QAbstractNativeEventFilter
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(X11GlobalKeys)

public:
    explicit X11GlobalKeys(QObject *parent = nullptr);
    ~X11GlobalKeys() override;

    bool isAvailable() const override { return m_connection != nullptr; }
    Grab grab(int id, QKeyCombination key) override;
    void release(int id) override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    struct FreeReply
    {
        void operator()(void *reply) const { std::free(reply); }
    };

private:
    struct Held
    {
        QKeyCombination key;
        uint8_t keycode = 0;
        uint16_t modifiers = 0;
    };
    // The X modifier masks of the keyboard's current mapping.
    void readModifierMasks();
    uint8_t keycodeOf(uint32_t keysym);
    Grab take(int id, QKeyCombination key);
    void ungrab(const Held &held);
    // After a mapping change: every key let go and taken again.
    void renewGrabs();

    xcb_connection_t *m_connection = nullptr;
    uint8_t m_xkbEvent = 0; // the first event number of the XKB extension, 0 without it
    QTimer m_renew;
    QHash<int, Held> m_held;
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, FreeReply> m_keyboard;
    uint16_t m_altMask = 0;
    uint16_t m_metaMask = 0;
    uint16_t m_numLockMask = 0;
    // The held key that is down, and when the last one was let go, to pass over repeats.
    uint8_t m_down = 0;
    uint8_t m_lastKey = 0;
    uint32_t m_releaseTime = 0;
};

} // namespace platform
