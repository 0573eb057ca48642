#include "platform/session_secrets.h"

#include <linux/keyctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cstring>

// The kernel's keyring calls, made directly so that no library is needed. Keys are of type
// "user" in the user keyring: the user's sessions reach it, so later starts possess the key
// and may read it; other users may not even see it.
namespace platform {

namespace {
constexpr const char kKeyType[] = "user";
constexpr std::size_t kMaxSecret = 256;

long findKey(const QByteArray &name)
{
    return syscall(SYS_keyctl, KEYCTL_SEARCH, KEY_SPEC_USER_KEYRING, kKeyType, name.constData(), 0);
}
} // namespace

bool findSessionSecret(const QByteArray &name, unsigned char *out, std::size_t size)
{
    if (size > kMaxSecret)
        return false;
    const long key = findKey(name);
    if (key < 0)
        return false;
    // Read into a buffer of our own first: a secret of another size leaves out untouched.
    std::array<unsigned char, kMaxSecret> buffer;
    const long read = syscall(SYS_keyctl, KEYCTL_READ, key, buffer.data(), buffer.size());
    const bool found = read == long(size);
    if (found)
        std::memcpy(out, buffer.data(), size);
    explicit_bzero(buffer.data(), buffer.size());
    return found;
}

void keepSessionSecret(const QByteArray &name, const unsigned char *secret, std::size_t size, unsigned seconds)
{
    const long key = syscall(SYS_add_key, kKeyType, name.constData(), secret, size, KEY_SPEC_USER_KEYRING);
    if (key >= 0)
        syscall(SYS_keyctl, KEYCTL_SET_TIMEOUT, key, seconds);
}

void forgetSessionSecret(const QByteArray &name)
{
    const long key = findKey(name);
    if (key >= 0)
        syscall(SYS_keyctl, KEYCTL_UNLINK, key, KEY_SPEC_USER_KEYRING);
}

} // namespace platform
