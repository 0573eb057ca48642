#include "platform/global_keys_x11.h"

#include "platform/key_symbols.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QList>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <utility>

namespace platform {

namespace {
constexpr uint8_t kKeyPress = 2;
constexpr uint8_t kKeyRelease = 3;
constexpr uint8_t kMappingNotify = 34;
constexpr uint8_t kBadAccess = 10;
// The modifier bits of an event's state; the rest are pointer buttons.
constexpr uint16_t kModifierBits = 0xff;

template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, X11GlobalKeys::FreeReply>;

// XKB's own events: a new keyboard, a changed mapping (of keys or of modifiers).
constexpr uint8_t kXkbNewKeyboardNotify = 0;
constexpr uint8_t kXkbMapNotify = 1;

// The core event, or XKB's own where the connection speaks XKB (xkbEvent its first number).
bool isMappingChange(const xcb_generic_event_t *event, uint8_t xkbEvent)
{
    const uint8_t type = event->response_type & 0x7f;
    if (type == kMappingNotify)
        return true;
    // An XKB event carries its own kind in the second byte.
    return xkbEvent != 0 && type == xkbEvent &&
           (event->pad0 == kXkbNewKeyboardNotify || event->pad0 == kXkbMapNotify);
}
} // namespace

X11GlobalKeys::X11GlobalKeys(QObject *parent) : GlobalKeys(parent)
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    m_connection = x11 ? x11->connection() : nullptr;
    if (!m_connection)
        return;
    readModifierMasks();
    // Qt's connection speaks XKB, and the server then tells it of mapping changes through XKB's
    // events instead of the core one.
    const ReplyPtr<xcb_query_extension_reply_t> xkb(xcb_query_extension_reply(
        m_connection, xcb_query_extension(m_connection, 9, "XKEYBOARD"), nullptr));
    if (xkb && xkb->present)
        m_xkbEvent = xkb->first_event;
    // One renewal for the burst of events a layout change brings.
    m_renew.setSingleShot(true);
    m_renew.setInterval(0);
    connect(&m_renew, &QTimer::timeout, this, &X11GlobalKeys::renewGrabs);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11GlobalKeys::~X11GlobalKeys()
{
    if (!m_connection)
        return;
    for (const Held &held : std::as_const(m_held))
        ungrab(held);
    xcb_flush(m_connection);
}

void X11GlobalKeys::readModifierMasks()
{
    const ReplyPtr<xcb_get_modifier_mapping_reply_t> mapping(xcb_get_modifier_mapping_reply(
        m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    m_altMask = m_metaMask = m_numLockMask = 0;
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    const ReplyPtr<xcb_get_keyboard_mapping_reply_t> keys(xcb_get_keyboard_mapping_reply(
        m_connection,
        xcb_get_keyboard_mapping(m_connection, setup->min_keycode,
                                 uint8_t(setup->max_keycode - setup->min_keycode + 1)),
        nullptr));
    if (mapping && keys) {
        const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(mapping.get());
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(keys.get());
        const int perCode = keys->keysyms_per_keycode;
        const int perModifier = mapping->keycodes_per_modifier;
        // Modifiers Mod1 to Mod5 are bits 3 to 7; the first three are Shift, Lock and Control.
        for (int modifier = 3; modifier < 8; ++modifier) {
            for (int i = 0; i < perModifier; ++i) {
                const xcb_keycode_t code = codes[modifier * perModifier + i];
                if (code < setup->min_keycode || code > setup->max_keycode)
                    continue;
                for (int c = 0; c < perCode; ++c) {
                    const xcb_keysym_t sym = syms[(code - setup->min_keycode) * perCode + c];
                    const auto mask = uint16_t(1u << modifier);
                    if ((sym == XKB_KEY_Alt_L || sym == XKB_KEY_Alt_R) && !m_altMask)
                        m_altMask = mask;
                    else if ((sym == XKB_KEY_Super_L || sym == XKB_KEY_Super_R ||
                              sym == XKB_KEY_Meta_L || sym == XKB_KEY_Meta_R) &&
                             !m_metaMask)
                        m_metaMask = mask;
                    else if (sym == XKB_KEY_Num_Lock && !m_numLockMask)
                        m_numLockMask = mask;
                }
            }
        }
    }
    // The usual mapping where the server names none.
    if (!m_altMask)
        m_altMask = XCB_MOD_MASK_1;
    if (!m_metaMask)
        m_metaMask = XCB_MOD_MASK_4;
    if (!m_numLockMask)
        m_numLockMask = XCB_MOD_MASK_2;
}

uint8_t X11GlobalKeys::keycodeOf(uint32_t keysym)
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    // Asked once, until the keyboard's mapping changes.
    if (!m_keyboard)
        m_keyboard.reset(xcb_get_keyboard_mapping_reply(
            m_connection,
            xcb_get_keyboard_mapping(m_connection, setup->min_keycode,
                                     uint8_t(setup->max_keycode - setup->min_keycode + 1)),
            nullptr));
    const xcb_get_keyboard_mapping_reply_t *keys = m_keyboard.get();
    if (!keys || keysym == 0)
        return 0;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(keys);
    const int perCode = keys->keysyms_per_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    // The unshifted symbol first, then the shifted one ("Ctrl+!" is Shift+1 on most layouts).
    for (int column : {0, 1})
        for (int i = 0; column < perCode && i < count; ++i)
            if (syms[i * perCode + column] == keysym)
                return uint8_t(setup->min_keycode + i);
    return 0;
}

GlobalKeys::Grab X11GlobalKeys::grab(int id, QKeyCombination key)
{
    if (!m_connection)
        return Grab::Unavailable;
    release(id);
    return take(id, key);
}

GlobalKeys::Grab X11GlobalKeys::take(int id, QKeyCombination key)
{
    Held held;
    held.key = key;
    held.keycode = keycodeOf(keysymOfQtKey(int(key.key())));
    if (held.keycode == 0)
        return Grab::Unknown;
    const Qt::KeyboardModifiers mods = key.keyboardModifiers();
    if (mods & Qt::ShiftModifier)
        held.modifiers |= XCB_MOD_MASK_SHIFT;
    if (mods & Qt::ControlModifier)
        held.modifiers |= XCB_MOD_MASK_CONTROL;
    if (mods & Qt::AltModifier)
        held.modifiers |= m_altMask;
    if (mods & Qt::MetaModifier)
        held.modifiers |= m_metaMask;

    // The server refuses a grab another client holds (BadAccess); then none of the four stays.
    // While the key is down every key event goes to the root window, so its release is seen
    // here even when one of the program's windows has the focus. All grabs are sent before the
    // first answer is waited for: one round trip.
    QList<xcb_void_cookie_t> cookies;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); it.rem > 0;
         xcb_screen_next(&it))
        for (uint16_t locks : {uint16_t(0), uint16_t(XCB_MOD_MASK_LOCK), m_numLockMask,
                               uint16_t(XCB_MOD_MASK_LOCK | m_numLockMask)})
            cookies.append(xcb_grab_key_checked(m_connection, 0, it.data->root,
                                                uint16_t(held.modifiers | locks), held.keycode,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool taken = false;
    for (const xcb_void_cookie_t &cookie : std::as_const(cookies)) {
        if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
            taken = taken || error->error_code == kBadAccess;
            std::free(error);
        }
    }
    if (taken) {
        ungrab(held);
        xcb_flush(m_connection);
        return Grab::Taken;
    }
    m_held.insert(id, held);
    return Grab::Held;
}

void X11GlobalKeys::release(int id)
{
    const auto it = m_held.constFind(id);
    if (it == m_held.cend())
        return;
    const Held held = *it;
    m_held.erase(it);
    // Another id may hold the same key (the caller asked twice): the grab stays for it.
    for (const Held &other : std::as_const(m_held))
        if (other.keycode == held.keycode && other.modifiers == held.modifiers)
            return;
    ungrab(held);
    xcb_flush(m_connection);
}

void X11GlobalKeys::ungrab(const Held &held)
{
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); it.rem > 0;
         xcb_screen_next(&it))
        for (uint16_t locks : {uint16_t(0), uint16_t(XCB_MOD_MASK_LOCK), m_numLockMask,
                               uint16_t(XCB_MOD_MASK_LOCK | m_numLockMask)})
            xcb_ungrab_key(m_connection, held.keycode, it.data->root,
                           uint16_t(held.modifiers | locks));
}

void X11GlobalKeys::renewGrabs()
{
    const QHash<int, Held> before = std::exchange(m_held, {});
    for (const Held &held : before)
        ungrab(held);
    m_keyboard.reset();
    readModifierMasks();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (const Grab grab = take(it.key(), it->key); grab != Grab::Held)
            emit answered(it.key(), grab);
    xcb_flush(m_connection);
}

bool X11GlobalKeys::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_key_press_event_t *>(message);
    const uint8_t type = event->response_type & 0x7f;
    if (isMappingChange(static_cast<const xcb_generic_event_t *>(message), m_xkbEvent)) {
        // Qt reads the new mapping from this event too: it is only looked at here.
        m_keyboard.reset();
        m_renew.start();
        return false;
    }
    // Our grabs report on the root window; keys for the program's own windows name those.
    if ((type != kKeyPress && type != kKeyRelease) || event->event != event->root)
        return false;
    const auto state =
        uint16_t(event->state & kModifierBits & ~(XCB_MOD_MASK_LOCK | m_numLockMask));
    int found = -1;
    for (auto it = m_held.cbegin(); it != m_held.cend(); ++it)
        if (it->keycode == event->detail && it->modifiers == state)
            found = it.key();
    if (type == kKeyRelease) {
        if (event->detail == m_down) {
            m_down = 0;
            m_releaseTime = event->time;
        }
        return found >= 0;
    }
    if (found < 0)
        return false;
    // A key held down repeats its press: the server either sends presses alone, or a release
    // and a press of the same moment. It counts once, until it is let go.
    const bool repeat =
        m_down == event->detail || (m_lastKey == event->detail && m_releaseTime == event->time);
    m_down = m_lastKey = event->detail;
    if (repeat)
        return true;
    // Qt sees the press too (it belongs to none of its windows): it takes the press's time as
    // the user's last action, which a window manager compares before it lets a window the key
    // shows take the focus. The handler runs once Qt has it.
    QMetaObject::invokeMethod(
        this, [this, found] { emit activated(found); }, Qt::QueuedConnection);
    return false;
}

} // namespace platform
