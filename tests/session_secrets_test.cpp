#include "platform/session_secrets.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <linux/keyctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace {
// A session keyring of the test's own with the user keyring linked into it, as a login session
// has: the keys the program keeps are then this process's own to read, also where the test runs
// without a login (a CI job, a container), whose session keyring lacks the user keyring.
// 0 when made, else the error number.
int makePrivateSessionKeyring()
{
    if (syscall(SYS_keyctl, KEYCTL_JOIN_SESSION_KEYRING, nullptr) < 0 ||
        syscall(SYS_keyctl, KEYCTL_LINK, KEY_SPEC_USER_KEYRING, KEY_SPEC_SESSION_KEYRING) < 0)
        return errno;
    return 0;
}
} // namespace

TEST(SessionSecretsTest, KeptSecretsAreFoundOnlyWhole)
{
    // Only a sandbox that forbids the keyring calls altogether (a seccomp filter) is skipped.
    if (const int error = makePrivateSessionKeyring(); error == ENOSYS || error == EPERM)
        GTEST_SKIP() << "the keyring calls are forbidden here: " << std::strerror(error);
    else
        ASSERT_EQ(error, 0) << std::strerror(error);
    const QByteArray name = "kandrelo:test:" + QUuid::createUuid().toByteArray(QUuid::Id128);
    const std::array<unsigned char, 4> first{1, 2, 3, 4}, second{5, 6, 7, 8};
    platform::keepSessionSecret(name, first.data(), first.size(), 60);
    std::array<unsigned char, 4> out{};
    ASSERT_TRUE(platform::findSessionSecret(name, out.data(), out.size()));
    EXPECT_EQ(out, first);

    // Asked for another size, nothing is found and nothing written.
    std::array<unsigned char, 8> longer{};
    EXPECT_FALSE(platform::findSessionSecret(name, longer.data(), longer.size()));
    EXPECT_EQ(longer, (std::array<unsigned char, 8>{}));
    EXPECT_FALSE(platform::findSessionSecret(name, out.data(), 3));

    platform::keepSessionSecret(name, second.data(), second.size(), 60);
    ASSERT_TRUE(platform::findSessionSecret(name, out.data(), out.size()));
    EXPECT_EQ(out, second);

    platform::forgetSessionSecret(name);
    EXPECT_FALSE(platform::findSessionSecret(name, out.data(), out.size()));
}
