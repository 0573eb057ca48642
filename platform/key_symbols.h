#pragma once

#include <QString>

#include <cstdint>

namespace platform {

// The XKB key symbol a Qt key types without Shift: letters small, Latin-1 keys, function,
// editing and cursor keys; 0 for keys without one.
uint32_t keysymOfQtKey(int key);

// The name XKB gives a key symbol ("space", "Prior", "F5", "e"); empty for 0 and unknown ones.
QString keysymName(uint32_t keysym);

} // namespace platform
