#include "platform/key_symbols.h"

#include <Qt>

#include <xkbcommon/xkbcommon.h>

namespace platform {

namespace {
struct KeysymOfKey
{
    int key;
    xkb_keysym_t keysym;
};
// Qt numbers its keys its own way: the keys without a character, as XKB names them.
constexpr KeysymOfKey kSpecialKeys[] = {
    {Qt::Key_Escape, XKB_KEY_Escape},
    {Qt::Key_Tab, XKB_KEY_Tab},
    {Qt::Key_Backspace, XKB_KEY_BackSpace},
    {Qt::Key_Return, XKB_KEY_Return},
    {Qt::Key_Enter, XKB_KEY_KP_Enter},
    {Qt::Key_Insert, XKB_KEY_Insert},
    {Qt::Key_Delete, XKB_KEY_Delete},
    {Qt::Key_Pause, XKB_KEY_Pause},
    {Qt::Key_Print, XKB_KEY_Print},
    {Qt::Key_Home, XKB_KEY_Home},
    {Qt::Key_End, XKB_KEY_End},
    {Qt::Key_Left, XKB_KEY_Left},
    {Qt::Key_Up, XKB_KEY_Up},
    {Qt::Key_Right, XKB_KEY_Right},
    {Qt::Key_Down, XKB_KEY_Down},
    {Qt::Key_PageUp, XKB_KEY_Prior},
    {Qt::Key_PageDown, XKB_KEY_Next},
    {Qt::Key_Menu, XKB_KEY_Menu},
    {Qt::Key_ScrollLock, XKB_KEY_Scroll_Lock},
};
} // namespace

uint32_t keysymOfQtKey(int key)
{
    // Printable Latin-1 keys are their own key symbols; Qt names letters by their capitals.
    if ((key >= 0x20 && key <= 0x7e) || (key >= 0xa0 && key <= 0xff))
        return xkb_keysym_to_lower(xkb_keysym_t(key));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return XKB_KEY_F1 + xkb_keysym_t(key - Qt::Key_F1);
    for (const KeysymOfKey &k : kSpecialKeys)
        if (k.key == key)
            return k.keysym;
    return XKB_KEY_NoSymbol;
}

QString keysymName(uint32_t keysym)
{
    if (keysym == XKB_KEY_NoSymbol)
        return {};
    char name[64];
    const int size = xkb_keysym_get_name(keysym, name, sizeof name);
    return size > 0 ? QString::fromLatin1(name, qMin(size, int(sizeof name) - 1)) : QString();
}

} // namespace platform
